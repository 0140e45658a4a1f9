// The profiles shipped in the bundle: each loads, names its output, carries
// value lists for the two quality combos, and gives the engine arguments the
// engine expects.
#include "app/CProfileFromFile.h"
#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <set>

TEST(ShippedProfiles, LoadAndGiveTheExpectedEngineArguments)
{
    const struct {
        const char* file;
        const char* name;
        const char* format;
        const char* ext;
        int width, height;
        double rate;
        const char* options;
    } cases[] = {
        {"3g2.pf", "3G2", "3g2", "3g2", 176, 144, 15,
         "-vcodec \"h263\"  -s \"176x144 (qcif)\"  -b \"128\"    -acodec \"amr_nb\"  -ab \"12.2\"  -ar \"8000\"  -ac \"1 (mono)\"  "},
        {"3gp.pf", "3GP", "3gp", "3gp", 176, 144, 15,
         "-vcodec \"h263\"  -s \"176x144 (qcif)\"  -b \"128\"    -acodec \"amr_nb\"  -ab \"12.2\"  -ar \"8000\"  -ac \"1 (mono)\"  "},
        {"aac.pf", "AAC", "aac", "aac", 0, 0, 0,
         "-acodec \"aac\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  -vn "},
        {"avi.pf", "AVI", "avi", "avi", 0, 0, 0,
         "-vcodec \"mpeg4\"   -b \"1024\"    -acodec \"mp3\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  "},
        {"dvd.pf", "DVD", "dvd", "mpg", 720, 576, 25,
         "-vcodec \"mpeg2video\"  -s \"720x576\"  -b \"5000\"    -acodec \"ac3\"  -ab \"192\"  -ar \"48000\"  -ac \"2 (stereo)\"  "},
        {"flv.pf", "FLV", "flv", "flv", 320, 240, 0,
         "-vcodec \"flv\"  -s \"320x240\"  -b \"384\"    -acodec \"mp3\"  -ab \"64\"  -ar \"22050\"  -ac \"2 (stereo)\"  "},
        {"ipod.pf", "iPod", "ipod", "mp4", 320, 240, 0,
         "-vcodec \"h264\"  -s \"320x240\"  -b \"768\"    -acodec \"aac\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  "},
        {"mov.pf", "MOV", "mov", "mov", 0, 0, 0,
         "-vcodec \"mpeg4\"   -b \"768\"    -acodec \"aac\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  "},
        {"mp3.pf", "MP3", "mp3", "mp3", 0, 0, 0,
         "-id3v2  -acodec \"mp3\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  -vn "},
        {"mp4.pf", "MP4", "mp4", "mp4", 0, 0, 0,
         "-vcodec \"mpeg4\"   -b \"768\"    -acodec \"aac\"  -ab \"128\"  -ar \"44100\"  -ac \"2 (stereo)\"  "},
        {"mpeg1.pf", "MPEG-1", "mpeg", "mpg", 352, 288, 25,
         "-vcodec \"mpeg1video\"  -s \"352x288 (cif)\"  -b \"1150\"    -acodec \"mp2\"  -ab \"224\"  -ar \"44100\"  -ac \"2 (stereo)\"  "},
        {"psp.pf", "PSP", "psp", "mp4", 320, 240, 29.97,
         "-vcodec \"mpeg4\"  -s \"320x240\"  -b \"768\"    -acodec \"aac\"  -ab \"128\"  -ar \"48000\"  -ac \"2 (stereo)\"  "},
        {"wav.pf", "WAV", "wav", "wav", 0, 0, 0,
         "-acodec \"pcm_s16le\"   -ar \"44100\"  -ac \"2 (stereo)\"  -vn "},
    };
    // Only reads the built bundle, so no staged copy is made here.
    const wxString folder = wxString::FromUTF8(mvx::test::BundleDir() + "/Contents/Resources/profile");
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.pf", wxDIR_FILES);
    // wxDIR_FILES lists only files directly in the folder, not in subfolders; a count that differs
    // from the table means a shipped profile has no row here, or a row names a file that is not
    // shipped.
    EXPECT_EQ(files.size(), std::size(cases)) << "a shipped profile without a row here, or the reverse";

    // Collects the untranslated names across all rows: insert gives false as its second value when
    // a name was already seen.
    std::set<wxString> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CProfileFromFile p;
        // An ASSERT inside the loop ends the whole test, so one profile that fails to load skips
        // every row after it.
        ASSERT_TRUE(p.SetProfileFile(folder + "/" + c.file));
        EXPECT_TRUE(names.insert(p.GetProfileName(true)).second) << "duplicate Name";
        EXPECT_EQ(p.GetProfileName(true), c.name);
        EXPECT_EQ(p.GetProfileShortName(), c.name);
        EXPECT_EQ(p.GetFormatString(), c.format);
        EXPECT_EQ(p.GetDefExt(), c.ext);
        EXPECT_TRUE(p.IsSysProfile());
        // Compared byte for byte, double and trailing spaces included, so any change in how the
        // option string is spaced breaks every row.
        EXPECT_EQ(p.GetOptionString(), c.options);
        // A size and rate of 0 are the expected values here, for example for aac.pf, whose options
        // end in -vn.
        EXPECT_EQ(p.GetSizeDirect(), wxSize(c.width, c.height));
        EXPECT_DOUBLE_EQ(p.GetFrameRate(), c.rate);
        EXPECT_EQ(p.GetStartTime(), 0);
        EXPECT_EQ(p.GetDuration(), 0);
        // Even audio-only profiles such as wav.pf, whose options hold no -b or -ab, must give a
        // non-empty list for both options, with no empty entry.
        for (const char* option : {"b", "ab"}) {
            wxStringLst values;
            EXPECT_GT(p.GetListVal(option, values), 0u) << option;
            for (const wxString& v : values)
                EXPECT_FALSE(v.empty()) << option;
        }
    }
    // The profile panel selects "iPod" when no profile was chosen before.
    EXPECT_EQ(names.count("iPod"), 1u);
}

// g_language is shared global state: the test leaves it at English, so any later test in the
// process sees English.
TEST(ShippedProfiles, DisplayNameFollowsTheLanguage)
{
    const wxString resources = wxString::FromUTF8(mvx::test::BundleDir() + "/Contents/Resources");
    // The profile is loaded before the language is set, so the display name follows the language
    // at the time of each call, not at load.
    CProfileFromFile p(resources + "/profile/mp4.pf");
    g_language.Init(resources, "Deutsch");
    EXPECT_EQ(p.GetProfileName(false), "MPEG-4-Video");
    g_language.Init(resources, "English");
    EXPECT_EQ(p.GetProfileName(false), "MPEG-4 Video");
    // true gives the same name under any language, the one the other test matches against its
    // table.
    EXPECT_EQ(p.GetProfileName(true), "MP4");
}
