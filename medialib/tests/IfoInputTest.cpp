#include "medialib/Decoder.h"
#include "medialib/DiscAccessLibrary.h"
#include "medialib/IfoInput.h"
#include "medialib/IfoParts.h"
#include "medialib/IfoTiming.h"
#include "medialib/MediaErrors.h"
#include "medialib/MediaOpen.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/PatternIndex.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <libavcodec/avcodec.h>
}

namespace mvx {
namespace {

namespace fs = std::filesystem;

// Seconds of the first chain's cells: the 4-second clip cut at 1 s and 2.5 s.
constexpr double kClipSeconds = 4.0;
constexpr double kFrame = 0.04;

struct PacketPtr {
    AVPacket* p = av_packet_alloc();
    ~PacketPtr() { av_packet_free(&p); }
};

class IfoInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir;
        ASSERT_TRUE(test::MakeDvdTitleSet(s_dir->Path(), s_set));
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override { DiscAccessLibrary::SetFolder(test::BundleExecutableDir()); }

    static int Open(InputContextPtr& ic, const std::string& path, FormatParameters* params = nullptr)
    {
        return av_open_input_file(ic, path, nullptr, 0, params);
    }

    // A copy of the title set's folder under `name`, for tests that change it.
    static std::string CopySet(const std::string& name)
    {
        const std::string to = *s_dir / name;
        fs::remove_all(to);
        fs::copy(s_set.folder, to, fs::copy_options::recursive);
        return to;
    }

    static test::TempDir* s_dir;
    static test::DvdTitleSet s_set;
};

test::TempDir* IfoInputTest::s_dir = nullptr;
test::DvdTitleSet IfoInputTest::s_set;

TEST_F(IfoInputTest, TitleSetOpensWithItsStreamsAndChainDuration)
{
    FormatParameters params;
    std::strcpy(params.ifo_ac3_filename, "/some/where");
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.ifo, &params), 0);
    EXPECT_STREQ(ic->iformat->name, "ifo");
    // The back-end path is taken out of the caller's parameters.
    EXPECT_EQ(params.ifo_ac3_filename[0], '\0');
    ASSERT_EQ(ic->nb_streams, 2u);
    const AVStream* v = ic->streams[0];
    const AVStream* a = ic->streams[1];
    EXPECT_EQ(v->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(v->codecpar->codec_id, kIfoVideoCodec);
    EXPECT_EQ(v->codecpar->width, 720);
    EXPECT_EQ(v->codecpar->height, 576);
    // The title set is shown at 4:3: PAL's pixels are 16:15.
    EXPECT_EQ(v->sample_aspect_ratio.num, 16);
    EXPECT_EQ(v->sample_aspect_ratio.den, 15);
    EXPECT_EQ(v->avg_frame_rate.num, 24000);   // index 0
    EXPECT_EQ(v->avg_frame_rate.den, 1001);
    EXPECT_EQ(a->codecpar->codec_id, kIfoAudioCodec);
    EXPECT_EQ(a->codecpar->sample_rate, 44100);
    EXPECT_EQ(a->codecpar->ch_layout.nb_channels, 2);
    EXPECT_EQ(a->codecpar->bit_rate, 8 * 44100);
    EXPECT_EQ(v->duration, ic->duration);
    EXPECT_NEAR(ic->duration / 1e6, kClipSeconds, 0.1);
    EXPECT_STREQ(FindDecoderName(kIfoVideoCodec), "ifo_v");
    EXPECT_STREQ(FindDecoderName(kIfoAudioCodec), "ifo_a");
}

