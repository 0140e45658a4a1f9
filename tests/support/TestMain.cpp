// The one main() of every test executable: starts wxWidgets (GUI tests need
// a display; CTest runs each executable under its own Xvfb server), turns a
// wxWidgets assertion into a test failure instead of a dialog, and runs the
// GoogleTest suites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/image.h>
#include <wx/log.h>

#include "tests/support/TestEnv.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func,
                  const wxString& cond, const wxString& msg)
{
    // The toolkit checks that its event loop's wake-up pipe holds one
    // wake-up when it drains it; under load it can find two (seen once in
    // the queue's random episodes, which start many engines). The loop reads
    // them all, so it says nothing about the code under test.
    if (msg.Contains(wxT("wake-up pipe")))
        return;
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wxWidgets assertion in " << func.utf8_str() << ": " << cond.utf8_str()
        << " " << msg.utf8_str();
}

// Every test, and every process a test starts, sees a fresh home and XDG
// config folder of its own: nothing a developer keeps there changes a
// result, and nothing a test writes lands there.
class ScratchHome {
public:
    ScratchHome()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "mvx-home-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            return;
        m_path = templ;
        std::filesystem::create_directories(m_path + "/.config");
        setenv("HOME", m_path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_path + "/.config").c_str(), 1);
    }
    ~ScratchHome()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }

private:
    std::string m_path;
};

} // namespace

int main(int argc, char** argv)
{
    const ScratchHome home;
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "wxWidgets could not start (is DISPLAY set?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    wxLog::SetActiveTarget(new wxLogStderr);  // no log dialogs in tests
    wxInitAllImageHandlers();
    // An active loop lets tests pump events and fire timers between steps.
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const int rc = RUN_ALL_TESTS();
    // A test that failed half-way may have left windows open: they go now,
    // while the application object exists and the log still writes here.
    mvx::test::CloseAllWindows();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
