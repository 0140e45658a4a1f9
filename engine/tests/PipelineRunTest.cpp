// A conversion's threads, run in this process so that what they leave
// behind can be counted: a failure on any thread (one chain's encoder, the
// target's disk) ends the whole run with that failure's error while the
// other chain is busy, and every thread is gone afterwards (ours and the
// codecs').
#include "engine/AudioChainBuilder.h"
#include "engine/CodecSetup.h"
#include "engine/FormatCatalog.h"
#include "engine/InputFile.h"
#include "engine/OutputSink.h"
#include "engine/PictureFormatter.h"
#include "engine/PipelineRun.h"
#include "engine/SampleFormatter.h"
#include "engine/VideoChainBuilder.h"
#include "engine/tests/EngineFixtures.h"
#include "medialib/FormatRegistry.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <deque>
#include <unistd.h>

using namespace mvx::engine;
using namespace mvx::test;

namespace {

// Makes the 20 s, 320x240 MP4 fixture only on the first call, because the function-local static
// runs its lambda once per process. Every later call returns the same path. The path is empty when
// generation failed, and the test asserts against that before using it.
std::string LongInput()
{
    static const std::string path = [] {
        const std::string p = ScratchDir() + "/lanes.mp4";
        return MakeFixture("mp4", p, {"-t", "20", "-s", "320x240"}) ? p : std::string();
    }();
    return path;
}


// An encoder that takes `goodFrames` frames (one small packet each) and
// then fails, as an encoder meeting something it cannot code would.
class FailingEncoder : public FrameEncoder {
public:
    // goodFrames is how many frames Send accepts before it starts failing. frameSize is handed
    // back unchanged by FrameSize.
    FailingEncoder(AVMediaType type, AVRational timeBase, int frameSize, int goodFrames)
        : m_type(type), m_timeBase(timeBase), m_frameSize(frameSize), m_goodFrames(goodFrames) {}