TEST_F(IfoInputTest, ReadingPlaysTheChainToItsEnd)
{
    FormatParameters params;
    params.ifo_out_frame_rate = 2;   // 25 fps
    params.ifo_downsampling = 4;     // the title set's 48 kHz
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.ifo, &params), 0);
    EXPECT_EQ(ic->streams[1]->codecpar->sample_rate, 48000);
    EXPECT_EQ(ic->streams[1]->codecpar->bit_rate, 384000);
    PacketPtr pkt;
    int pictures = 0;
    int64_t samples = 0, videoEnd = 0, audioEnd = 0, lastVideoPts = -1;
    int rc = 0;
    while ((rc = av_read_frame(ic.get(), pkt.p)) >= 0) {
        if (pkt.p->stream_index == 0) {
            EXPECT_EQ(pkt.p->size, 720 * 576 * 3 / 2);
            EXPECT_EQ(pkt.p->duration, 40000);
            EXPECT_GT(pkt.p->pts, lastVideoPts);
            lastVideoPts = pkt.p->pts;
            videoEnd = pkt.p->pts + pkt.p->duration;
            ++pictures;
        } else {
            samples += pkt.p->size / 4;
            audioEnd = pkt.p->pts + pkt.p->duration;
        }
        av_packet_unref(pkt.p);
    }
    EXPECT_EQ(rc, AVERROR_EOF);
    const double seconds = ic->duration / 1e6;
    EXPECT_NEAR(videoEnd / 1e6, seconds, kFrame + 0.001);
    EXPECT_NEAR(audioEnd / 1e6, videoEnd / 1e6, 0.001);
    EXPECT_NEAR(double(samples), videoEnd / 1e6 * 48000, 48.0);
    EXPECT_NEAR(pictures, kClipSeconds * 25, 1);
}

TEST_F(IfoInputTest, SoundThatStartsLateStaysInStep)
{
    // Two seconds of picture without sound, then the clip with its tone:
    // silence fills the gap and the tone starts where its cell starts.
    FormatParameters params;
    params.ifo_out_frame_rate = 2;
    params.ifo_downsampling = 4;
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.lateSoundIfo, &params), 0);
    EXPECT_NEAR(ic->duration / 1e6, 6.0, 0.15);
    PacketPtr pkt;
    int64_t firstSound = -1, samples = 0, videoEnd = 0;
    while (av_read_frame(ic.get(), pkt.p) >= 0) {
        if (pkt.p->stream_index == 0) {
            videoEnd = pkt.p->pts + pkt.p->duration;
        } else {
            const auto* s = reinterpret_cast<const int16_t*>(pkt.p->data);
            for (int k = 0; k < pkt.p->size / 2 && firstSound < 0; ++k)
                if (std::abs(s[k]) > 1000)
                    firstSound = pkt.p->pts + int64_t(k / 2) * 1000000 / 48000;
            samples += pkt.p->size / 4;
        }
        av_packet_unref(pkt.p);
    }
    EXPECT_NEAR(firstSound / 1e6, 2.0, 0.1);
    EXPECT_NEAR(double(samples) / 48000, videoEnd / 1e6, 0.001);
    EXPECT_NEAR(videoEnd / 1e6, 6.0, 0.15);
}

TEST_F(IfoInputTest, OutputFrameRateIndex)
{
    struct Case { int index; int num, den; int64_t duration; };
    const Case cases[] = {{3, 30000, 1001, 33366}, {7, 25000, 1001, 40040}, {-1, 25000, 1001, 40040}};
    for (const Case& c : cases) {
        FormatParameters params;
        params.ifo_out_frame_rate = c.index;
        InputContextPtr ic;
        ASSERT_EQ(Open(ic, s_set.ifo, &params), 0) << c.index;
        EXPECT_EQ(ic->streams[0]->avg_frame_rate.num, c.num) << c.index;
        EXPECT_EQ(ic->streams[0]->avg_frame_rate.den, c.den) << c.index;
        PacketPtr pkt;
        int64_t expectedPts = 0;
        for (int pictures = 0; pictures < 3;) {
            ASSERT_GE(av_read_frame(ic.get(), pkt.p), 0);
            if (pkt.p->stream_index == 0) {
                EXPECT_EQ(pkt.p->pts, expectedPts) << c.index;
                EXPECT_EQ(pkt.p->duration, c.duration) << c.index;
                expectedPts += c.duration;
                ++pictures;
            }
            av_packet_unref(pkt.p);
        }
    }
}

TEST_F(IfoInputTest, SecondChainIsChosenByIndex)
{
    FormatParameters params;
    params.ifo_pgc = 1;
    params.ifo_downsampling = 2;
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.ifo, &params), 0);
    EXPECT_NEAR(ic->duration / 1e6, 2.0, 0.1);
    EXPECT_EQ(GetContextIfoPgc(ic.get()), 1);
    // Its MPEG sound plays too: the first second has sound that is not silent.
    PacketPtr pkt;
    bool heard = false;
    for (int i = 0; i < 100 && !heard && av_read_frame(ic.get(), pkt.p) >= 0; ++i) {
        if (pkt.p->stream_index == 1) {
            const auto* s = reinterpret_cast<const int16_t*>(pkt.p->data);
            for (int k = 0; k < pkt.p->size / 2 && !heard; ++k)
                heard = std::abs(s[k]) > 1000;
        }
        av_packet_unref(pkt.p);
    }
    EXPECT_TRUE(heard);
    ic.reset();
    // A chain the title set does not have.
    params = FormatParameters{};
    params.ifo_pgc = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open(ic, s_set.ifo, &params), kMediaErrUnknown);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
}

