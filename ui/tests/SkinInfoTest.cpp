/*
 * Tests how CSkinInfo reads a skin folder's INI. Integers must be whole decimals, or they read as
 * 0 whatever default is passed. Strings are returned literally or fall back to their default.
 * Every read goes to the file as it is at that moment. A skin counts as valid only with a
 * non-empty Name, and a language-specific INI replaces the plain one instead of adding to it.
 */
#include "app/QVOLanguage.h"
#include "ui/CSkinInfo.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

using namespace mvx::test;

namespace {

// The values cover a plain number, letters, padding, a negative number and a partly numeric value.
// The $HOME path checks that no expansion happens.
const char* kIni =
    "[Main]\n"
    "Name=Calm\n"
    "Width=860\n"
    "Height=letters\n"
    "TopSpace= 12 \n"
    "Negative=-7\n"
    "Partly=12px\n"
    "[StatusBar]\n"
    "Background=status.bmp\n"
    "LeftMargin=3\n"
    "TopMargin=5\n"
    "HSpacing=9\n"
    "[Empty]\n"
    "Background=$HOME/x.bmp\n";

} // namespace

TEST(SkinInfoTest, IntegersReadAsDecimalOrZero)
{
    TempDir dir;
    WriteSkinIni(dir.Path(), kIni);
    CSkinInfo info(wxString::FromUTF8(dir.Path()));
    ASSERT_TRUE(info.IsValid());

    struct Case { const char* key; const char* section; int def; int expected; };
    // Tracing the cases: " 12 " reads 12, but "12px" reads 0, so the whole value must be numeric.
    // Any missing key or section reads 0.
    const Case cases[] = {
        {"Width", "Main", 2, 860},
        {"Width", "", 2, 860},          // an empty section means Main
        {"Height", "Main", 2, 0},       // letters
        {"TopSpace", "Main", -1, 12},
        {"Negative", "Main", 0, -7},
        {"Partly", "Main", 2, 0},
        {"Missing", "Main", 2, 0},      // the default is not used
        {"Width", "NoSuchSection", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.GetInt(c.key, c.def, c.section), c.expected) << c.key << " in " << c.section;
}

TEST(SkinInfoTest, StringsAndSpacing)
{
    TempDir dir;
    WriteSkinIni(dir.Path(), kIni);
    CSkinInfo info(wxString::FromUTF8(dir.Path()));
    EXPECT_EQ(info.GetName(), wxT("Calm"));
    EXPECT_EQ(info.GetString(wxT("Background"), wxT("d"), wxT("StatusBar")), wxT("status.bmp"));
    EXPECT_EQ(info.GetString(wxT("Background"), wxT("d"), wxT("TitleBar")), wxT("d"));
    EXPECT_EQ(info.GetString(wxT("Background"), wxT(""), wxT("Empty")), wxT("$HOME/x.bmp"))
        << "values are taken literally";

    _SpacingInfo s;
    // Presetting 99 shows that GetSpacingInfo overwrites every field, including those with no key.
    s.right = 99;
    info.GetSpacingInfo(&s, wxT("StatusBar"));
    EXPECT_EQ(s.left, 3);
    EXPECT_EQ(s.top, 5);
    EXPECT_EQ(s.hspacing, 9);
    EXPECT_EQ(s.right, 0);     // missing keys read 0
    EXPECT_EQ(s.bottom, 0);
    EXPECT_EQ(s.vspacing, 0);
}

TEST(SkinInfoTest, EveryReadSeesTheFileAsItIsNow)
{
    TempDir dir;
    WriteSkinIni(dir.Path(), "[Main]\nName=A\nWidth=1\n");
    CSkinInfo info(wxString::FromUTF8(dir.Path()));
    EXPECT_EQ(info.GetInt(wxT("Width"), 0, wxT("Main")), 1);
    // The second read sees the rewritten file, so the object keeps no copy of the values.
    WriteSkinIni(dir.Path(), "[Main]\nName=A\nWidth=2\n");
    EXPECT_EQ(info.GetInt(wxT("Width"), 0, wxT("Main")), 2);
}

TEST(SkinInfoTest, ValidityAndMissingFolders)
{
    TempDir dir;
    WriteSkinIni(dir / "good", "[Main]\nName=Good\n");
    WriteSkinIni(dir / "noname", "[Main]\nName=\nWidth=5\n");
    wxMkdir(wxString::FromUTF8(dir / "noini"));

    // A default-constructed object has no folder and reads integers as 0.
    CSkinInfo blank;
    EXPECT_FALSE(blank.IsValid());
    EXPECT_EQ(blank.GetFolder(), wxString());
    EXPECT_EQ(blank.GetInt(wxT("Width"), 2, wxT("Main")), 0);

    CSkinInfo info;
    EXPECT_TRUE(info.Load(wxString::FromUTF8(dir / "good")));
    // A folder that does not exist changes nothing.
    EXPECT_FALSE(info.Load(wxString::FromUTF8(dir / "absent")));
    EXPECT_TRUE(info.IsValid());
    // The failed load leaves the earlier folder in place.
    EXPECT_EQ(info.GetFolder(), wxString::FromUTF8(dir / "good"));

    // An empty name is not a skin, but the folder is stored.
    EXPECT_FALSE(info.Load(wxString::FromUTF8(dir / "noname")));
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.GetFolder(), wxString::FromUTF8(dir / "noname"));
    // Values can still be read from a folder that is not a valid skin, and an empty section reads
    // Main.
    EXPECT_EQ(info.GetInt(wxT("Width"), 0, wxT("")), 5);

    // No INI at all: not a skin, every key reads its default or 0.
    EXPECT_FALSE(info.Load(wxString::FromUTF8(dir / "noini")));
    EXPECT_EQ(info.GetString(wxT("Name"), wxT("dflt"), wxT("Main")), wxT("dflt"));
    // The INI path is derived from the folder even when the file does not exist.
    EXPECT_EQ(info.GetIniFilename(), wxString::FromUTF8(dir / "noini/skin_imac.ini"));
}

