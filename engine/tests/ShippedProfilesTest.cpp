// Every shipped profile through the real engine, with the command lines the
// queue builds (its own starter and the driver's splitter), checked by
// reading the outputs back.
#include "app/CAppPref.h"
#include "app/CProfileFromFile.h"
#include "app/wxQVOExecute.h"
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "engine/tests/SyncProbe.h"
#include "frame/CConvertStarter.h"
#include "frame/EngineCommandLine.h"
#include "frame/MediaItemData.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <filesystem>
#include <vector>

using namespace mvx::test;

namespace {

std::vector<std::string> Split(const wxString& command)
{
    std::vector<wxString> parts;
    std::vector<std::string> args;
    if (!QVOSplitCommand(command, parts))
        return args;
    for (size_t i = 1; i < parts.size(); ++i)
        args.push_back(parts[i].utf8_string());
    return args;
}

// The application's name for the lifetime of the object.
class AppNamed {
public:
    explicit AppNamed(const wxString& name) : m_old(g_pref.GetAppName()) { g_pref.SetAppName(name); }
    ~AppNamed() { g_pref.SetAppName(m_old); }

private:
    wxString m_old;
};

TEST(ShippedProfiles, EachConvertsThroughTheEngine)
{
    // The queue's own steps: a probed item holding a clone of the profile,
    // and the starter's command line, run from beside the built bundle.
    const std::filesystem::path bundle = BundleDir();
    ScopedCwd beside(bundle.parent_path().string());
    AppNamed named(wxString::FromUTF8(bundle.stem().string()));
    const wxString folder = g_pref.GetAppProfileDir();
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.pf", wxDIR_FILES);
    ASSERT_FALSE(files.empty()) << "no profiles in the bundle";
    files.Sort();
    const std::string dir = ScratchDir();
    MediaItemData item(wxString::FromUTF8(EngineInput("avi")));
    ASSERT_TRUE(item.Probe());
    int converted = 0;
    for (const wxString& file : files) {
        CProfileFromFile profile(file);
        if (profile.GetFormatString().empty())
            continue;
        SCOPED_TRACE(file.utf8_string());
        item.SetProfile(profile.Clone());
        const wxString target = wxString::FromUTF8(dir) + "/" + wxFileName(file).GetName() + "." + profile.GetDefExt();
        const std::vector<std::string> args = Split(mvx::CConvertStarter::ConvertCommand(item, target));
        ASSERT_FALSE(args.empty());
        CProfile& rq = *item.GetProfile();  // after the option pass of the clone
        const double lengthSeconds = rq.GetDuration() / 1e6;

        if (rq.GetFormatString() == "psp") {
            const wxString thumb = mvx::ThumbnailPath(target);
            const KovexResult t = RunKovex(Split(mvx::BuildThumbnailCommand(
                mvx::CConvertStarter::EnginePath(), item.source, thumb,
                mvx::ThumbnailTime(mvx::EffectiveStart(rq.GetStartTime() / 1e6, item.duration)))));
            EXPECT_EQ(t.exitCode, 0) << t.ErrText();
            const ProbedMedia pic = ProbeMedia(thumb.utf8_string());
            ASSERT_NE(pic.Find("video"), nullptr);
            EXPECT_EQ(pic.Find("video")->width, 160);
            EXPECT_EQ(pic.Find("video")->height, 120);
        }

        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.back(), "kovex success.");
        for (const auto& line : r.err)
            EXPECT_NE(line.rfind("|Error>>> ", 0), 0u) << line;
        const ProbedMedia m = ProbeMedia(target.utf8_string());
        ASSERT_TRUE(m.opened);
        EXPECT_FALSE(m.streams.empty());
        const ProbedStream* v = m.Find("video");
        const wxSize size = rq.GetSizeDirect();
        if (v && size.x > 0) {
            EXPECT_EQ(v->width, size.x);
            EXPECT_EQ(v->height, size.y);
        }
        for (const auto& s : m.streams) {
            if (s.kind != "other") {
                EXPECT_NEAR(s.seconds, lengthSeconds > 0 ? lengthSeconds : 3.0, 0.15) << s.kind;
            }
        }
        ++converted;
    }
    EXPECT_GT(converted, 0);
}

// A slide show: stills of seconds each and a white slide of 0.2 s after
// each, one picture for each, a burst in the music at every whole second.
// Its pictures average one in two seconds, and the profiles that take the
// source's rate wrote them on that grid: slides were lost, changes landed a
// second off the sound and the pictures ended before the sound. Each must
// show every slide at its time, in step with the sound, to the sound's end.
TEST(ShippedProfiles, AutoRatesShowEverySlideAtItsTime)
{
    const std::filesystem::path bundle = BundleDir();
    ScopedCwd beside(bundle.parent_path().string());
    AppNamed named(wxString::FromUTF8(bundle.stem().string()));
    const std::string dir = ScratchDir();
    const std::vector<double> slides = {3, 8, 10, 14};
    std::vector<double> bursts;
    for (int second = 1; second < 17; ++second)
        bursts.push_back(second);
    // An MP4 file names the pictures' own rate (5 a second); a Matroska
    // file names its clock's (1000 a second), and the average is all else.
    for (const std::string kind : {"mp4", "mkv"}) {
        const std::string input = dir + "/slides." + kind;
        ASSERT_TRUE(MakeFixture(kind, input, {"-t", "17", "-s", "160x120", "-r", "5", "-g", "1", "-marks", "-slides",
                                              "3,4.8,1.8,3.8"}));
        MediaItemData item(wxString::FromUTF8(input));
        ASSERT_TRUE(item.Probe());
        // The shipped profiles whose frame rate is "Auto".
        for (const std::string name : {"avi", "flv", "ipod", "mov", "mp4"}) {
            SCOPED_TRACE(kind + " to " + name);
            CProfileFromFile profile(g_pref.GetAppProfileDir() + "/" + wxString::FromUTF8(name) + ".pf");
            ASSERT_FALSE(profile.GetFormatString().empty());
            item.SetProfile(profile.Clone());
            const wxString target =
                wxString::FromUTF8(dir + "/slides-" + kind + "-" + name + "." + profile.GetDefExt().utf8_string());
            const std::vector<std::string> args = Split(mvx::CConvertStarter::ConvertCommand(item, target));
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(item.GetProfile()->GetFrameRate(), 0);
            const KovexResult r = RunKovex(args);
            ASSERT_EQ(r.exitCode, 0) << r.ErrText();
            const SyncMarks m = MeasureSync(target.utf8_string());
            ASSERT_TRUE(m.opened);
            ExpectMarksAt(m.flashes, slides, 0.04, "white slides");
            ExpectMarksAt(m.bursts, bursts, 0.04, "bursts");
            EXPECT_NEAR(m.video.end, m.audio.end, 0.1);
            EXPECT_NEAR(m.video.start, m.audio.start, 0.04);
        }
    }
}

} // namespace