TEST_F(IfoInputTest, SeekingByTime)
{
    InputContextPtr ic;
    FormatParameters params;
    params.ifo_out_frame_rate = 2;
    ASSERT_EQ(Open(ic, s_set.ifo, &params), 0);
    const double total = ic->duration / 1e6;
    PacketPtr pkt;
    auto nextVideoPts = [&]() -> int64_t {
        for (;;) {
            if (av_read_frame(ic.get(), pkt.p) < 0)
                return -1;
            const bool video = pkt.p->stream_index == 0;
            const int64_t pts = pkt.p->pts;
            av_packet_unref(pkt.p);
            if (video)
                return pts;
        }
    };
    // The sum of the first two cells starts the third, at its first sector.
    const DAH_PGC_INFO* info = *DiscAccessLibrary::Get()->pgcInfo;
    ASSERT_TRUE(info);
    ASSERT_EQ(info->pgcs[0].cell_count, 3);
    const DAH_CELL* cells = info->pgcs[0].cells;
    const double boundary = cells[0].duration + cells[1].duration;
    int32_t sector = -1;
    ASSERT_TRUE(DvdSectorForTime(info, 0, boundary, sector));
    EXPECT_EQ(sector, cells[2].first_sector);
    ASSERT_GE(av_seek_frame(ic.get(), -1, static_cast<int64_t>(boundary * 1e6), 0), 0);
    EXPECT_EQ(ifo_get_cur_time(), static_cast<int64_t>(boundary * 1000));
    EXPECT_NEAR(nextVideoPts() / 1e6, boundary, 0.001);

    // At or past the end nothing moves, and the seek says so.
    const int64_t before = nextVideoPts();
    for (double at : {total, total + 5.0}) {
        EXPECT_LT(av_seek_frame(ic.get(), -1, static_cast<int64_t>(at * 1e6), 0), 0) << at;
    }
    EXPECT_EQ(nextVideoPts(), before + 40000);
}

TEST_F(IfoInputTest, SeekShowsThePictureAtTheAskedTime)
{
    // A seek seldom lands on the start of a group of pictures: restarting
    // the decoder there showed a picture from the next group first, or
    // nothing at all near the chain's end. After a seek to a time in each
    // of the three cells, and to 0.1 s before the end, the pictures are
    // those that play from that time on.
    InputContextPtr ic;
    FormatParameters params;
    params.ifo_out_frame_rate = 2;
    ASSERT_EQ(Open(ic, s_set.ifo, &params), 0);
    PacketPtr pkt;
    // The picture numbers read from the start, one per 40 ms.
    auto pictures = [&] {
        std::vector<int> shown;
        while (av_read_frame(ic.get(), pkt.p) >= 0) {
            if (pkt.p->stream_index == 0)
                shown.push_back(test::PatternPictureIndex(pkt.p->data, 720, 576, 720, 720, 576));
            av_packet_unref(pkt.p);
        }
        return shown;
    };
    const std::vector<int> played = pictures();
    ASSERT_NEAR(played.size(), 100u, 1);
    for (const double at : {0.52, 1.30, 2.74, 3.62, played.size() * kFrame - 0.1}) {
        SCOPED_TRACE(at);
        ASSERT_GE(av_seek_frame(ic.get(), -1, static_cast<int64_t>(at * 1e6), 0), 0);
        ASSERT_EQ(av_read_frame(ic.get(), pkt.p), 0);
        EXPECT_NEAR(pkt.p->pts / 1e6, at, 0.01);
        av_packet_unref(pkt.p);
        ASSERT_GE(av_seek_frame(ic.get(), -1, static_cast<int64_t>(at * 1e6), 0), 0);
        const std::vector<int> shown = pictures();
        const size_t first = static_cast<size_t>(std::lround(at / kFrame));
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown.size(), played.size() - first, 1);
        // Within a picture of the due one, and on in step from there. The
        // index is the moving square's place, which two pictures next to
        // each other may share: the due picture itself is taken first.
        size_t from = first;
        if (first >= played.size() || played[first] != shown[0]) {
            for (size_t near = first > 0 ? first - 1 : 0; near <= first + 1 && near < played.size(); ++near) {
                if (played[near] == shown[0])
                    from = near;
            }
        }
        const std::vector<int> due(played.begin() + std::min(from, played.size()), played.end());
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + std::min(shown.size(), due.size())),
                  std::vector<int>(due.begin(), due.begin() + std::min(shown.size(), due.size())));
    }
}

