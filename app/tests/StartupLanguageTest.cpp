// Starts the real application from a copy of the built bundle and checks the
// language it settles on and writes back to the settings.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <signal.h>

using mvx::test::ReadFile;
using mvx::test::WriteFile;

namespace {

// The value of "language" in section [Preferences], or "<none>".
std::string StoredLanguage(const std::string& config)
{
    std::smatch m;
    const std::string text = ReadFile(config);
    if (std::regex_search(text, m, std::regex(R"(\[Preferences\][^\[]*\nlanguage=([^\n]*))")))
        return m[1];
    return "<none>";
}

} // namespace

TEST(StartupLanguage, LoadsTheConfiguredLanguageAndWritesItBack)
{
    const struct {
        const char* stored;    // "language" before start-up; null: no key
        const char* bundleOf;  // Info.plist "UserLanguage"; null: as shipped
        const char* written;   // "language" after start-up
    } cases[] = {
        {nullptr, nullptr, "English"},
        {"Deutsch", nullptr, "Deutsch"},
        {"Klingon", nullptr, "English"},
        // A bundle made for German users starts in German.
        {nullptr, "de", "Deutsch"},
        {nullptr, "de_AT", "Deutsch"},
        {"English", "de", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "no key") + ", bundle " + (c.bundleOf ? c.bundleOf : "as shipped"));
        mvx::test::TempDir dir;
        const std::string parent = std::filesystem::canonical(dir.Path()).string();
        const std::string bundle = mvx::test::StageBundle(parent);
        const std::string config = bundle + "/Contents/Resources/config.ini";
        std::string text = ReadFile(config);
        if (c.stored)
            text = std::regex_replace(text, std::regex(R"(\[Preferences\]\n)"),
                                      std::string("[Preferences]\nlanguage=") + c.stored + "\n");
        ASSERT_TRUE(WriteFile(config, text));
        ASSERT_EQ(StoredLanguage(config), c.stored ? c.stored : "<none>");
        if (c.bundleOf) {
            const std::string plist = bundle + "/Contents/Info.plist";
            const std::string shipped = ReadFile(plist);
            const std::string changed = std::regex_replace(
                shipped, std::regex(R"((<key>UserLanguage</key>\s*<string>)[^<]*)"), std::string("$1") + c.bundleOf);
            ASSERT_NE(changed, shipped);
            ASSERT_TRUE(WriteFile(plist, changed));
        }

        // The window opens after the language is written back: only then do
        // the settings tell what start-up did.
        mvx::test::ChildProcess app;
        ASSERT_TRUE(app.Start({bundle + "/Contents/MacOS/Movadrix"}, parent, dir / "app.log"));
        EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return mvx::test::WindowTitled("Movadrix"); }, 20000))
            << ReadFile(dir / "app.log");
        EXPECT_EQ(StoredLanguage(config), c.written) << ReadFile(dir / "app.log");
        app.Stop(SIGTERM);
        EXPECT_TRUE(mvx::test::PumpEventsUntil([] { return !mvx::test::WindowTitled("Movadrix"); }, 20000));
    }
}
