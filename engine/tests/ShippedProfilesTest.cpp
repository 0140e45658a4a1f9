// Every shipped profile through the real engine, with the command lines the
// queue builds (its own builder and the driver's splitter), checked by
// reading the outputs back.
#include "app/CProfileFromFile.h"
#include "app/wxQVOExecute.h"
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "frame/EngineCommandLine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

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

TEST(ShippedProfiles, EachConvertsThroughTheEngine)
{
    const wxString folder = wxString::FromUTF8(BundleDir() + "/Contents/Resources/profile");
    wxArrayString files;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, "*.pf", wxDIR_FILES);
    if (files.empty())
        GTEST_SKIP() << "no profiles in the bundle";
    files.Sort();
    const std::string dir = ScratchDir();
    int converted = 0;
    for (const wxString& file : files) {
        CProfileFromFile profile(file);
        if (profile.GetFormatString().empty())
            continue;
        SCOPED_TRACE(file.utf8_string());
        mvx::ConvertRequest rq;
        rq.enginePath = wxString::FromUTF8(KovexProcess::Path());
        rq.optionString = profile.GetOptionString();
        rq.profileSize = profile.GetSizeDirect();
        rq.hasVideo = true;
        rq.videoSize = wxSize(320, 240);
        rq.itemDuration = 3;
        rq.startSeconds = profile.GetStartTime() / 1e6;
        rq.lengthSeconds = profile.GetDuration() / 1e6;
        rq.format = profile.GetFormatString();
        rq.defExt = profile.GetDefExt();
        rq.frameRate = profile.GetFrameRate();
        rq.source = wxString::FromUTF8(EngineInput("avi"));
        rq.target = wxString::FromUTF8(dir) + "/" + wxFileName(file).GetName() + "." + rq.defExt;
        const std::vector<std::string> args = Split(mvx::BuildConvertCommand(rq));
        ASSERT_FALSE(args.empty());

        if (rq.format == "psp") {
            const wxString thumb = mvx::ThumbnailPath(rq.target);
            const KovexResult t = RunKovex(Split(mvx::BuildThumbnailCommand(
                rq.enginePath, rq.source, thumb, mvx::ThumbnailTime(mvx::EffectiveStart(rq.startSeconds, 3)))));
            EXPECT_EQ(t.exitCode, 0) << t.ErrText();
            const ProbedMedia pic = ProbeMedia(thumb.utf8_string());
            ASSERT_NE(pic.Find("video"), nullptr);
            EXPECT_EQ(pic.Find("video")->width, 160);
            EXPECT_EQ(pic.Find("video")->height, 120);
        }

        const KovexResult r = RunKovex(args);
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        EXPECT_EQ(r.err.back(), "kovex success.");
        for (const auto& line : r.err)
            EXPECT_NE(line.rfind("|Error>>> ", 0), 0u) << line;
        const ProbedMedia m = ProbeMedia(rq.target.utf8_string());
        ASSERT_TRUE(m.opened);
        EXPECT_FALSE(m.streams.empty());
        const ProbedStream* v = m.Find("video");
        if (v && rq.profileSize.x > 0) {
            EXPECT_EQ(v->width, rq.profileSize.x);
            EXPECT_EQ(v->height, rq.profileSize.y);
        }
        for (const auto& s : m.streams) {
            if (s.kind != "other") {
                EXPECT_NEAR(s.seconds, rq.lengthSeconds > 0 ? rq.lengthSeconds : 3.0, 0.15) << s.kind;
            }
        }
        ++converted;
    }
    EXPECT_GT(converted, 0);
}

} // namespace
