// Bad input and bad targets: a clear error line naming the problem, a failed
// exit, no target left behind, and the input never touched.
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "tests/fixtures/FixtureGen.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace mvx::test;

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

void ExpectFailure(const KovexResult& r, const std::string& says)
{
    // Every failure needs a nonzero exit, an error line with the prefix that contains `says`, and
    // stderr ending on the closing line; the ASSERT keeps back() off an empty list.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.HasErr("|Error>>> ", says)) << r.ErrText();
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), "kovex failed.");
}

TEST(Failures, BadInputsAreNamed)
{
    const std::string dir = ScratchDir();
    WriteFile(dir + "/empty.avi", "");
    // Bytes from a fixed formula modulo 251, so the noise file is the same on every run.
    std::string noise(100000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteFile(dir + "/noise.avi", noise);
    WriteFile(dir + "/text.mp3", std::string(5000, 'x'));
    // The head of a real clip with its body cut away.
    WriteFile(dir + "/cut.mp4", ReadFile(EngineInput("mp4")).substr(0, 3000));
    // A picture size beyond what can be decoded, in a header that is fine otherwise.
    WriteFile(dir + "/huge.y4m", "YUV4MPEG2 W20000 H20000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(5000, '\x80'));

    // The last case hands the scratch folder itself as the input.
    struct { std::string input; const char* says; } cases[] = {
        {dir + "/missing.avi", "not found"},
        {dir + "/empty.avi", "empty"},
        {dir + "/noise.avi", "not recognised"},
        {dir + "/text.mp3", "not recognised"},
        {dir + "/cut.mp4", "input"},
        {dir + "/huge.y4m", "picture is too large"},
        {dir, "not a file"},
    };
    for (const auto& c : cases) {
        // Each case reuses one target name, and it must still be absent after each failure.
        const std::string target = dir + "/out.mp4";
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", c.input, target});
        SCOPED_TRACE(c.input);
        ExpectFailure(r, c.says);
        EXPECT_FALSE(Exists(target));
    }
}

TEST(Failures, InputWithoutTheNeededStream)
{
    const std::string dir = ScratchDir();
    // The WAV input has no pictures, so asking for a single JPEG picture from it must fail.
    ExpectFailure(RunKovex({"-@", "-y", "-ifo", "-ss", "1.00", "-i", EngineInput("wav"), "-f", "singlejpeg",
                            "-vframes", "1", "-s", "160x120", "-an", dir + "/x.THM"}),
                  "no video stream");
    // Dropping the sound with -an from a sound-only input leaves no stream to convert.
    ExpectFailure(RunKovex({"-@", "-y", "-an", "-t", "0.00", "-i", EngineInput("wav"), dir + "/x.mp4"}),
                  "Nothing to convert");
    EXPECT_FALSE(Exists(dir + "/x.THM"));
    EXPECT_FALSE(Exists(dir + "/x.mp4"));
}

TEST(Failures, BadTargets)
{
    const std::string dir = ScratchDir();
    const std::string input = dir + "/in.avi";
    // A private copy, so attempts to write over the input cannot harm the shared fixture; `before`
    // is compared once every case has run.
    ASSERT_TRUE(WriteFile(input, ReadFile(EngineInput("avi"))));
    const std::string before = ReadFile(input);
    // A link to the input must be recognised as the input too, not taken as a different target.
    ASSERT_EQ(symlink(input.c_str(), (dir + "/link.avi").c_str()), 0);
    WriteFile(dir + "/taken.mp4", "keep me");

    // The "already exists" case leaves out -y, so the existing target is refused rather than
    // overwritten; its content is checked afterwards.
    struct { std::vector<std::string> args; const char* says; } cases[] = {
        {{"-@", "-y", "-t", "0.00", "-i", input, dir + "/no/such/folder/out.mp4"}, "folder does not exist"},
        {{"-@", "-y", "-t", "0.00", "-i", input, input}, "is the input"},
        {{"-@", "-y", "-t", "0.00", "-i", input, dir + "/link.avi"}, "is the input"},
        {{"-@", "-t", "0.00", "-i", input, dir + "/taken.mp4"}, "already exists"},
        {{"-@", "-y", "-t", "0.00", "-i", input, dir + "/out.xyz"}, "output format"},
        {{"-@", "-y", "-t", "0.00", "-i", input, "-f", "nonsense", dir + "/out.mp4"}, "Unknown output format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ExpectFailure(RunKovex(c.args), c.says);
    }
    // Neither the input nor the existing target may be changed by any of the failed runs.
    EXPECT_EQ(ReadFile(input), before);
    EXPECT_EQ(ReadFile(dir + "/taken.mp4"), "keep me");
    EXPECT_FALSE(Exists(dir + "/out.mp4"));
}

TEST(Failures, UnusableValuesFailBeforeWriting)
{
    const std::string dir = ScratchDir();
    struct { std::vector<std::string> options; const char* says; } cases[] = {
        {{"-vcodec", "nosuchcodec"}, "video codec"},
        {{"-vcodec", "msmpeg4v1"}, "video codec"},
        {{"-acodec", "nosuchcodec"}, "audio codec"},
        {{"-vcodec", "h263", "-s", "320x240"}, "h263"},
        {{"-s", "twice"}, "-s"},
        {{"-acodec", "mp2", "-ar", "11000"}, "-ar"},
        {{"-acodec", "amr_nb", "-ar", "44100"}, "amr_nb"},
        {{"-croptop", "200", "-cropbottom", "200"}, "Cropping"},
        {{"-pix_fmt", "nosuchformat"}, "-pix_fmt"},
        {{"-qmin", "lots"}, "-qmin"},
        {{"-target", "moon-dvd"}, "-target"},
        {{"-intra_matrix", "1,2,3"}, "-intra_matrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // The options under test go before the input, as output options would.
        std::vector<std::string> args = {"-@", "-y"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-t", "0.00", "-i", EngineInput("avi"), dir + "/out.avi"});
        const KovexResult r = RunKovex(args);
        ExpectFailure(r, c.says);
        EXPECT_FALSE(Exists(dir + "/out.avi"));
    }
}

TEST(Failures, StartBeyondTheEnd)
{
    const std::string target = ScratchDir() + "/late.mp4";
    ExpectFailure(RunKovex({"-@", "-y", "-ss", "10.00", "-t", "0.00", "-i", EngineInput("avi"), target}), "beyond the end");
    EXPECT_FALSE(Exists(target));
}

TEST(Failures, FullDiskIsReportedAndNothingElseIsRemoved)
{
    // A link in a folder of our own leads to /dev/full, whose writes fail
    // with "no space left", so any user reaches a full disk. The engine's
    // clean-up of its failed target must leave the link and the device be.
    const std::string dir = ScratchDir();
    // Our writer's MOV mode writes nothing before the first packets, so its
    // first write fails when the target is finished (a short one) or while
    // its packets are written (a longer one).
    const std::string longer = dir + "/longer.avi";
    ASSERT_TRUE(MakeFixture("avi", longer, {"-t", "12"}));
    struct { const char* format; const char* name; std::string input; } cases[] = {
        {"avi", "full.avi", EngineInput("avi")},  // the media library's writer
        {"mp4", "full.mp4", EngineInput("avi")},  // our own MP4-family writer
        {"mov", "full.mov", EngineInput("avi")},
        {"mov", "full-long.mov", longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = dir + "/" + c.name;
        // A new link per case; the ASSERT fails if a name is already taken in the folder.
        ASSERT_EQ(symlink("/dev/full", target.c_str()), 0);
        const KovexResult r = RunKovex({"-@", "-y", "-t", "0.00", "-i", c.input, "-f", c.format, target});
        ExpectFailure(r, "Disk full");
        struct stat link {};
        // lstat checks the link itself, so it must survive the engine's removal of its failed
        // target.
        EXPECT_EQ(lstat(target.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        struct stat device {};
        // stat follows the link, so the device must still be a character device.
        ASSERT_EQ(stat("/dev/full", &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode));
    }
}

TEST(Failures, TargetFolderNotWritable)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root (CI runs the suite as an ordinary user too)";
    const std::string locked = ScratchDir() + "/locked";
    // Mode 0555 lets the folder be read and entered but not written.
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    ExpectFailure(RunKovex({"-@", "-y", "-t", "0.00", "-i", EngineInput("avi"), locked + "/out.mp4"}),
                  "Target folder is not writable");
    EXPECT_FALSE(Exists(locked + "/out.mp4"));
}

TEST(Failures, OptionsWithoutMeaningWarnOnce)
{
    const std::string target = ScratchDir() + "/warn.avi";
    const KovexResult r = RunKovex({"-@", "-y", "-vhook", "x", "-sameq", "-obmc", "-t", "0.00", "-i",
                                    EngineInput("avi"), target});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    int warnings = 0;
    // rfind at position 0 is a prefix test, and the bool adds 0 or 1.
    for (const auto& line : r.err)
        warnings += line.rfind("|Warning>>> ", 0) == 0;
    // Exactly three warnings means one per option, none repeated and no others.
    EXPECT_EQ(warnings, 3) << r.ErrText();
    EXPECT_TRUE(r.HasErr("|Warning>>> ", "-vhook"));
    EXPECT_TRUE(r.HasErr("|Warning>>> ", "-sameq"));
    EXPECT_TRUE(r.HasErr("|Warning>>> ", "-obmc"));
}

} // namespace
