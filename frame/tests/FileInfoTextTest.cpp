/*
 * Tests the lines of the file information text built from a probe result. The labels come from the
 * English string table, so the language is loaded before the pieces are built.
 */
#include "frame/FileInfoText.h"

#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(FileInfoText, StreamsAndNumbers)
{
    g_language.Init(wxString::FromUTF8(mvx::test::BundleDir()) + wxT("/Contents/Resources"), wxT("English"));
    _QVOFileInfo probe;
    probe.path = wxT("/clips/holiday/beach.avi");
    probe.hours = 1;
    probe.minutes = 2;
    probe.seconds = 5;
    probe.bitRate = 1500000;
    probe.videoStreams.push_back({wxT("mpeg4"), 720, 576, 25.f, 1200000});
    // A second video stream with zero size, rate and bit rate, so the check at the end can show
    // that such fields are left out.
    probe.videoStreams.push_back({wxT("DIVX"), 0, 0, 0.f, 0});
    probe.audioStreams.push_back({wxT("mp3"), 2, 128000, 44100});

    const wxArrayString pieces = mvx::FileInfoPieces(probe);
    wxString text;
    for (const wxString& p : pieces) {
        EXPECT_TRUE(p.EndsWith(wxT("\n"))) << p;
        text += p;
    }
    // The path is split into folder and file name, the duration is zero-padded as 01:02:05, and
    // 1500000 bits per second show as 1500kbps.
    EXPECT_TRUE(text.Contains(g_language.GetString(735) + wxT("/clips/holiday\n"))) << text;
    EXPECT_TRUE(text.Contains(g_language.GetString(736) + wxT("beach.avi\n"))) << text;
    EXPECT_TRUE(text.Contains(wxT("        01:02:05\n"))) << text;
    EXPECT_TRUE(text.Contains(wxT("        1500kbps\n"))) << text;
    EXPECT_TRUE(text.Contains(g_language.GetString(112) + wxT(" 0\n"))) << text;
    EXPECT_TRUE(text.Contains(g_language.GetString(112) + wxT(" 1\n"))) << text;
    EXPECT_TRUE(text.Contains(wxT("        720x576\n"))) << text;
    EXPECT_TRUE(text.Contains(wxT("25.00fps\n"))) << text;
    EXPECT_TRUE(text.Contains(g_language.GetString(113) + wxT("\n"))) << text;  // one audio stream: no number
    EXPECT_TRUE(text.Contains(wxT("        44100Hz\n"))) << text;
    EXPECT_TRUE(text.Contains(g_language.GetString(143) + wxT("\n"))) << text;
    // The second video stream reports no size and no bit rate.
    EXPECT_EQ(text.Freq(wxT('x')), 1) << text;
}
