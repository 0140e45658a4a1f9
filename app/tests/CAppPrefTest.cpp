/*
 * Tests the global preference store g_pref. Its folders are derived from the current working
 * directory plus the bundle named after the app name, and its typed getters and setters read and
 * write named sections of Resources/config.ini. Each test runs in a temporary working directory
 * holding an empty bundle, with the app name set to "Movadrix" and restored afterwards, so no test
 * touches real settings.
 */
#include "app/CAppPref.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using mvx::test::ReadFile;
using mvx::test::WriteFile;

namespace {

// A working directory holding an empty Movadrix.app bundle, with g_pref
// pointed at it for the test's lifetime.
class PrefTest : public ::testing::Test {
protected:
    // m_dir is declared before m_cwd, so the folder exists before the working directory moves into
    // it.
    PrefTest() : m_cwd(m_dir.Path())
    {
        fs::create_directories(Resources());
        m_oldName = g_pref.GetAppName();
        g_pref.SetAppName(wxT("Movadrix"));
    }
    ~PrefTest() override { g_pref.SetAppName(m_oldName); }

    std::string Resources() const { return m_dir / "Movadrix.app/Contents/Resources"; }
    std::string Config() const { return Resources() + "/config.ini"; }

    mvx::test::TempDir m_dir;
    mvx::test::ScopedCwd m_cwd;
    wxString m_oldName;
};

} // namespace

TEST_F(PrefTest, FoldersFollowTheWorkingDirectory)
{
    const wxString root = wxString::FromUTF8(m_dir.Path());
    EXPECT_EQ(g_pref.GetAppBuddleDir(), root + "/Movadrix.app/Contents/Resources");
    EXPECT_EQ(g_pref.GetAppRunDir(), root + "/Movadrix.app/Contents/MacOS");
    EXPECT_EQ(g_pref.GetAppSkinDir(), root + "/Movadrix.app/Contents/Resources/skin");
    EXPECT_EQ(g_pref.GetAppProfileDir(), root + "/Movadrix.app/Contents/Resources/profile");
    EXPECT_EQ(g_pref.GetAppLangDir(), root + "/Movadrix.app/Contents/Resources/lang");
    EXPECT_EQ(g_pref.GetAppHelpDir(), root + "/Movadrix.app/Contents/Resources/help");
    // GetAppDir is the folder holding the bundle, which here is the working directory itself.
    EXPECT_EQ(g_pref.GetAppDir(), root);
}

TEST_F(PrefTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    ASSERT_FALSE(fs::exists(Config()));
    EXPECT_EQ(g_pref.GetString("OutputDir", "Preferences", "dflt"), "dflt");
    EXPECT_EQ(g_pref.GetInt("WinX", "Preferences", 7), 7);
    EXPECT_FALSE(fs::exists(Config())) << "a read must not create the file";

    // The first Put creates config.ini inside the existing Resources folder.
    g_pref.PutInt("WinX", 120, "Preferences");
    ASSERT_TRUE(fs::exists(Config()));
    EXPECT_EQ(g_pref.GetInt("WinX", "Preferences", 0), 120);
}

TEST_F(PrefTest, EmptyAndNonNumericValuesReadAsTheDefault)
{
    // An empty value and the non-numeric "abc" and "12x" all give the default. With "12x" a
    // trailing non-digit makes the whole value fail rather than reading 12.
    WriteFile(Config(), "[Preferences]\nOutputDir=\nWinX=abc\nWinY=12x\nProgressNum=3\n");
    EXPECT_EQ(g_pref.GetString("OutputDir", "Preferences", "home"), "home");
    EXPECT_EQ(g_pref.GetInt("WinX", "Preferences", 5), 5);
    EXPECT_EQ(g_pref.GetInt("WinY", "Preferences", 6), 6);
    // GetString returns the stored text "3" as it stands, not the default.
    EXPECT_EQ(g_pref.GetString("ProgressNum", "Preferences", "2"), "3");
    // The same key in another section is another setting.
    EXPECT_EQ(g_pref.GetString("ProgressNum", "ARCH", "none"), "none");
}

