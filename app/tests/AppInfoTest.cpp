/*
 * Tests how product information is gathered. GetProductInfo reads the ProductInfo array and
 * UserLanguage from the bundle's Contents/Info.plist. InitAppInfo falls back to the LinkParams
 * section of Resources/config.ini, then fills the global appinfo and a copy held by g_pref. Each
 * test runs in a fresh temporary working directory holding an empty Movadrix.app bundle, with the
 * application name set to "Movadrix" and appinfo reset; both are put back when the test ends.
 * Plist and Entry build the plist text that the tests write.
 */
#include "app/AppInfo.h"
#include "app/CAppPref.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/intl.h>

namespace fs = std::filesystem;
using mvx::test::WriteFile;

namespace {

// Wraps body in the plist root dict, so body must be a run of key/value pairs.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body
           + "</dict>\n</plist>\n";
}

std::string Entry(const std::string& used, const std::string& version, const std::string& extra = "")
{
    return "<dict><key>CurrentUsedPackage</key><string>" + used
           + "</string><key>ProductVersion</key><string>" + version
           + "</string><key>FeedBack</key><string>mailto:" + version
           + "@example.org</string><key>LongCompanyName</key><string>Co " + version + "</string>" + extra
           + "</dict>\n";
}

class AppInfoTest : public ::testing::Test {
protected:
    // m_dir is declared before m_cwd, so the temporary folder exists before the working directory
    // moves into it, and the body then creates the bundle there.
    AppInfoTest() : m_cwd(m_dir.Path())
    {
        fs::create_directories(Contents() + "/Resources");
        // g_pref is shared by every test, so the old name is kept for the destructor to restore.
        m_oldName = g_pref.GetAppName();
        g_pref.SetAppName(wxT("Movadrix"));
        // Resetting the global record keeps values left by an earlier test from satisfying these
        // checks.
        appinfo = _AppInfo();
    }
    ~AppInfoTest() override
    {
        g_pref.SetAppName(m_oldName);
        appinfo = _AppInfo();
    }

    std::string Contents() const { return m_dir / "Movadrix.app/Contents"; }
    void WritePlist(const std::string& text) { WriteFile(Contents() + "/Info.plist", text); }
    void WriteConfig(const std::string& text) { WriteFile(Contents() + "/Resources/config.ini", text); }

    mvx::test::TempDir m_dir;
    mvx::test::ScopedCwd m_cwd;
    wxString m_oldName;
};

// Every config value differs from the plist values, so a test can tell which source filled a
// field.
const char* const kLinkParams =
    "[LinkParams]\nCompanyLongName=Config Co\nCompanyUrl=https://config.example/\n"
    "FeedBack=mailto:config@example.org\nCopyRight=(c) config\nProductVersion=9.9\n";

} // namespace

TEST_F(AppInfoTest, OneSelectedEntryFillsTheRecord)
{
    // Only the second entry is marked "selected"; the "other" entry must be ignored, so every
    // checked field comes from version 2.0.
    WritePlist(Plist("<key>ProductInfo</key><array>" + Entry("other", "0.1")
                     + Entry("selected", "2.0",
                             "<key>CompanyUrl</key><string>https://co.example/</string>"
                             "<key>Copyright</key><string>(c) co</string>")
                     + "</array>"));
    _AppInfo info;
    ASSERT_TRUE(GetProductInfo(info));
    EXPECT_EQ(info.product_version, "2.0");
    EXPECT_EQ(info.feedback, "mailto:2.0@example.org");
    EXPECT_EQ(info.company_name, "Co 2.0");
    EXPECT_EQ(info.company_url, "https://co.example/");
    EXPECT_EQ(info.rights_notice, "(c) co");
}

TEST_F(AppInfoTest, LaterSelectedEntriesOverwriteFieldByField)
{
    // Both entries are selected. The later one is applied over the earlier one, and only the keys
    // it carries replace fields.
    WritePlist(Plist("<key>ProductInfo</key><array>"
                     + Entry("selected", "1.0", "<key>CompanyUrl</key><string>https://first/</string>")
                     + Entry("selected", "2.0") + "</array>"));
    _AppInfo info;
    ASSERT_TRUE(GetProductInfo(info));
    EXPECT_EQ(info.product_version, "2.0");
    EXPECT_EQ(info.company_url, "https://first/") << "a key the later entry lacks stays";
}

