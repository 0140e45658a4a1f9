// The application object: fills the settings store and product record,
// loads the language, prepares the skin manager and the media library, and
// opens the main window.
#pragma once

#include <wx/app.h>

class CMainApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(CMainApp);