TEST_F(IfoInputTest, ChainTableMatchesTheIfoFile)
{
    // The back end's chain table, read through its structures in this
    // 64-bit process, against libdvdread's own reading of the IFO file.
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.ifo), 0);
    const DAH_PGC_INFO* info = *DiscAccessLibrary::Get()->pgcInfo;
    ASSERT_TRUE(info);
    dvd_reader_t* dvd = DVDOpen(s_set.folder.c_str());
    ASSERT_TRUE(dvd);
    ifo_handle_t* ifo = ifoOpen(dvd, 1);
    ASSERT_TRUE(ifo && ifo->vts_pgcit);
    ASSERT_EQ(info->pgc_count, 2);
    ASSERT_EQ(info->pgc_count, ifo->vts_pgcit->nr_of_pgci_srp);
    EXPECT_EQ(info->pgcs[0].cell_count, 3);
    EXPECT_EQ(info->pgcs[1].cell_count, 1);
    for (int p = 0; p < info->pgc_count; ++p) {
        const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[p].pgc;
        ASSERT_EQ(info->pgcs[p].cell_count, pgc->nr_of_cells);
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            const DAH_CELL& cell = info->pgcs[p].cells[c];
            EXPECT_EQ(cell.first_sector, int32_t(pgc->cell_playback[c].first_sector));
            EXPECT_EQ(cell.last_sector, int32_t(pgc->cell_playback[c].last_sector));
            EXPECT_GT(cell.duration, 0.4);
        }
    }
    // The second chain's clip follows the first one's in the VOB file.
    EXPECT_GT(info->pgcs[1].cells[0].first_sector, info->pgcs[0].cells[2].last_sector);
    ifoClose(ifo);
    DVDClose(dvd);
}

