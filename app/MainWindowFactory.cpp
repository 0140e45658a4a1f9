#include "app/MainWindowFactory.h"

#include <wx/frame.h>

namespace mvx {

void CreateMainWindow(const wxString& title)
{
    // A plain frame until the main frame of the queue lands.
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600));
    frame->Show();
}

} // namespace mvx
