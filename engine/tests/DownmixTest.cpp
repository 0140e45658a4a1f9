// Surround sound mixed down to stereo never goes past full scale: a 5.1
// source whose channels all peak at -1 dBFS, in phase, converted to the
// stereo sound of the AAC, MP3 and AC-3 targets, and through the trimming
// filters.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "engine/tests/SyncProbe.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

using namespace mvx::test;

namespace {

TEST(Downmix, SurroundToStereoNeverClips)
{
    const std::string dir = ScratchDir();
    const std::string source = dir + "/surround.wav";
    ASSERT_TRUE(MakeFixture("wav", source, {"-t", "2", "-ac", "6", "-ar", "48000", "-amp", "0.891"}));
    struct Case {
        const char* codec;
        const char* extension;
        const char* start;
    } cases[] = {
        {"aac", "aac", "0.00"}, {"mp3", "mp3", "0.00"}, {"ac3", "ac3", "0.00"},
        // Trimmed (through the filters) into floating-point samples, which
        // would carry a mix past full scale unclipped; a lossy coder would
        // overshoot at the cut's abrupt start.
        {"pcm_f32le", "wav", "0.50"},
    };
    for (const Case& c : cases) {
        const std::string target = dir + "/mix-" + c.start + "." + c.extension;
        SCOPED_TRACE(target);
        const KovexResult r = RunKovex({"-@", "-y", "-acodec", c.codec, "-ab", "192", "-ac", "2", "-ss", c.start,
                                        "-t", "0.00", "-i", source, target});
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const SyncMarks m = MeasureSync(target);
        ASSERT_TRUE(m.audio.present);
        EXPECT_LT(m.peak, 1.0f);
        EXPECT_GT(m.peak, 0.3f);  // mixed down, not muted
    }
}

} // namespace
