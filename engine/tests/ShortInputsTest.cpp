// Inputs at the edges: a PSP thumbnail of a clip no longer than the time the
// queue asks for, and a file no format recognises.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace mvx::test;

namespace {

TEST(ShortInputs, ThumbnailOfAShortClipComesFromInsideIt)
{
    const std::string dir = ScratchDir();
    for (const char* seconds : {"3", "2", "0.6"}) {
        SCOPED_TRACE(seconds);
        const std::string clip = dir + "/short-" + seconds + ".mp4";
        ASSERT_TRUE(MakeFixture("mp4", clip, {"-t", seconds, "-s", "176x144"}));
        const std::string thumb = dir + "/short-" + seconds + ".THM";
        // The queue asks for the picture at 3 s into a clip that starts at 0.
        const KovexResult r = RunKovex({"-@", "-y", "-ifo", "-ss", "3.00", "-i", clip, "-f", "singlejpeg",
                                        "-vframes", "1", "-s", "160x120", "-an", thumb});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia pic = ProbeMedia(thumb);
        ASSERT_NE(pic.Find("video"), nullptr);
        EXPECT_EQ(pic.Find("video")->width, 160);
    }
}

TEST(ShortInputs, UnrecognisedInputSaysSo)
{
    const std::string path = ScratchDir() + "/noise.bin";
    std::ofstream(path) << std::string(5000, '\x17');
    const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", path, ScratchDir() + "/out.avi"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.HasErr("|Error>>> ", "format not recognised")) << r.ErrText();
    EXPECT_EQ(r.ErrText().find("No such device"), std::string::npos) << r.ErrText();
}

} // namespace