TEST_F(PrefTest, OneWriteKeepsTheOtherKeysAndSections)
{
    WriteFile(Config(),
              "[Preferences]\nlanguage=French\nWinX=10\n\n[ARCH]\nRunArch=x86_64\n\n"
              "[LinkParams]\nCompanyUrl=https://example.org/\n");
    // Two writes to one section. The checks after them show that the untouched keys and the other
    // two sections are all still readable.
    g_pref.PutString("language", "English", "Preferences");
    g_pref.PutString("last_profile", "MP4", "Preferences");

    EXPECT_EQ(g_pref.GetString("language", "Preferences", ""), "English");
    EXPECT_EQ(g_pref.GetInt("WinX", "Preferences", 0), 10);
    EXPECT_EQ(g_pref.GetString("last_profile", "Preferences", ""), "MP4");
    EXPECT_EQ(g_pref.GetString("RunArch", "ARCH", "ppc"), "x86_64");
    EXPECT_EQ(g_pref.GetString("CompanyUrl", "LinkParams", ""), "https://example.org/");
}

TEST_F(PrefTest, TypedValuesRoundTrip)
{
    g_pref.PutDWord("big", 1234567890L, "Misc");
    g_pref.PutDouble("ratio", 1.5, "Misc");
    // The value written this way reads back as the plain string "text" through GetString, and
    // GetBinary gives 0 for it.
    g_pref.PutBinary("blob", "text", 99, "Misc");
    EXPECT_EQ(g_pref.GetDWord("big", "Misc", 0), 1234567890L);
    EXPECT_DOUBLE_EQ(g_pref.GetDouble("ratio", "Misc", 0.0), 1.5);
    EXPECT_EQ(g_pref.GetString("blob", "Misc", ""), "text");
    char out[8] = {};
    EXPECT_EQ(g_pref.GetBinary("blob", "Misc", out), 0);
    char* p = CAppPref::AllocBinary(16);
    // ReleaseBinay takes a block from AllocBinary, and also accepts nullptr.
    CAppPref::ReleaseBinay(p);
    CAppPref::ReleaseBinay(nullptr);
}

TEST_F(PrefTest, NonIniFileGivesDefaultsAndAWriteLosesNoValidKey)
{
    // Binary bytes, an embedded NUL, an unclosed section header and an empty key come before one
    // valid section. Taking sizeof minus one keeps the embedded NUL but drops the literal's own
    // terminator.
    static const char raw[] = "\x01\x02\xff\xfe binary \x00 junk\n[Preferences\nWinX=3\n=novalue\n"
                              "[Preferences]\nlanguage=French\n";
    const std::string garbage(raw, sizeof raw - 1);
    WriteFile(Config(), garbage);
    // The junk gives defaults for keys it lacks, and the valid [Preferences] section after it is
    // still found.
    EXPECT_EQ(g_pref.GetString("OutputDir", "Preferences", "d"), "d");
    g_pref.PutInt("WinY", 4, "Preferences");
    EXPECT_EQ(g_pref.GetInt("WinY", "Preferences", 0), 4);
    EXPECT_EQ(g_pref.GetString("language", "Preferences", ""), "French");
    // Every byte that was there is still there, in its place.
    EXPECT_EQ(ReadFile(Config()).substr(0, garbage.size()), garbage);
}

TEST_F(PrefTest, ElsewhereEveryPathResolvesUnderTheWorkingDirectory)
{
    mvx::test::TempDir other;
    // The working directory moves for this scope only. Paths are resolved from it on each call,
    // not kept from the fixture's directory.
    mvx::test::ScopedCwd cwd(other.Path());
    EXPECT_EQ(g_pref.GetString("language", "Preferences", "x"), "x");
    g_pref.PutString("language", "English", "Preferences");
    // The Resources folder does not exist there, so the write fails quietly
    // and the real bundle's settings stay untouched.
    EXPECT_FALSE(fs::exists(other / "Movadrix.app/Contents/Resources/config.ini"));
    // Neither the other location nor the fixture's bundle gains a config file.
    EXPECT_FALSE(fs::exists(Config()));
}
