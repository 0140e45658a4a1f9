// Starts the real application from a bundle its user cannot write, as an
// installation for all users is: settings go to a per-user copy in the XDG
// config folder and are read from there, and nothing complains. When the
// test runs as root, the application runs as "nobody", for whom the staged
// bundle is read-only too.
#include "app/SettingsFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <wx/utils.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using mvx::test::ReadFile;
// Only a window on the screen counts: the toolkit names a hidden window of
// its own after the program long before the main window is made.
using mvx::test::WindowTitled;
using mvx::test::WriteFile;

namespace {

constexpr uid_t kNobody = 65534;

class ReadOnlyBundle : public ::testing::Test {
protected:
    ReadOnlyBundle()
    {
        fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        m_parent = fs::canonical(m_dir.Path()).string();
        m_bundle = mvx::test::StageBundle(m_parent);
        m_shipped = ReadFile(Config());
        EXPECT_EQ(mvx::test::RunQuiet("chmod -R a+rX,a-w '" + m_bundle + "'"), 0);
        for (const char* folder : {"xdg", "home"}) {
            fs::create_directories(m_dir / folder);
            if (geteuid() == 0 && chown((m_dir / folder).c_str(), kNobody, kNobody) != 0)
                ADD_FAILURE() << "chown " << folder;
        }
    }

    ~ReadOnlyBundle() override { mvx::test::RunQuiet("chmod -R u+w '" + m_bundle + "'"); }

    std::string Config() const { return m_bundle + "/Contents/Resources/config.ini"; }
    std::string UserCopy() const { return m_dir / "xdg/Movadrix/config.ini"; }

    // Starts the application as a user who cannot write the bundle.
    void Start(mvx::test::ChildProcess& app)
    {
        app.SetEnv("HOME", m_dir / "home");
        app.SetEnv("XDG_CONFIG_HOME", m_dir / "xdg");
        if (geteuid() == 0)
            app.RunAs(kNobody, kNobody);
        ASSERT_TRUE(app.Start({m_bundle + "/Contents/MacOS/Movadrix"}, m_parent, m_dir / "app.log"));
    }

    mvx::test::TempDir m_dir;
    std::string m_parent;
    std::string m_bundle;
    std::string m_shipped;
};

} // namespace

TEST_F(ReadOnlyBundle, SettingsGoToAPerUserCopyAndAreReadFromThere)
{
    {
        mvx::test::ChildProcess app;
        Start(app);
        // Start-up writes the language: the copy is made from the shipped file.
        EXPECT_TRUE(mvx::test::PumpEventsUntil(
            [&] { return ReadFile(UserCopy()).find("language=English") != std::string::npos; }, 20000))
            << ReadFile(m_dir / "app.log");
        EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return WindowTitled("Movadrix"); }, 20000))
            << ReadFile(m_dir / "app.log");
        EXPECT_FALSE(WindowTitled("Movadrix Error")) << "a box about the settings file";
        app.Stop(SIGTERM);
    }
    const std::string copy = ReadFile(UserCopy());
    for (const char* line : {"RunArch=x86_64", "Package=Movadrix", "ProductVersion=1.0.0"})
        EXPECT_NE(copy.find(line), std::string::npos) << line << " missing from the copy:\n" << copy;
    EXPECT_EQ(ReadFile(Config()), m_shipped) << "the bundle is not written";

    // The next start reads the copy: the language stored there is kept.
    ASSERT_TRUE(WriteFile(UserCopy(), std::regex_replace(copy, std::regex("language=English"), "language=Deutsch")));
    mvx::test::ChildProcess app;
    Start(app);
    EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return WindowTitled("Movadrix"); }, 20000))
        << ReadFile(m_dir / "app.log");
    app.Stop(SIGTERM);
    EXPECT_NE(ReadFile(UserCopy()).find("language=Deutsch"), std::string::npos) << ReadFile(UserCopy());
    EXPECT_EQ(ReadFile(Config()), m_shipped);
}

TEST_F(ReadOnlyBundle, AnEndSignalDuringTheFirstSaveClosesCleanlyAndKeepsTheCopyWhole)
{
    // The signal is sent the moment the first file appears in the copy's
    // folder, while start-up makes the copy and saves the language.
    const std::string folder = m_dir / "xdg/Movadrix";
    fs::create_directories(folder);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);

    mvx::test::ChildProcess app;
    Start(app);
    pollfd created{watch, POLLIN, 0};
    const bool saving = poll(&created, 1, 20000) == 1;
    kill(app.Pid(), SIGTERM);
    close(watch);
    ASSERT_TRUE(saving) << ReadFile(m_dir / "app.log");
    int status = 0;
    ASSERT_TRUE(app.Wait(60000, status)) << "still running after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended by the signal instead of closing: " << status << "\n" << ReadFile(m_dir / "app.log");
    const std::string copy = ReadFile(UserCopy());
    for (const char* line : {"language=English", "WinX=", "RunArch=x86_64", "ProductVersion=1.0.0"})
        EXPECT_NE(copy.find(line), std::string::npos) << line << " missing from the copy:\n" << copy;
}

TEST(SettingsFiles, UserConfigDirFollowsXdgConfigHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    const wxString home = wxGetHomeDir();
    const struct {
        const char* xdg;  // null: unset
        wxString dir;
    } cases[] = {
        {"/scratch/cfg", wxT("/scratch/cfg/Movadrix")},
        {nullptr, home + wxT("/.config/Movadrix")},
        {"", home + wxT("/.config/Movadrix")},
        {"relative/cfg", home + wxT("/.config/Movadrix")},  // only absolute paths count
    };
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(mvx::UserConfigDir(wxT("Movadrix")), c.dir) << (c.xdg ? c.xdg : "(unset)");
    }
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
