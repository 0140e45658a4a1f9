#include "app/CMainApp.h"

#include "app/AppInfo.h"
#include "app/CAppPref.h"
#include "app/MainWindowFactory.h"

#include <wx/image.h>

bool CMainApp::OnInit()
{
    // No command-line arguments of our own: the base class's parsing is skipped.
    g_pref.SetAppName(GetAppName());
    g_pref.SetDisplayName(GetDisplayName());
    InitAppInfo();

    const wxString resources = g_pref.GetAppBuddleDir();
    (void)resources;  // language and skin steps read the Resources folder

    wxInitAllImageHandlers();

    mvx::CreateMainWindow(g_pref.GetDisplayName());
    return true;
}
