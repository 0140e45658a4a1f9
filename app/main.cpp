// The application's entry point: move to the folder holding the bundle, then
// hand over to wxWidgets, which creates CMainApp and runs its event loop.
#include "app/BundleLocation.h"
#include "app/CMainApp.h"
#include "app/GraphicalSession.h"

wxIMPLEMENT_APP_NO_MAIN(CMainApp);

int main(int argc, char** argv)
{
    mvx::EnterBundleParent();
    return mvx::RunInGraphicalSession(argc, argv);
}