TEST(IfoTiming, SectorForTime)
{
    // Cells of 1 s (sectors 0-100), 0 s (101-110), 2 s (111-310), and a chain
    // without cells.
    DAH_CELL cells[3] = {{0, 100, {}, 1.0}, {101, 110, {}, 0.0}, {111, 310, {}, 2.0}};
    DAH_PGC pgcs[2] = {{1, 3, cells}, {2, 0, nullptr}};
    const DAH_PGC_INFO info{2, pgcs};
    struct Case { int pgc; double t; bool found; int32_t sector; };
    const Case cases[] = {
        {0, 0.0, true, 0},      {0, 0.5, true, 50},  {0, 1.0, true, 111},  // the empty cell is passed by
        {0, 2.0, true, 210},    {0, 3.0, false, 0},  {0, 9.0, false, 0},
        {0, -1.0, true, 0},     {1, 0.0, false, 0},  {7, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t sector = -1;
        EXPECT_EQ(DvdSectorForTime(&info, c.pgc, c.t, sector), c.found) << c.pgc << " " << c.t;
        if (c.found) {
            EXPECT_EQ(sector, c.sector) << c.t;
        }
    }
    // A first cell of no playback time and a time before the chain: no
    // division by its zero duration.
    DAH_CELL empty[2] = {{5, 9, {}, 0.0}, {10, 20, {}, 1.0}};
    DAH_PGC one{1, 2, empty};
    const DAH_PGC_INFO single{1, &one};
    int32_t sector = -1;
    EXPECT_TRUE(DvdSectorForTime(&single, 0, -0.5, sector));
    EXPECT_EQ(sector, 5);
    EXPECT_DOUBLE_EQ(DvdChainDuration(&info, 0), 3.0);
    EXPECT_DOUBLE_EQ(DvdChainDuration(&info, 1), 0.0);
}

TEST(IfoTiming, RatesAspectsAndDurations)
{
    EXPECT_EQ(DvdAudioRate(4, 48000), 48000);
    EXPECT_EQ(DvdAudioRate(2, 48000), 48000);
    EXPECT_EQ(DvdAudioRate(0, 48000), 44100);
    EXPECT_EQ(DvdAudioRate(3, 48000), 44100);
    EXPECT_EQ(DvdSampleDuration(1600, 2, 48000), 16666);
    // The pixel shape that shows each picture at its title set's 4:3 or 16:9.
    struct Aspect { int code, width, height; int num, den; };
    for (const Aspect& a : {Aspect{0, 720, 576, 0, 0}, {1, 720, 576, 16, 15}, {2, 720, 576, 64, 45},
                            {1, 720, 480, 8, 9}, {2, 720, 480, 32, 27}, {1, 352, 288, 12, 11},
                            {1, 719, 575, 2300, 2157}, {3, 720, 576, 221, 125},
                            {5, 720, 576, 0, 1}, {-2, 720, 576, 0, 1}, {1, 0, 576, 0, 1}}) {
        const AVRational sar = DvdSampleAspect(a.code, a.width, a.height);
        EXPECT_EQ(sar.num, a.num) << a.code << " " << a.width << "x" << a.height;
        EXPECT_EQ(sar.den, a.den) << a.code << " " << a.width << "x" << a.height;
    }
}

TEST(IfoParts, FoundByNameWhateverTheirCase)
{
    test::TempDir dir;
    auto touch = [&](const std::string& name) { ASSERT_TRUE(test::WriteFile(dir / name, "x")); };
    EXPECT_EQ(IfoBaseName(dir / "VTS_01_0.IFO"), dir / "VTS_01_");
    EXPECT_EQ(IfoBaseName(dir / "vts_01_0.ifo"), dir / "vts_01_");
    EXPECT_EQ(IfoBaseName(dir / ".ifo"), "");
    EXPECT_EQ(IfoBaseName("noextension"), "");

    touch("VTS_01_2.VOB");
    EXPECT_TRUE(FindIfoParts(dir / "VTS_01_").empty());  // no part 1: none
    touch("VTS_01_1.VOB");
    touch("vts_01_3.vob");
    touch("VTS_01_4.Vob");
    touch("VTS_01_6.VOB");  // behind the gap at 5
    const std::vector<std::string> parts = FindIfoParts(dir / "vts_01_");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], dir / "VTS_01_1.VOB");
    EXPECT_EQ(parts[2], dir / "vts_01_3.vob");
    EXPECT_EQ(parts[3], dir / "VTS_01_4.Vob");

    // An empty base looks in the working folder.
    test::ScopedCwd cwd(dir.Path());
    touch("1.vob");
    EXPECT_EQ(FindIfoParts(""), std::vector<std::string>{"1.vob"});
}

TEST_F(IfoInputTest, PartsAreFoundInALowerCaseCopy)
{
    const std::string folder = CopySet("lower");
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::rename(e.path(), fs::path(folder) / name);
    }
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, folder + "/vts_01_0.ifo"), 0);
    PacketPtr pkt;
    EXPECT_GE(av_read_frame(ic.get(), pkt.p), 0);
}