TEST(SkinInfoTest, PerLanguageIniIsUsedAloneForItsLanguage)
{
    TempDir base;
    wxMkdir(wxString::FromUTF8(base / "lang"));
    // Each language file supplies the code that selects a skin INI, such as "enu".
    WriteFile(base / "lang/English.lang", "LANGCODE=enu\n");
    WriteFile(base / "lang/Deutsch.lang", "LANGCODE=deu\n");
    const std::string skin = base / "skin";
    WriteSkinIni(skin, "[Main]\nName=Plain\nWidth=800\nHeight=600\n");
    // The language-specific INI is the base name followed by the language code.
    WriteSkinIni(skin, "[Main]\nName=Localised\nWidth=900\n", "skin_imac_enu.ini");

    QVOLanguage english;
    english.Init(wxString::FromUTF8(base.Path()), wxT("English"));
    ASSERT_EQ(english.GetLangCode(), wxT("enu"));
    CSkinInfo info;
    // The language is set before Load, so Load picks skin_imac_enu.ini.
    info.SetLanguage(&english);
    info.Load(wxString::FromUTF8(skin));
    EXPECT_EQ(info.GetIniFilename(), wxString::FromUTF8(skin + "/skin_imac_enu.ini"));
    EXPECT_EQ(info.GetName(), wxT("Localised"));
    EXPECT_EQ(info.GetInt(wxT("Width"), 0, wxT("Main")), 900);
    EXPECT_EQ(info.GetInt(wxT("Height"), 0, wxT("Main")), 0) << "not merged with the plain file";

    QVOLanguage german;
    german.Init(wxString::FromUTF8(base.Path()), wxT("Deutsch"));
    ASSERT_EQ(german.GetLangCode(), wxT("deu"));
    // No skin_imac_deu.ini exists, so after the switch the same object reads the plain file
    // without a new Load.
    info.SetLanguage(&german);
    EXPECT_EQ(info.GetName(), wxT("Plain"));
    EXPECT_EQ(info.GetInt(wxT("Height"), 0, wxT("Main")), 600);
}