TEST_F(AppInfoTest, WithoutASelectedEntryTheConfigFallbackKeepsTheUserLanguage)
{
    WriteConfig(kLinkParams);
    // "Selected" with a capital S does not count as selected, and neither does a dict without
    // CurrentUsedPackage. So no entry fills the record and the config values win, while
    // UserLanguage from the plist still maps fr_FR to "French".
    WritePlist(Plist("<key>UserLanguage</key><string>fr_FR</string>"
                     "<key>ProductInfo</key><array>"
                     + Entry("Selected", "1.0") + "<dict><key>ProductVersion</key><string>3</string></dict>"
                     + "</array>"));
    InitAppInfo();
    EXPECT_EQ(appinfo.user_language, "French");
    EXPECT_EQ(appinfo.product_version, "9.9");
    EXPECT_EQ(appinfo.company_name, "Config Co");
    EXPECT_EQ(appinfo.company_url, "https://config.example/");
    EXPECT_EQ(appinfo.feedback, "mailto:config@example.org");
    EXPECT_EQ(appinfo.rights_notice, "(c) config");
    EXPECT_EQ(g_pref.GetAppInfo().product_version, "9.9") << "the store holds a copy";
}

TEST_F(AppInfoTest, UserLanguageCodes)
{
    const struct {
        const char* code;
        const char* language;
    } cases[] = {{"ja_JP", "Japanese"}, {"jp", "Japanese"}, {"zh_CN", "Chinese"}, {"fr", "French"},
                 {"de", "Deutsch"},     {"es", "English"},  {"", "English"}};
    for (const auto& c : cases) {
        WritePlist(Plist(std::string("<key>UserLanguage</key><string>") + c.code + "</string>"));
        _AppInfo info;
        // Without a ProductInfo array the call returns false, yet the user language is still
        // filled in.
        EXPECT_FALSE(GetProductInfo(info)) << "no ProductInfo array";
        EXPECT_EQ(info.user_language, c.language) << c.code;
    }
}

TEST_F(AppInfoTest, BadInfoPlistsFallBackWithoutHarm)
{
    WriteConfig(kLinkParams);
    // A plist that is not XML, one cut short, a ProductInfo that is not an array, an array of
    // strings, and an integer UserLanguage must all leave the config values in place.
    const std::string cases[] = {
        "not xml at all \x01\x02",
        "<?xml version=\"1.0\"?><plist><dict><key>ProductInfo</key>",  // cut short
        Plist("<key>ProductInfo</key><string>selected</string>"),       // not an array
        Plist("<key>ProductInfo</key><array><string>x</string></array>"),
        Plist("<key>UserLanguage</key><integer>7</integer>"),
    };
    for (const std::string& text : cases) {
        WritePlist(text);
        // Reset on each round so a value from the previous case cannot satisfy this case's checks.
        appinfo = _AppInfo();
        InitAppInfo();
        EXPECT_EQ(appinfo.product_version, "9.9") << text;
        EXPECT_EQ(appinfo.user_language, "") << text;
    }
}

TEST_F(AppInfoTest, ValuesOfTheWrongTypeOrTooLongLeaveTheFieldAlone)
{
    // A 300-character value is refused for the field.
    const std::string longText(300, 'x');
    WritePlist(Plist("<key>ProductInfo</key><array><dict>"
                     "<key>CurrentUsedPackage</key><string>selected</string>"
                     "<key>ProductVersion</key><integer>5</integer>"
                     "<key>CompanyUrl</key><string>"
                     + longText + "</string></dict></array>"));
    _AppInfo info;
    // Pre-set so the test shows that a refused value leaves the field as it was instead of
    // clearing it.
    info.company_url = "kept";
    ASSERT_TRUE(GetProductInfo(info));
    // An integer ProductVersion is not taken, so the field keeps its default empty text.
    EXPECT_EQ(info.product_version, "");
    EXPECT_EQ(info.company_url, "kept");
}

TEST_F(AppInfoTest, MissingInfoPlistUsesTheConfigAndEmptyTextsOtherwise)
{
    // With neither file present every text stays empty. A second call after config.ini exists
    // picks it up, so InitAppInfo reads the files again on every call.
    InitAppInfo();
    EXPECT_EQ(appinfo.product_version, "");
    WriteConfig(kLinkParams);
    InitAppInfo();
    EXPECT_EQ(appinfo.product_version, "9.9");
}

// The library names the regional form "Japanese (Japan)": the display name
// must follow the language ids, not the names.
TEST(DisplayName, JapaneseIsKnownByItsLanguageIds)
{
    const struct {
        int language;
        bool japanese;
    } cases[] = {{wxLANGUAGE_JAPANESE, true},   {wxLANGUAGE_JAPANESE_JAPAN, true}, {wxLANGUAGE_ENGLISH_US, false},
                 {wxLANGUAGE_CHINESE, false},   {wxLANGUAGE_UNKNOWN, false},       {wxLANGUAGE_DEFAULT, false}};
    // The library's name for each id is streamed out only to label a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(IsJapanese(c.language), c.japanese) << wxLocale::GetLanguageName(c.language);
}