TEST_F(IfoInputTest, PassThroughDecodersHandOnThePackets)
{
    InputContextPtr ic;
    ASSERT_EQ(Open(ic, s_set.ifo), 0);
    std::unique_ptr<Decoder> video = OpenDecoder(ic->streams[0]->codecpar);
    std::unique_ptr<Decoder> audio = OpenDecoder(ic->streams[1]->codecpar);
    ASSERT_TRUE(video && audio);
    EXPECT_STREQ(video->Name(), "ifo_v");
    EXPECT_STREQ(audio->Name(), "ifo_a");
    PacketPtr pkt;
    AVFrame* frame = av_frame_alloc();
    bool sawPicture = false, sawSound = false;
    while ((!sawPicture || !sawSound) && av_read_frame(ic.get(), pkt.p) >= 0) {
        Decoder& dec = pkt.p->stream_index == 0 ? *video : *audio;
        ASSERT_EQ(dec.SendPacket(pkt.p), 0);
        ASSERT_EQ(dec.ReceiveFrame(frame), 0);
        if (pkt.p->stream_index == 0) {
            EXPECT_EQ(frame->format, AV_PIX_FMT_YUV420P);
            EXPECT_EQ(frame->width, 720);
            EXPECT_EQ(std::memcmp(frame->data[0] + 100 * frame->linesize[0], pkt.p->data + 100 * 720, 720), 0);
            const uint8_t* v = pkt.p->data + 720 * 576 * 5 / 4;
            EXPECT_EQ(std::memcmp(frame->data[2] + 10 * frame->linesize[2], v + 10 * 360, 360), 0);
            // A packet too short for a picture gives none.
            AVPacket* cut = av_packet_clone(pkt.p);
            cut->size -= 1;
            EXPECT_EQ(dec.SendPacket(cut), 0);
            EXPECT_EQ(dec.ReceiveFrame(frame), AVERROR(EAGAIN));
            av_packet_free(&cut);
            sawPicture = true;
        } else {
            EXPECT_EQ(frame->format, AV_SAMPLE_FMT_S16);
            EXPECT_EQ(frame->nb_samples, pkt.p->size / 4);
            EXPECT_EQ(std::memcmp(frame->data[0], pkt.p->data, size_t(pkt.p->size)), 0);
            sawSound = true;
        }
        av_frame_unref(frame);
        av_packet_unref(pkt.p);
    }
    av_frame_free(&frame);
    EXPECT_TRUE(sawPicture && sawSound);
}

TEST_F(IfoInputTest, OneTitleSetAtATime)
{
    InputContextPtr first;
    ASSERT_EQ(Open(first, s_set.ifo), 0);
    InputContextPtr second;
    EXPECT_EQ(Open(second, s_set.ifo), kMediaErrUnknown);
    EXPECT_FALSE(second);
    // The refused open leaves the first one playing.
    PacketPtr pkt;
    EXPECT_GE(av_read_frame(first.get(), pkt.p), 0);
    first.reset();
    EXPECT_EQ(ifo_get_cur_time(), 0);
    EXPECT_EQ(Open(second, s_set.ifo), 0);
}

TEST_F(IfoInputTest, TimeQueriesWhileTitleSetsOpenAndClose)
{
    std::atomic<bool> stop{false};
    std::atomic<int64_t> worst{0};
    std::thread query([&] {
        while (!stop) {
            const int64_t ms = ifo_get_cur_time();
            if (ms < 0 || ms > 10000)
                worst = ms;
        }
    });
    for (int round = 0; round < 8; ++round) {
        InputContextPtr ic;
        ASSERT_EQ(Open(ic, s_set.ifo), 0);
        PacketPtr pkt;
        for (int i = 0; i < 10 && av_read_frame(ic.get(), pkt.p) >= 0; ++i)
            av_packet_unref(pkt.p);
    }
    stop = true;
    query.join();
    EXPECT_EQ(worst.load(), 0);
}

TEST_F(IfoInputTest, BadTitleSetsGiveAClearError)
{
    // A damaged IFO file (and its backup copy, which would stand in for it).
    const std::string damaged = CopySet("damaged");
    for (const char* name : {"/VTS_01_0.IFO", "/VTS_01_0.BUP"}) {
        std::string bytes = test::ReadFile(damaged + name);
        std::fill(bytes.begin(), bytes.end(), '\x5a');
        ASSERT_TRUE(test::WriteFile(damaged + name, bytes));
    }
    // An IFO file without its VOB files.
    const std::string bare = CopySet("bare");
    fs::remove(bare + "/VTS_01_1.VOB");
    for (const std::string& ifo : {damaged + "/VTS_01_0.IFO", bare + "/VTS_01_0.IFO"}) {
        InputContextPtr ic;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Open(ic, ifo), kMediaErrUnknown) << ifo;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
        EXPECT_FALSE(ic);
    }
    // A failed start leaves nothing open: the next title set opens.
    InputContextPtr good;
    EXPECT_EQ(Open(good, s_set.ifo), 0);
}

