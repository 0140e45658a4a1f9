#include "app/MainWindowFactory.h"

#include "frame/CMainFrame.h"
#include "frame/OpenDialogs.h"

#include <wx/app.h>

#include <csignal>

namespace mvx {

namespace {

// The library hands the signal over on the GUI thread, so the window can
// close as the close handler would, stopping the engines first.
void OnEndSignal(int)
{
    CloseMainWindowNow();
}

} // namespace

void CreateMainWindow(const wxString& title)
{
    TrackOpenDialogs();
    auto* frame = new CMainFrame(title);
    frame->Show();
}

void CloseMainWindowNow()
{
    if (CMainFrame* frame = GetMainFrm())
        frame->CloseWithoutAsking();
    else if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

void InstallEndSignalHandlers()
{
    wxTheApp->SetSignalHandler(SIGTERM, OnEndSignal);
    wxTheApp->SetSignalHandler(SIGINT, OnEndSignal);
}

} // namespace mvx
