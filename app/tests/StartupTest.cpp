// Starts the real application from a copy of the built bundle and checks
// what start-up does: where it settles, the window it opens, the settings it
// writes.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <signal.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using mvx::test::ChildProcess;
using mvx::test::ReadFile;
using mvx::test::WindowTitled;

namespace {

std::string CwdOf(pid_t pid)
{
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec).string();
}

// How long a start may take before it counts as hung (the wait scales
// under the sanitizers).
constexpr int kWindowWaitMs = 20000;

class StartupTest : public ::testing::TestWithParam<const char*> {
protected:
    StartupTest()
    {
        m_parent = fs::canonical(m_dir.Path()).string();
        m_bundle = mvx::test::StageBundle(m_parent);
        fs::create_directories(m_dir / "elsewhere");
    }

    std::string StartDir(const std::string& which) const
    {
        if (which == "macos")
            return m_bundle + "/Contents/MacOS";
        if (which == "root")
            return "/";
        return m_dir / "elsewhere";
    }

    mvx::test::TempDir m_dir;
    std::string m_parent;
    std::string m_bundle;
};

} // namespace

TEST_P(StartupTest, SettlesBesideTheBundleAndOpensTheTitledWindow)
{
    const std::string config = m_bundle + "/Contents/Resources/config.ini";

    ChildProcess app;
    ASSERT_TRUE(app.Start({m_bundle + "/Contents/MacOS/Movadrix"}, StartDir(GetParam()),
                          m_dir / "app.log"));
    const bool settled = mvx::test::PumpEventsUntil([&] { return CwdOf(app.Pid()) == m_parent; }, 10000);
    EXPECT_TRUE(settled) << "working directory: " << CwdOf(app.Pid());
    EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return WindowTitled("Movadrix"); }, kWindowWaitMs))
        << ReadFile(m_dir / "app.log");
    EXPECT_TRUE(app.Running());
    app.Stop(SIGTERM);

    // Start-up may add settings, but keeps everything the shipped file holds.
    const std::string after = ReadFile(config);
    for (const char* line : {"RunArch=x86_64", "Package=Movadrix", "[LinkParams]", "ProductVersion=1.0.0"})
        EXPECT_NE(after.find(line), std::string::npos) << line << " lost from\n" << after;
}

// Start-up writes the language it actually loaded back to the settings, so
// they always name a language file that exists.
TEST_P(StartupTest, WritesBackTheLanguageItLoaded)
{
    const std::string config = m_bundle + "/Contents/Resources/config.ini";
    const std::string shipped = ReadFile(config);
    const struct {
        const char* stored;
        const char* loaded;
    } cases[] = {{nullptr, "language=English"}, {"Deutsch", "language=Deutsch"}, {"Klingon", "language=English"}};
    for (const auto& c : cases) {
        std::string text = shipped;
        if (c.stored)
            text.replace(text.find("[Preferences]\n"), 14, std::string("[Preferences]\nlanguage=") + c.stored + "\n");
        mvx::test::WriteFile(config, text);

        // The window opens after the language is written back, so once it is
        // there the settings tell what start-up did.
        ChildProcess app;
        ASSERT_TRUE(app.Start({m_bundle + "/Contents/MacOS/Movadrix"}, StartDir(GetParam())));
        EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return WindowTitled("Movadrix"); }, kWindowWaitMs));
        EXPECT_NE(ReadFile(config).find(c.loaded), std::string::npos)
            << (c.stored ? c.stored : "(none)") << ":\n" << ReadFile(config);
        app.Stop(SIGTERM);
        EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return !WindowTitled("Movadrix"); }, kWindowWaitMs));
        EXPECT_EQ(ReadFile(config).find("Klingon"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(FromEveryStartDirectory, StartupTest, ::testing::Values("macos", "root", "elsewhere"));

// Without a graphical session the application says so in one line and ends,
// whether no session is named or the named one cannot be opened.
TEST(StartupWithoutSession, SaysSoInOneLine)
{
    mvx::test::TempDir dir;
    const std::string parent = fs::canonical(dir.Path()).string();
    const std::string bundle = mvx::test::StageBundle(parent);
    const struct {
        const char* display;  // null: unset
        const char* says;
    } cases[] = {{nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                 {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                 {":31999", "the one named by DISPLAY=:31999 cannot be opened"}};
    for (const auto& c : cases) {
        ChildProcess app;
        app.SetEnv("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
        app.SetEnv("WAYLAND_DISPLAY", std::nullopt);
        ASSERT_TRUE(app.Start({bundle + "/Contents/MacOS/Movadrix"}, parent, dir / "app.log"));
        int status = 0;
        ASSERT_TRUE(app.Wait(20000, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        const std::string said = ReadFile(dir / "app.log");
        EXPECT_NE(said.find("Movadrix needs a graphical session: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find("GTK"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}