TEST_F(IfoInputTest, DamagedTablesAreRefusedBeforeTheLibraryReadsThem)
{
    // Counts and offsets past what the tables hold, and ends inside a
    // table's own header: libdvdread follows them unchecked (200 chains made
    // it write through a null pointer, a VOBU map ending at its first byte
    // ask for nearly 2^64 bytes). The backup copy, which would be read in
    // place of a refused IFO file, has the same damage.
    using Edit = void (*)(test::TitleSetEditor&);
    const struct {
        Edit edit;
        const char* says;
    } cases[] = {
        {[](test::TitleSetEditor& e) { e.Write16(e.ChainTable(), 200); }, "more program chains than it holds"},
        {[](test::TitleSetEditor& e) { e.Write16(e.ChainTable(), 0xFFFF); }, "more program chains than it holds"},
        {[](test::TitleSetEditor& e) { e.Write32(e.ChainTable() + 12, 0x7FFFFFF0); },
         "program chain lies past its table"},
        {[](test::TitleSetEditor& e) { e.Ifo()[e.Chain(0) + 3] = 255; }, "cell list lies past its table"},
        {[](test::TitleSetEditor& e) { e.Write32(0xCC, 0x00FFFFFF); }, "past the file's end"},
        {[](test::TitleSetEditor& e) { e.Write16(size_t(e.Read32(0xC8)) * 2048, 0xFFFF); },
         "more entries than it holds"},
        {[](test::TitleSetEditor& e) { e.Write32(size_t(e.Read32(0xE4)) * 2048, 0); },
         "the table ends inside its own header (VOBU map)"},
        {[](test::TitleSetEditor& e) { e.Write32(size_t(e.Read32(0xE0)) * 2048 + 4, 6); },
         "the table ends inside its own header (cells)"},
        // libdvdread reads these without a word, but no picture can be read
        // with them: they are damage of that copy like the rest, so that a
        // sound backup copy is read in its place.
        {[](test::TitleSetEditor& e) { e.Ifo()[e.Chain(0) + 3] = 0; }, "the first program chain has no cells"},
        {[](test::TitleSetEditor& e) { e.Write16(e.Chain(0) + 0xE8, 0); }, "with cells has no cell list"},
        {[](test::TitleSetEditor& e) { e.Write16(e.Chain(0) + 0xE8, 1); }, "cell list lies inside its program chain"},
        {[](test::TitleSetEditor& e) { e.SetCellSectors(0, 0, 0xFFFFFFFF, e.CellLastSector(0, 0)); },
         "a cell ends before it starts"},
        {[](test::TitleSetEditor& e) { e.Write16(e.ChainTable(), 0); }, "the program chain table holds no chain"},
    };
    int n = 0;
    for (const auto& c : cases) {
        test::TitleSetEditor edit(CopySet("damaged" + std::to_string(n++)));
        ASSERT_TRUE(edit.Loaded());
        c.edit(edit);
        ASSERT_TRUE(edit.Save() && edit.SaveBackup(edit.Ifo()));
        InputContextPtr ic;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Open(ic, edit.IfoPath()), kMediaErrUnknown) << c.says;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("IFO file is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(ic);
    }
    // The title set's second IFO file, untouched, still opens.
    InputContextPtr good;
    EXPECT_EQ(Open(good, s_set.lateSoundIfo), 0);
}

TEST_F(IfoInputTest, CutShortVobEndsWithAnErrorBeforeTheChainsEnd)
{
    const std::string cut = CopySet("cut");
    const std::string vob = cut + "/VTS_01_1.VOB";
    fs::resize_file(vob, fs::file_size(vob) / 4);
    InputContextPtr ic;
    FormatParameters params;
    params.ifo_out_frame_rate = 2;
    ASSERT_EQ(Open(ic, cut + "/VTS_01_0.IFO", &params), 0);
    PacketPtr pkt;
    int rc = 0;
    int64_t end = 0;
    while ((rc = av_read_frame(ic.get(), pkt.p)) >= 0) {
        end = pkt.p->pts + pkt.p->duration;
        av_packet_unref(pkt.p);
    }
    EXPECT_EQ(rc, kMediaErrUnknown);
    EXPECT_LT(end, ic->duration - 1000000);
}

TEST_F(IfoInputTest, MissingBackEndIsAnErrorOfTheOpen)
{
    test::TempDir empty;
    DiscAccessLibrary::SetFolder(empty.Path());
    InputContextPtr ic;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open(ic, s_set.ifo), kMediaErrUnknown);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Load DVD libraries error"), std::string::npos) << err;
    EXPECT_FALSE(ic);
    DiscAccessLibrary::SetFolder(test::BundleExecutableDir());
    EXPECT_EQ(Open(ic, s_set.ifo), 0);
}

} // namespace
} // namespace mvx