    // A null frame starts the drain and is accepted. m_taken counts every call that carries a
    // frame, failing ones included. With goodFrames 40, calls 1 to 40 queue their pts, and call 41
    // and each one after it return EIO.
    int Send(const AVFrame* frame) override
    {
        if (!frame) {
            m_draining = true;
            return 0;
        }
        if (m_taken++ >= m_goodFrames)
            return AVERROR(EIO);
        m_pending.push_back(frame->pts);
        return 0;
    }
    // Returns one 16-byte key packet for each accepted frame, in arrival order, with pts and dts
    // both set to that frame's pts. With nothing queued it returns EAGAIN before the drain and EOF
    // after it.
    int Receive(AVPacket* packet) override
    {
        if (m_pending.empty())
            return m_draining ? AVERROR_EOF : AVERROR(EAGAIN);
        if (av_new_packet(packet, 16) < 0)
            return AVERROR(ENOMEM);
        packet->pts = packet->dts = m_pending.front();
        packet->flags |= AV_PKT_FLAG_KEY;
        m_pending.pop_front();
        return 0;
    }
    AVRational TimeBase() const override { return m_timeBase; }
    // Fixed parameters, so the output sink can add a stream for this encoder: raw 320x240 video,
    // or 16-bit PCM sound at 44.1 kHz with the default two-channel layout.
    int FillParameters(AVCodecParameters* par) const override
    {
        par->codec_type = m_type;
        if (m_type == AVMEDIA_TYPE_VIDEO) {
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->width = 320;
            par->height = 240;
        } else {
            par->codec_id = AV_CODEC_ID_PCM_S16LE;
            par->sample_rate = 44100;
            av_channel_layout_default(&par->ch_layout, 2);
        }
        return 0;
    }
    int FrameSize() const override { return m_frameSize; }

private:
    AVMediaType m_type;
    AVRational m_timeBase;
    int m_frameSize;
    int m_goodFrames;
    // Incremented even when Send refuses the frame, so the count never falls back under
    // goodFrames.
    int m_taken = 0;
    bool m_draining = false;
    // Timestamps of accepted frames not yet handed out by Receive.
    std::deque<int64_t> m_pending;
};

// The input's streams with their real chains, or with a failing encoder in
// the one named.
struct Lanes {
    // SetUpLanes points a ChainRequest at settings, format and input, so these members are filled
    // in place inside one Lanes.
    Settings settings;
    OutputFormat format;
    InputFile input;
    StreamParts video, audio;
};

// Opens the stream's decoder and converts its pictures to YUV420P at the decoder's size, in the
// stream's time base. They then go into an encoder that fails on its 41st frame. If the decoder
// cannot be opened, it returns empty parts with error set.
StreamParts FailingPictures(const ChainRequest& rq, std::string& error)
{
    const AVStream* st = rq.input->streams[rq.streamIndex];
    CodecContextPtr decoder = CodecSetup::OpenDecoder(st, 0, {}, error);
    if (!decoder)
        return {};
    const StreamChain::Timing timing = StreamChain::TimingFor(*rq.settings, rq.input, st, st->time_base);
    StreamParts parts;
    parts.chain = std::make_unique<StreamChain>(
        AVMEDIA_TYPE_VIDEO,
        std::make_unique<PictureFormatter>(decoder->width, decoder->height, AV_PIX_FMT_YUV420P, st->time_base),
        std::make_unique<FailingEncoder>(AVMEDIA_TYPE_VIDEO, AVRational{1, 25}, 0, 40), timing, -1);
    parts.decoder = std::make_unique<StreamDecoder>(std::move(decoder), timing);
    return parts;
}

// Resamples to 44.1 kHz stereo 16-bit in frames of 1024, the same size the failing encoder
// reports. The encoder then refuses its 61st frame, after 60 × 1024 = 61440 samples, about 1.39 s
// of sound.
StreamParts FailingSound(const ChainRequest& rq, std::string& error)
{
    const AVStream* st = rq.input->streams[rq.streamIndex];
    CodecContextPtr decoder = CodecSetup::OpenDecoder(st, 0, {}, error);
    if (!decoder)
        return {};
    auto filters = std::make_unique<SampleFormatter>(44100, 2, AV_SAMPLE_FMT_S16, 1024);
    if (!filters->Open(decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, error))
        return {};
    // Sound timing is counted in the decoder's samples (1/sample_rate), not in the stream's time
    // base as the pictures are.
    const StreamChain::Timing timing =
        StreamChain::TimingFor(*rq.settings, rq.input, st, AVRational{1, decoder->sample_rate});
    StreamParts parts;
    parts.chain = std::make_unique<StreamChain>(
        AVMEDIA_TYPE_AUDIO, std::move(filters),
        std::make_unique<FailingEncoder>(AVMEDIA_TYPE_AUDIO, AVRational{1, 44100}, 1024, 60), timing, -1);
    parts.decoder = std::make_unique<StreamDecoder>(std::move(decoder), timing);
    return parts;
}

enum class Fails { Nothing, Pictures, Sound };

// Formats are registered before the target format is resolved and the input is opened.
bool SetUpLanes(Lanes& l, const std::string& target, Fails fails, std::string& error)
{
    mvx::av_register_all();
    l.settings.input = LongInput();
    l.settings.target = target;
    // An empty target still needs a format, so the name "x.avi" stands in for it.
    if (!FormatCatalog::Resolve("", target.empty() ? "x.avi" : target, l.format) ||
        !l.input.Open(l.settings.input, error))
        return false;
    ChainRequest rq;
    rq.settings = &l.settings;
    rq.format = &l.format;
    rq.input = l.input.Context();
    rq.streamIndex = l.input.VideoStream();
    l.video = fails == Fails::Pictures ? FailingPictures(rq, error) : VideoChainBuilder::Build(rq, error);
    // The same request serves both chains; only the stream index changes.
    rq.streamIndex = l.input.AudioStream();
    l.audio = fails == Fails::Sound ? FailingSound(rq, error) : AudioChainBuilder::Build(rq, error);
    // True only when both chains were built; error holds the reason otherwise.
    return l.video && l.audio;
}

// Runs the lanes into `target` (empty: encoded, written nowhere); false
// with the run's error.
bool RunLanes(Lanes& l, const std::string& target, std::string& error)
{
    std::unique_ptr<OutputSink> output = OutputSink::Make(l.format, target, error);
    if (!output)
        return false;
    std::vector<PipelineRun::Lane> lanes;
    // Pairs each lane's parts with its input stream index, so the video lane comes first and the
    // audio lane second.
    for (auto [parts, stream] : {std::pair{&l.video, l.input.VideoStream()},
                                 std::pair{&l.audio, l.input.AudioStream()}}) {
        const int out = output->AddStream(parts->chain->Encoder(), error);
        if (out < 0)
            return false;
        // The lane holds raw pointers to the decoder and chain that Lanes owns, so Lanes must
        // outlive the run.
        lanes.push_back({stream, out, parts->decoder.get(), parts->chain.get()});
    }
    if (!output->WriteHeader({}, error))
        return false;
    // Both callbacks are stubs: one always returns 0.0, the other does nothing.
    PipelineRun run(l.input, *output, l.settings, lanes, {[] { return 0.0; }, [] {}});
    // Because of the short-circuit, Finish is called only after a successful run; a failed run
    // returns its own error.
    return run.Run(error) && output->Finish(error);
}

TEST(PipelineRun, EndsWithItsOutcomeOnEveryPathAndLeavesNoThread)
{
    ASSERT_FALSE(LongInput().empty());
    const std::string full = ScratchDir() + "/full.avi";
    // Writes through this link to /dev/full fail for lack of space, which gives the "Disk full"
    // case.
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    const struct {
        const char* name;
        Fails fails;
        std::string target;
        const char* says;  // null: converts the whole input
    } cases[] = {
        {"healthy chains", Fails::Nothing, "", nullptr},
        {"a picture encoder that fails", Fails::Pictures, "", "Encoding failed"},
        {"a sound encoder that fails", Fails::Sound, "", "Encoding failed"},
        {"a full disk", Fails::Nothing, full, "Disk full"},
    };
    // The baseline that every case must come back to once its run is torn down.
    const int before = ThreadCountAfterAThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        {
            // The inner scope destroys Lanes, with its decoders and chains, before the thread
            // count is taken.
            Lanes lanes;
            ASSERT_TRUE(SetUpLanes(lanes, c.target, c.fails, error)) << error;
            const bool ok = RunLanes(lanes, c.target, error);
            if (!c.says) {
                ASSERT_TRUE(ok) << error;
                EXPECT_NEAR(lanes.video.chain->SecondsDone(), 20.0, 0.05);
                EXPECT_NEAR(lanes.audio.chain->SecondsDone(), 20.0, 0.05);
                // 500 frames in 20 s is 25 pictures a second.
                EXPECT_NEAR(lanes.video.chain->FramesEncoded(), 500, 1);
            } else {
                EXPECT_FALSE(ok);
                EXPECT_NE(error.find(c.says), std::string::npos) << error;
                // The other chain was under way, not finished.
                const StreamChain& other = c.fails == Fails::Sound ? *lanes.video.chain : *lanes.audio.chain;
                // Well under the input's 20 s, so the other chain was stopped mid-run rather than
                // allowed to finish.
                EXPECT_LT(other.SecondsDone(), 15.0);
            }
        }
        EXPECT_EQ(SettledThreadCount(before), before);
    }
}

} // namespace
