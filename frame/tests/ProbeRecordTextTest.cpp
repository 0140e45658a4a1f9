// The probe record as the probe program writes it and the queue reads it.
#include "frame/ProbeRecordText.h"

#include <gtest/gtest.h>

namespace {

// Writes a record with opened set, reads it back into another record, and checks each field that
// the text carries.
TEST(ProbeRecordText, ComesBackAsItWas)
{
    _QVOFileInfo info;
    info.hours = 1;
    info.minutes = 2;
    info.seconds = 5;
    info.microseconds = 500000;
    info.bitRate = -1;
    // A codec tag may hold any byte: a line break, a "%", a Latin-1 letter.
    info.videoStreams.push_back({wxString("DI\nX%") + wxUniChar(0xE9), 720, 576, 30000.f / 1001.f, 0});
    info.audioStreams.push_back({"ifo_a", 2, 1536000, 48000});
    info.dataStreams.push_back({"0x0000", 7});
    const std::string text = mvx::ProbeRecordToText(true, info);

    _QVOFileInfo back;
    // The path is not part of the text: reading must leave the path the record already had.
    back.path = "/kept.ifo";
    bool opened = false;
    ASSERT_TRUE(mvx::ProbeRecordFromText(text, opened, back)) << text;
    EXPECT_TRUE(opened);
    EXPECT_EQ(back.path, "/kept.ifo");
    EXPECT_EQ(back.hours, 1);
    EXPECT_EQ(back.minutes, 2);
    EXPECT_EQ(back.seconds, 5);
    EXPECT_EQ(back.microseconds, 500000);
    EXPECT_EQ(back.bitRate, -1);
    ASSERT_EQ(back.videoStreams.size(), 1u);
    EXPECT_EQ(back.videoStreams[0].codec, info.videoStreams[0].codec);
    // Compared exactly, so the frame rate 30000/1001 must come back without rounding.
    EXPECT_EQ(back.videoStreams[0].frameRate, info.videoStreams[0].frameRate);
    EXPECT_EQ(back.videoStreams[0].width, 720);
    ASSERT_EQ(back.audioStreams.size(), 1u);
    EXPECT_EQ(back.audioStreams[0].sampleRate, 48000);
    EXPECT_EQ(back.audioStreams[0].bitRate, 1536000);
    ASSERT_EQ(back.dataStreams.size(), 1u);
    EXPECT_EQ(back.dataStreams[0].bitRate, 7);
}

TEST(ProbeRecordText, CutShortOrForeignTextIsNoRecord)
{
    _QVOFileInfo info;
    info.audioStreams.push_back({"ifo_a", 2, 0, 48000});
    const std::string text = mvx::ProbeRecordToText(false, info);
    // Preset to true, so only the read can make it false.
    bool opened = true;
    _QVOFileInfo back;
    ASSERT_TRUE(mvx::ProbeRecordFromText(text, opened, back));
    EXPECT_FALSE(opened);
    // Each of these must be refused: the record missing its last four bytes, foreign text, empty
    // text, a malformed video line, and a header with another number.
    for (const std::string& bad : {text.substr(0, text.size() - 4), std::string("hello\n"), std::string(),
                                   std::string("probe 1\nvideo x\nend\n"), std::string("probe 7\nend\n")}) {
        _QVOFileInfo none;
        EXPECT_FALSE(mvx::ProbeRecordFromText(bad, opened, none)) << bad;
        // A refused text adds no streams to the record.
        EXPECT_TRUE(none.audioStreams.empty());
    }
}

} // namespace
