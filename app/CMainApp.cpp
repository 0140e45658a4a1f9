#include "app/CMainApp.h"

#include "app/AppInfo.h"
#include "app/CAppPref.h"
#include "app/MainWindowFactory.h"
#include "app/QVOLanguage.h"
#include "medialib/FormatRegistry.h"
#include "ui/CSkinMgr.h"

#include <wx/image.h>

bool CMainApp::OnInit()
{
    // A logout or Ctrl+C in a terminal must not leave engines running, nor
    // cut a settings save short: from here on the signal is handled by the
    // event loop, which starts after the window is made and then closes it.
    mvx::InstallEndSignalHandlers();
    // No command-line arguments of our own: the base class's parsing is skipped.
    g_pref.SetAppName(GetAppName());
    g_pref.SetDisplayName(GetDisplayName());
    InitAppInfo();

    const wxString resources = g_pref.GetAppBuddleDir();

    // The configured language, else the bundle's own, else "" (English).
    wxString language = g_pref.GetString(wxT("language"), wxT("Preferences"), wxEmptyString);
    if (language.empty())
        language = appinfo.user_language;
    g_language.Init(resources, language);
    // Written back so the settings always name a language that exists.
    g_pref.PutString(wxT("language"), g_language.GetLanguage(), wxT("Preferences"));

    g_skinMgr.SetSkinLibPath(resources + wxT("/skin"));

    wxInitAllImageHandlers();
    mvx::av_register_all();

    mvx::CreateMainWindow(g_pref.GetDisplayName());
    return true;
}
