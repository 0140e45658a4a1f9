/*
 * Tests the text of the engine command lines: a conversion line built from a request, the quoting
 * of paths, and the thumbnail path, time and line. Each case starts from one base request and
 * changes a single field, so a failure points at the switch that field controls.
 */
#include "frame/EngineCommandLine.h"

#include <gtest/gtest.h>

using namespace mvx;

namespace {

// In the base request the format equals the default extension and no start, length or frame rate
// is set. Its line has no -f, -ss, -r or -s switch even though a profile size is set, and the
// cases below add those switches one at a time.
ConvertRequest BaseRequest()
{
    ConvertRequest r;
    r.enginePath = wxT("/b/Movadrix.app/Contents/MacOS/kovex");
    r.optionString = wxT("-b \"768\"  ");
    r.profileSize = wxSize(320, 240);
    r.itemDuration = 10;
    r.format = wxT("mp4");
    r.defExt = wxT("mp4");
    r.source = wxT("/in/a.avi");
    r.target = wxT("/out/a.mp4");
    return r;
}

} // namespace

TEST(EngineCommandLine, WholeConversionLine)
{
    // The option string is copied as given, trailing blanks included, and the unset length still
    // gives -t 0.00 before the input.
    EXPECT_EQ(BuildConvertCommand(BaseRequest()),
              wxT("/b/Movadrix.app/Contents/MacOS/kovex -@ -y -b \"768\"   -t 0.00 -i \"/in/a.avi\" "
                  "\"/out/a.mp4\""));
}

TEST(EngineCommandLine, OptionalPieces)
{
    struct Case {
        const char* what;
        void (*change)(ConvertRequest&);
        const wxChar* expectedPiece;
        bool present;
    };
    // With present false a case checks that a piece is absent. A start of 11 lies past the
    // 10-second item, so it falls back to 0.00. Frame rates keep at least two decimals, and more
    // when the value needs them.
    const Case cases[] = {
        {"size from the probe when the profile has none",
         [](ConvertRequest& r) { r.profileSize = wxSize(0, 0); r.hasVideo = true; r.videoSize = wxSize(720, 576); },
         wxT(" -s 720x576 -t"), true},
        {"no size without a video stream",
         [](ConvertRequest& r) { r.profileSize = wxSize(0, 0); r.hasVideo = false; },
         wxT(" -s "), false},
        {"start within the source", [](ConvertRequest& r) { r.startSeconds = 4.5; }, wxT(" -ss 4.50 -t"), true},
        {"start beyond the source becomes 0", [](ConvertRequest& r) { r.startSeconds = 11; }, wxT(" -ss 0.00 -t"), true},
        {"no start switch for 0", [](ConvertRequest& r) { r.startSeconds = 0; }, wxT(" -ss"), false},
        {"length", [](ConvertRequest& r) { r.lengthSeconds = 60; }, wxT(" -t 60.00 -i"), true},
        {"format differing from the extension", [](ConvertRequest& r) { r.format = wxT("psp"); },
         wxT("\"/in/a.avi\" -f psp \"/out/a.mp4\""), true},
        {"frame rate", [](ConvertRequest& r) { r.frameRate = 29.97; }, wxT(" -r 29.97 \"/out"), true},
        {"frame rate of two decimals", [](ConvertRequest& r) { r.frameRate = 12.5; }, wxT(" -r 12.50 \"/out"), true},
        {"frame rate that needs more decimals keeps them", [](ConvertRequest& r) { r.frameRate = 23.976; },
         wxT(" -r 23.976 \"/out"), true},
    };
    for (const Case& c : cases) {
        ConvertRequest r = BaseRequest();
        c.change(r);
        const wxString cmd = BuildConvertCommand(r);
        EXPECT_EQ(cmd.Contains(c.expectedPiece), c.present) << c.what << ": " << cmd;
    }
}

TEST(EngineCommandLine, PathsAreEscapedForTheSplitter)
{
    // A double quote and a backslash each get a backslash put in front, and the whole path is
    // wrapped in double quotes, so blanks stay inside one argument.
    EXPECT_EQ(QuoteEngineArg(wxT("/a b/c\"d\\e.avi")), wxT("\"/a b/c\\\"d\\\\e.avi\""));
    EXPECT_EQ(QuoteEngineArg(wxT("/plain.avi")), wxT("\"/plain.avi\""));
}

TEST(EngineCommandLine, Thumbnail)
{
    // Only the extension is swapped; the dot in the folder name /o.x is left alone.
    EXPECT_EQ(ThumbnailPath(wxT("/o.x/clip.mp4")), wxT("/o.x/clip.THM"));
    EXPECT_DOUBLE_EQ(ThumbnailTime(0), 3.0);
    EXPECT_DOUBLE_EQ(ThumbnailTime(5), 6.0);
    EXPECT_EQ(BuildThumbnailCommand(wxT("/m/kovex"), wxT("/in/a.avi"), wxT("/o/a.THM"), 3),
              wxT("/m/kovex -@ -y -ifo  -ss 3.00 -i \"/in/a.avi\" -f singlejpeg -vframes 1 -s 160x120 -an "
                  "\"/o/a.THM\""));
}
