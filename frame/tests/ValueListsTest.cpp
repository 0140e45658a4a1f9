/*
 * Checks the number rule, the "h:m:s" time conversions, row data and choice lists, option
 * categories and whole-value matching, then builds property rows from profile files. The
 * `RowValueTest` fixture writes each profile into its own temporary folder. Each row is compared
 * on three things: its editor kind, its shown value and its choice names joined by '|'.
 */
#include "app/CArgOption.h"
#include "app/CProfileFromFile.h"
#include "app/QVOLanguage.h"
#include "frame/NumberText.h"
#include "frame/PropertyRowValue.h"
#include "frame/wxDRMItemData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace mvx;
using mvx::test::TempDir;

// The cases expect an optional sign, digits and at most one dot with at least one digit. Spaces,
// exponents, hex and non-ASCII digits fail.
TEST(NumberRule, Cases)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"0", true},     {"12", true},     {"-3", true},   {"+4", true},     {"1.5", true},
        {".5", true},    {"5.", true},     {"-0.25", true}, {"", false},     {"-", false},
        {"+", false},    {".", false},     {"-.", false},  {"1.2.3", false}, {"+-1", false},
        {"1-", false},   {" 1", false},    {"1 ", false},  {"1e3", false},   {"0x1F", false},
        {"abc", false},  {"\xD9\xA3", false},  // an Arabic-Indic three
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(wxString::FromUTF8(c.text)), c.number) << '"' << c.text << '"';
}

