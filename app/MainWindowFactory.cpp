#include "app/MainWindowFactory.h"

#include "frame/CMainFrame.h"

namespace mvx {

void CreateMainWindow(const wxString& title)
{
    auto* frame = new CMainFrame(title);
    frame->Show();
}

} // namespace mvx
