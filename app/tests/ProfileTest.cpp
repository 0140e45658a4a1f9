/*
 * Checks how a profile file becomes option values: the field parser for separators and quotes, the
 * reading of [Parameter] lines into flags, default, value and braced list, the [Main] section,
 * files that cannot be used, cloning and reloading, and the static helpers that merge one option
 * across a list of profiles. Each profile test first writes a file into a temporary directory with
 * MakeProfile and then loads it with CProfileFromFile, so every result comes from reading a real
 * file.
 */
#include "app/CArgOption.h"
#include "app/CProfileFromFile.h"
#include "app/CQStringParser.h"
#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using mvx::test::TempDir;
using mvx::test::WriteFile;

namespace {

// A minimal [Main] section with a name, a format and an extension; the tests that use it care only
// about the parameters that follow.
const char* kMain = "[Main]\nName=Test\nFormat=mp4\nExtName=mp4\n";

// A profile file with the given [Parameter] lines.
std::string MakeProfile(const TempDir& dir, const std::string& params,
                        const std::string& main = kMain, const std::string& file = "t.pf")
{
    // The file goes into the given directory; a second call with the same directory and the
    // default name overwrites the first, so tests that keep several profiles pass distinct names.
    const std::string path = dir / file;
    WriteFile(path, main + "[Parameter]\n" + params);
    return path;
}

} // namespace