TEST(ValueLists, TimeTextsAndEntries)
{
    // 3723 = 1*3600 + 2*60 + 3, each field padded to two digits.
    EXPECT_EQ(wxEditComboBoxItemData::LongToTime(3723), wxT("01:02:03"));
    EXPECT_EQ(wxEditComboBoxItemData::LongToTime(0), wxT("00:00:00"));
    const struct {
        const char* text;
        long seconds;
    } times[] = {
        {"01:02:03", 3723}, {"0:0:59", 59},   {"1.5:0:0", 3600}, {"-1:0:0", -3600},
        {"1:2", -1},        {"a:b:c", -1},    {"1::3", -1},      {"1:2:3:4", -1}, {"", -1},
    };
    // "1.5:0:0" counts the whole hour only, giving 3600. "1::3" fails because its empty middle
    // part is not a number, and "1:2:3:4" fails for having three colons.
    for (const auto& t : times)
        EXPECT_EQ(wxEditComboBoxItemData::TimeToLong(wxString::FromUTF8(t.text)), t.seconds) << t.text;

    wxDRMItemData data(wxT("comment"), wxT("b"));
    // A row has no editor until `SetCtrl` gives it one.
    EXPECT_EQ(data.GetKind(), wxCTRL_NONE);
    data.SetCtrl(wxCTRL_EDIT, wxT("5"), wxEmptyString);
    // An empty text falls back to the value.
    EXPECT_EQ(data.GetText(), wxT("5"));
    data.SetCtrl(wxCTRL_EDIT, wxT("5"), wxT("x"));
    EXPECT_EQ(data.GetValue(), wxT("5"));
    EXPECT_EQ(data.GetText(), wxT("x"));

    wxComboBoxData list;
    EXPECT_EQ(list.AppendItemData(wxT("True"), wxEmptyString, 0, wxEditComboBoxItemData::kFixed), 0u);
    EXPECT_EQ(list.AppendItemData(wxT("False"), wxEmptyString, 0, wxEditComboBoxItemData::kFixed), 1u);
    // The long overload stores 42 as the text "42", which is what the value lookup below finds.
    EXPECT_EQ(list.AppendItemData(wxT("n"), 42, 7, 0, wxEditComboBoxItemData::kFixed), 2u);
    const wxArrayString names = list.GetNameArray();
    EXPECT_EQ(names, wxSplit(wxT("True,False,n"), wxT(',')));
    EXPECT_EQ(list.FindItemByValue(wxT("42")), list.GetItem(2));
    // Name lookup is exact, so case matters.
    EXPECT_EQ(list.FindItemByName(wxT("true")), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
}

TEST(ValueLists, CategoriesAndWholeValues)
{
    const struct {
        const char* option;
        PropertyCategory category;
    } categories[] = {
        {"t", PropertyCategory::General},   {"b", PropertyCategory::Video},
        {"ab", PropertyCategory::Audio},    {"title", PropertyCategory::Tag},
        {"pix_fmt", PropertyCategory::Hidden}, {"v", PropertyCategory::General},
        {"g", PropertyCategory::Hidden},    {"genre", PropertyCategory::Tag},
    };
    // The `GetArgOption` result is dereferenced, so every option listed must be known.
    for (const auto& c : categories)
        EXPECT_EQ(CategoryOf(CArgOption::GetArgOption(wxString(c.option))->flags), c.category) << c.option;

    const struct {
        const char* entry;
        const char* value;
        bool match;
    } matches[] = {
        {"320", "20", false},        {"320", "320", true},   {"176x144 (qcif)", "176x144", true},
        {"176x144 (qcif)", "176", false}, {"2 (Stereo)", "2", true}, {"22050", "2", false},
        {"Auto", "auto", false},
    };
    // The cases expect the whole value, either alone or followed by a bracketed label, matched
    // with case intact: "20" does not match inside "320", nor "2" inside "22050".
    for (const auto& m : matches)
        EXPECT_EQ(MatchesWholeValue(wxString(m.entry), wxString(m.value)), m.match) << m.entry << " / " << m.value;
}

namespace {

class RowValueTest : public ::testing::Test {
protected:
    RowValueTest()
    {
        // Loads the language texts from the test bundle before each test.
        g_language.Init(wxString::FromUTF8(mvx::test::BundleDir()) + wxT("/Contents/Resources"), wxT("English"));
    }
    std::unique_ptr<CProfileFromFile> Profile(const std::string& name, const std::string& parameters)
    {
        // Each profile file is named after its profile and kept in the fixture's temporary folder.
        const std::string path = m_dir / (name + ".pf");
        // A minimal profile with main fields and the caller's lines under [Parameter].
        mvx::test::WriteFile(path, "[Main]\nName=" + name + "\nFormat=mp4\nExtName=mp4\n[Parameter]\n" + parameters);
        auto profile = std::make_unique<CProfileFromFile>();
        profile->SetProfileFile(wxString::FromUTF8(path));
        return profile;
    }
    TempDir m_dir;
};

wxString Names(const PropertyRowValue& row)
{
    // "-" stands for a row without choices, so every row compares as one string.
    return row.choices ? wxJoin(row.choices->GetNameArray(), wxT('|')) : wxString(wxT("-"));
}

} // namespace

TEST_F(RowValueTest, EditorChoicesAndShownValueOfEachKind)
{
    // In the rows below, the second field of a line is what an empty value shows ("Auto" for b),
    // and braces hold a list of choices.
    auto a = Profile("a",
                     "hq=0,,yes\nsameq=0,,no\ns=0,Auto,176x144{Auto,176x144 (qcif),320x240}\n"
                     "ab=0,Auto,20\nac=0,,2{1 (Mono),2 (Stereo)}\nb=0,Auto,768{Auto,512,768}\n"
                     "title=0,,Holiday\nvn=readonly,,yes\nr=0,Auto,Auto{Auto,25,30}\n");
    // b's rate list lacks Auto, so the choices shared with a are 25 and 30.
    auto b = Profile("b", "r=0,Auto,30{25,30,60}\n");
    const ProfileList one = {a.get()};
    // Suffix of every drop-down that takes a value of the user's own.
    const wxString custom = wxT("|Custom (...)");
    const struct {
        const char* option;
        wxCtrlStyle kind;
        wxString value;
        wxString names;
    } rows[] = {
        // A switch shows what the engine makes of it.
        {"hq", wxCTRL_COMBOBOX, wxT("True"), wxT("True|False")},
        {"sameq", wxCTRL_COMBOBOX, wxT("False"), wxT("True|False")},
        // A value list with a custom entry names the value's list entry ...
        {"s", wxCTRL_EDIT_COMBOBOX, wxT("176x144 (qcif)"), wxT("Auto|176x144 (qcif)|320x240") + custom},
        // ... but only a whole value: 20 is not 320 (the table's list).
        {"ab", wxCTRL_EDIT_COMBOBOX, wxT("20"),
         wxT("Auto|32|40|48|56|64|80|96|112|128|160|192|224|256|320|448") + custom},
        // A fixed list keeps the value as it stands.
        {"ac", wxCTRL_COMBOBOX, wxT("2"), wxT("1 (Mono)|2 (Stereo)")},
        {"title", wxCTRL_EDIT, wxT("Holiday"), wxT("-")},
        // Read-only in the profile file: shown, never edited.
        {"vn", wxCTRL_NONE, wxT("True"), wxT("True|False")},
    };
    for (const auto& r : rows) {
        const wxString name(r.option);
        // Here the profile list holds a alone, and a is also the profile whose value is shown.
        const PropertyRowValue row = MakePropertyRowValue(one, *a, name, CArgOption::GetArgOption(name)->flags);
        EXPECT_EQ(row.kind, r.kind) << r.option;
        EXPECT_EQ(row.value, r.value) << r.option;
        EXPECT_EQ(Names(row), r.names) << r.option;
    }

    // An empty value shows the default.
    a->SetVal(wxT("b"), wxEmptyString);
    EXPECT_EQ(MakePropertyRowValue(one, *a, wxT("b"), 0x402000).value, wxT("Auto"));

    // Over two profiles: the first one's value, the choices both allow.
    const ProfileList two = {a.get(), b.get()};
    // The shown value comes from a even though "Auto" is not among the shared choices.
    const PropertyRowValue rate = MakePropertyRowValue(two, *a, wxT("r"), 0x402000);
    EXPECT_EQ(rate.value, wxT("Auto"));
    EXPECT_EQ(Names(rate), wxT("25|30") + custom);
}
