/*
 * Tests the engine's command line in two stages. CommandLine::Parse splits the arguments into
 * options, one input after -i and one target. SettingsBuilder::Build then turns the parsed line
 * into Settings and checks each value. Parse fails on the line's shape: a missing or extra path,
 * an unknown option or a missing value. A bad value passes Parse, fails only in Build, and Build's
 * error names the option.
 */
#include "engine/CommandLine.h"
#include "engine/OptionCatalog.h"
#include "engine/SettingsBuilder.h"

#include <gtest/gtest.h>

using namespace mvx::engine;

TEST(CommandLine, ReadsTheQueuesLine)
{
    CommandLine line;
    std::string error;
    // A line as the queue writes it, with -@ and -y as switches, control bytes in the title and a
    // space in the input path, which must still come through as one argument.
    ASSERT_TRUE(line.Parse({"-@", "-y", "-vcodec", "mpeg4", "-b", "768", "-title", "My \x0b" "Clip\x0b", "-hq",
                            "-s", "320x240", "-ss", "1.50", "-t", "0.00", "-i", "/in put/a.avi", "-f", "psp",
                            "-r", "29.97", "/out/b.mp4"}, error)) << error;
    EXPECT_EQ(line.Input(), "/in put/a.avi");
    EXPECT_EQ(line.Target(), "/out/b.mp4");
    // The title's control bytes are read back as the quote marks expected here.
    EXPECT_EQ(line.Value("title"), "My \"Clip\"");
    EXPECT_TRUE(line.Has("hq"));
    EXPECT_EQ(line.Value("f"), "psp");

    Settings s;
    ASSERT_TRUE(SettingsBuilder::Build(line, s, error)) << error;
    EXPECT_TRUE(s.protocol);
    EXPECT_TRUE(s.overwrite);
    // -b is given in thousands, so 768 becomes 768000.
    EXPECT_EQ(s.video.bitRate, 768000);
    EXPECT_EQ(s.video.width, 320);
    EXPECT_DOUBLE_EQ(s.start, 1.5);
    EXPECT_DOUBLE_EQ(s.length, 0.0);
    // 29.97 is kept as a fraction whose numerator is 30000, not as a rounded number.
    EXPECT_EQ(s.video.frameRate.num, 30000);
    EXPECT_EQ(s.format, "psp");
}

TEST(CommandLine, RefusesWhatItCannotRead)
{
    struct { std::vector<std::string> args; const char* says; } cases[] = {
        {{"-i", "a.avi"}, "No target"},
        {{"b.avi"}, "No input"},
        {{"-i", "a.avi", "-bogus", "b.avi"}, "Unknown option -bogus"},
        {{"-i", "a.avi", "b.avi", "c.avi"}, "More than one target"},
        {{"-i", "a.avi", "b.avi", "-b"}, "needs a value"},
        {{"-i", "a.avi", "-i", "c.avi", "b.avi"}, "More than one input"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        // Each case fails in Parse itself, and the error only has to contain the phrase.
        EXPECT_FALSE(line.Parse(c.args, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(CommandLine, BadValuesNameTheOption)
{
    struct { const char* name; const char* value; } cases[] = {
        {"s", "huge"}, {"b", "fast"}, {"b", "0"}, {"ab", "-1"}, {"ar", "10"}, {"ac", "stereo"},
        {"r", "0"}, {"aspect", "wide"}, {"croptop", "-2"}, {"padcolor", "red"}, {"pass", "3"},
        {"threads", "many"}, {"qscale", "0"}, {"ss", "soon"}, {"t", "-5"}, {"er", "9"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        // Parse takes every one of these values; only Build refuses them, and its error must name
        // the option with its dash.
        ASSERT_TRUE(line.Parse({std::string("-") + c.name, c.value, "-i", "a", "b.avi"}, error));
        Settings s;
        EXPECT_FALSE(SettingsBuilder::Build(line, s, error)) << c.name << " " << c.value;
        EXPECT_NE(error.find(std::string("-") + c.name), std::string::npos) << error;
    }
}

TEST(CommandLine, EveryProfileOptionIsAccepted)
{
    const auto names = OptionCatalog::ProfileOptionNames();
    // The count pins the catalog: adding or removing a profile option fails here until the number
    // is changed.
    ASSERT_EQ(names.size(), 137u);
    for (const auto& name : names) {
        const OptionSpec* spec = OptionCatalog::Find(name);
        ASSERT_NE(spec, nullptr) << name;
        std::vector<std::string> args = {"-" + name};
        if (!spec->isSwitch)
            args.push_back(name == "target" ? "pal-vcd" : "auto");
        args.insert(args.end(), {"-i", "a.avi", "b.avi"});
        CommandLine line;
        std::string error;
        EXPECT_TRUE(line.Parse(args, error)) << name << ": " << error;
    }
}