// The parser splits on ',' with '"' as the quote: a quoted separator stays inside its field, and
// the quotes stay in the field text unless the caller asks to strip them.
TEST(QStringParser, Fields)
{
    const struct {
        const char* text;
        std::vector<const char*> fields;
    } cases[] = {
        {"a,b,", {"a", "b", ""}},
        {"", {""}},
        {"abc", {"abc"}},
        {"\"a,b\",x", {"\"a,b\"", "x"}},
        {"\"a,b\"c,d", {"\"a,b\"c", "d"}},
        {",", {"", ""}},
        {"1,,3", {"1", "", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CQStringParser p(c.text, ',', '"');
        // An empty text still gives one empty field, and a trailing separator adds an empty last
        // field, so "a,b," counts three and "," counts two.
        ASSERT_EQ(p.GetCount(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(p.GetField(i + 1), c.fields[i]);
        // Field indexes are 1-based; index 0 returns the whole text as it stands.
        EXPECT_EQ(p.GetField(0), c.text);
        // An index past the last field does not fail; it returns this error text as the field.
        EXPECT_EQ(p.GetField(c.fields.size() + 1), "ERROR: Array index out of range.");
    }
    CQStringParser quoted("\"a,b\",x", ',', '"');
    // With the second argument true the surrounding quotes are stripped, giving a,b.
    EXPECT_EQ(quoted.GetField(1, true), "a,b");
    // A zero separator and a zero quote leave the whole text as one field, commas included.
    CQStringParser whole("a,b", 0, 0);
    EXPECT_EQ(whole.GetCount(), 1u);
    EXPECT_EQ(whole.GetField(1), "a,b");

    // Trace: adding c gives a,b,c; setting field 2 gives a,B,c; deleting field 1 gives B,c;
    // inserting z at 1 gives z,B,c.
    CQStringParser edit("a,b", ',', 0);
    edit.AddField("c");
    EXPECT_EQ(edit.GetField(0), "a,b,c");
    EXPECT_TRUE(edit.SetField(2, "B"));
    EXPECT_TRUE(edit.DeleteField(1));
    EXPECT_TRUE(edit.InsertField(1, "z"));
    EXPECT_EQ(edit.GetField(0), "z,B,c");
    wxString found;
    // With the third argument true the match ignores case, so b finds B at its 1-based index and
    // stores the matched text; with false nothing matches and 0 is returned.
    EXPECT_EQ(edit.FindExact("b", found, true), 2u);
    EXPECT_EQ(found, "B");
    EXPECT_EQ(edit.FindExact("b", found, false), 0u);
}

// Each line reads as flags, default, value, with an optional braced list after the value; a
// missing default or value reads as Auto, and a line without a list gives the one-entry list Auto.
TEST(ProfileFile, ParameterValues)
{
    const struct {
        const char* line;           // value of option b
        // Whether option b exists at all after the load; a line holding only a braced list is
        // dropped.
        bool carried;
        // Flag words are joined by '|', matched without regard to case or blanks, and unknown
        // words such as a add nothing.
        unsigned flags;
        const char* defval;
        const char* value;
        std::vector<const char*> values;
    } cases[] = {
        {"0,Auto,Auto{Auto,64,128}", true, 0, "Auto", "Auto", {"Auto", "64", "128"}},
        {"readonly,,128", true, ARGOPT_READONLY, "Auto", "128", {"Auto"}},
        {"readonly,,", true, ARGOPT_READONLY, "Auto", "Auto", {"Auto"}},
        {"a|readonly,1,2", true, ARGOPT_READONLY, "1", "2", {"Auto"}},
        {"readonly|a,1,2", true, ARGOPT_READONLY, "1", "2", {"Auto"}},
        {"readonly |a,1,2", true, ARGOPT_READONLY, "1", "2", {"Auto"}},
        {"READONLY,1,2", true, ARGOPT_READONLY, "1", "2", {"Auto"}},
        {"{Auto,64}", false, 0, "", "", {}},
        {"0,,{}", true, 0, "Auto", "Auto", {""}},
        {"0,\"a,b\",x", true, 0, "a,b", "x", {"Auto"}},
        {"0 , 96 , 128 ,extra", true, 0, "96", "128", {"Auto"}},
        {"0", true, 0, "Auto", "Auto", {"Auto"}},
        {"0,,{\"1,5\", 2 }", true, 0, "Auto", "Auto", {"1,5", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        CProfileFromFile p(MakeProfile(dir, std::string("b=") + c.line + "\n"));
        // ASSERT here ends the whole test at the first case that fails, not just that case.
        ASSERT_EQ(p.HasOption("b"), c.carried);
        if (!c.carried)
            continue;
        EXPECT_EQ(p.GetFlags("b"), c.flags);
        EXPECT_EQ(p.GetDefVal("b"), c.defval);
        EXPECT_EQ(p.GetVal("b"), c.value);
        wxStringLst list;
        // GetListVal fills the list and returns its size; empty braces give one empty entry, and
        // quoted entries keep their commas while blanks around them are trimmed.
        ASSERT_EQ(p.GetListVal("b", list), c.values.size());
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i], c.values[i]);
    }
}

// A braced list of 250 entries is cut to its first 200, so the last one kept is 199.
TEST(ProfileFile, LongListKeepsTheFirst200)
{
    std::string list;
    // Builds 0,1,...,249 with no leading comma.
    for (int i = 0; i < 250; ++i)
        list += (i ? "," : "") + std::to_string(i);
    TempDir dir;
    CProfileFromFile p(MakeProfile(dir, "ab=0,,{" + list + "}\n"));
    wxStringLst values;
    ASSERT_EQ(p.GetListVal("ab", values), 200u);
    EXPECT_EQ(values.back(), "199");
}

TEST(ProfileFile, OptionsFollowTableOrderAndUnknownKeysAreIgnored)
{
    TempDir dir;
    // The file lists ab, vcodec and t, and bogus is not an option the profile knows.
    CProfileFromFile p(MakeProfile(dir, "ab=0,,128\nbogus=0,1,2\nvcodec=0,,mpeg4\nt=0,,\n"));
    const ArgOptionValArray& vals = p.GetOptionVals();
    // The options come out in the order of the profile's own table, not the file's: t, vcodec, ab.
    ASSERT_EQ(vals.size(), 3u);
    EXPECT_EQ(vals[0].name, "t");
    EXPECT_EQ(vals[1].name, "vcodec");
    EXPECT_EQ(vals[2].name, "ab");
    // An empty value for t reads as Full, so the fallback for an empty value depends on the
    // option, not always Auto.
    EXPECT_EQ(vals[0].value, "Full");
    EXPECT_FALSE(p.HasOption("bogus"));
    // An unknown name gives an empty value and no flags, and cannot be set.
    EXPECT_EQ(p.GetVal("bogus"), "");
    EXPECT_EQ(p.GetFlags("bogus"), 0u);
    EXPECT_FALSE(p.SetVal("bogus", "1"));
}

TEST(ProfileFile, MainSection)
{
    TempDir dir;
    // Builds the key under which the name is stored for the current language of g_language.
    const std::string localKey = QVOLanguage::MakeLangString(&g_language, "name").ToStdString();
    CProfileFromFile named(MakeProfile(dir, "", "[Main]\nName=Plain\n" + localKey + "=Local\nFormat=mp4\n"
                                                "ExtName=m4v\nIsSysProfile=Yes\n"));
    // true asks for the plain Name and false for the name in the current language.
    EXPECT_EQ(named.GetProfileName(true), "Plain");
    EXPECT_EQ(named.GetProfileName(false), "Local");
    // Without SName the short name is the format in capitals: mp4 becomes MP4.
    EXPECT_EQ(named.GetProfileShortName(), "MP4");
    EXPECT_EQ(named.GetFormatString(), "mp4");
    EXPECT_EQ(named.GetDefExt(), "m4v");
    // IsSysProfile is read as a yes/no word: Yes gives true and no gives false.
    EXPECT_TRUE(named.IsSysProfile());
    EXPECT_EQ(named.GetFilename(), dir / "t.pf");

    CProfileFromFile shortName(MakeProfile(dir, "b=0,,1\n", "[Main]\nName=N\nSName=Phone\nIsSysProfile=no\n", "s.pf"));
    // This file has no key for the current language, so the localized name falls back to Name.
    EXPECT_EQ(shortName.GetProfileName(false), "N");
    EXPECT_EQ(shortName.GetProfileShortName(), "Phone");
    EXPECT_FALSE(shortName.IsSysProfile());
    EXPECT_TRUE(shortName.HasOption("b"));

    // A relative path is taken from the working directory.
    const std::string relative = std::filesystem::relative(dir / "s.pf").string();
    // Makes sure the path really is relative, starting with . or .., before it is loaded.
    ASSERT_EQ(relative.front(), '.');
    CProfileFromFile fromRelative(relative);
    EXPECT_EQ(fromRelative.GetProfileShortName(), "Phone");
    EXPECT_TRUE(fromRelative.HasOption("b"));

    // Values are read as written: no escapes, no environment expansion.
    CProfileFromFile raw(MakeProfile(dir, "title=0,,$HOME\\n\n", kMain, "raw.pf"));
    EXPECT_EQ(raw.GetVal("title"), "$HOME\\n");
}

// Each of these files makes SetProfileFile return false and leaves a profile with no options; a
// missing Name counts as unusable even when parameters follow.
TEST(ProfileFile, UnusableFilesGiveAnUnlistedProfile)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty.pf", ""},
        {"noname.pf", "[Main]\nFormat=mp4\n[Parameter]\nb=0,,1\n"},
        {"text.pf", "this is not an ini file\nb=0,,1\n"},
        {"binary.pf", std::string("\0\xff\xfe[Main]\nName=\x80\x81\0\0", 18)},
        {"garbage.pf", std::string(4096, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / c.name, c.data);
        CProfileFromFile p;
        EXPECT_FALSE(p.SetProfileFile(dir / c.name));
        EXPECT_TRUE(p.GetOptionVals().empty());
        EXPECT_EQ(p.GetVal("b"), "");
    }
    // A file that does not exist fails the same way and leaves the format empty.
    CProfileFromFile missing;
    EXPECT_FALSE(missing.SetProfileFile(dir / "missing.pf"));
    EXPECT_EQ(missing.GetFormatString(), "");
}

// A clone reads the file again: the edited 96 and the output name are not carried over, so the two
// profiles compare unequal.
TEST(ProfileFile, CloneReadsTheFileAgain)
{
    TempDir dir;
    CProfileFromFile p(MakeProfile(dir, "ab=0,,128\n"));
    p.SetOutputName("clip");
    EXPECT_TRUE(p.SetVal("ab", "96"));
    std::unique_ptr<CProfile> clone = p.Clone();
    EXPECT_EQ(clone->GetVal("ab"), "128");
    EXPECT_EQ(clone->GetOutputName(), "");
    EXPECT_EQ(p.GetVal("ab"), "96");
    EXPECT_FALSE(p.IsEqual(clone.get()));

    // SetVal ignores the read-only mark; only the grid honours it.
    CProfileFromFile ro(MakeProfile(dir, "ab=readonly,,128\n", kMain, "ro.pf"));
    EXPECT_TRUE(ro.SetVal("ab", "64"));
    EXPECT_EQ(ro.GetVal("ab"), "64");

    // Reload replaces edited values with the file's.
    WriteFile(dir / "t.pf", std::string(kMain) + "[Parameter]\nab=0,,160\n");
    // Reload reads the rewritten t.pf, so the value becomes 160.
    EXPECT_TRUE(p.Reload());
    EXPECT_EQ(p.GetVal("ab"), "160");
}

TEST(ProfileList, Operations)
{
    TempDir dir;
    CProfileFromFile a(MakeProfile(dir, "ab=0,,128{64,96,128}\nb=0,,1\n", kMain, "a.pf"));
    CProfileFromFile b(MakeProfile(dir, "ab=0,,128{96,128,160}\n", kMain, "b.pf"));
    // The list holds pointers; the profiles stay owned by this test.
    ProfileList list{&a, &b};

    // true only when every profile has the option; b is only in a, and an empty list gives true.
    EXPECT_TRUE(CProfile::ListHasOption(list, "ab"));
    EXPECT_FALSE(CProfile::ListHasOption(list, "b"));
    EXPECT_TRUE(CProfile::ListHasOption({}, "b"));
    // The common value when all agree; once b holds 96 the values differ and the result is empty,
    // as it is for an option one profile lacks.
    EXPECT_EQ(CProfile::ListGetVal(list, "ab"), "128");
    b.SetVal("ab", "96");
    EXPECT_EQ(CProfile::ListGetVal(list, "ab"), "");
    EXPECT_EQ(CProfile::ListGetVal(list, "b"), "");
    EXPECT_EQ(CProfile::ListGetVal({}, "ab"), "");

    // The first non-empty value is collected; a later empty one differs.
    a.SetVal("ab", "");
    // Empty values are skipped only before the first non-empty one: a empty and b 96 give 96, but
    // b then a gives an empty result.
    EXPECT_EQ(CProfile::ListGetVal(list, "ab"), "96");
    EXPECT_EQ(CProfile::ListGetVal({&b, &a}, "ab"), "");

    wxStringLst common;
    // Keeps the entries found in every list, in the first profile's order: {64,96,128} and
    // {96,128,160} give 96 and 128.
    EXPECT_EQ(CProfile::ListGetListVal(list, "ab", common), 2u);
    EXPECT_EQ(common, (wxStringLst{"96", "128"}));
    wxArrayString arr;
    EXPECT_TRUE(CProfile::ListGetArrayVal(list, "ab", arr));
    EXPECT_EQ(arr.size(), 2u);

    // Sets the value in every profile and returns true.
    EXPECT_TRUE(CProfile::ListSetVal(list, "ab", "160"));
    EXPECT_EQ(a.GetVal("ab"), "160");
    EXPECT_EQ(b.GetVal("ab"), "160");
    // b has no option b, so setting it across this list returns false.
    EXPECT_FALSE(CProfile::ListSetVal({&b, &a}, "b", "2"));

    CProfileFromFile ro(MakeProfile(dir, "ab=readonly,,128\n", kMain, "ro.pf"));
    // The last argument false asks whether any profile has the flag and true whether all do; ro
    // has it and a does not.
    EXPECT_TRUE(CProfile::ListHasFlag({&a, &ro}, "ab", ARGOPT_READONLY, false));
    EXPECT_FALSE(CProfile::ListHasFlag({&a, &ro}, "ab", ARGOPT_READONLY, true));
    // An empty list counts as all having the flag and none having it.
    EXPECT_TRUE(CProfile::ListHasFlag({}, "ab", ARGOPT_READONLY, true));
    EXPECT_FALSE(CProfile::ListHasFlag({}, "ab", ARGOPT_READONLY, false));
}
