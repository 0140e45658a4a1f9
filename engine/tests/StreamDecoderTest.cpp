// Pictures decoded right after a seek into a program stream may come without
// a time (the packets between two stamped ones carry none, and nothing before
// the seek point tells the reader where they stand). Each such picture
// follows the one before it instead of being dropped, which left a frozen
// picture where the first pictures after a trimmed start belonged.
#include "engine/CodecSetup.h"
#include "engine/InputFile.h"
#include "engine/StreamChain.h"
#include "engine/StreamDecoder.h"
#include "engine/tests/EngineFixtures.h"
#include "medialib/FormatRegistry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mvx::engine;
using namespace mvx::test;

namespace {

TEST(StreamDecoder, PicturesWithoutATimeFollowThePictureBefore)
{
    mvx::av_register_all();
    InputFile input;
    std::string error;
    ASSERT_TRUE(input.Open(EngineInput("mpg"), error)) << error;
    const int video = input.VideoStream();
    ASSERT_GE(video, 0);
    const AVStream* st = input.Context()->streams[video];
    ASSERT_TRUE(input.SeekTo(1.0));

    CodecContextPtr codec = CodecSetup::OpenDecoder(st, 1, {}, error);
    ASSERT_TRUE(codec) << error;
    Settings settings;
    StreamDecoder decoder(std::move(codec), StreamChain::TimingFor(settings, input.Context(), st, st->time_base));
    std::vector<int64_t> times;
    const StreamDecoder::FrameSink sink = [&times](AVFrame* frame, int64_t) {
        times.push_back(frame->pts);
        return true;
    };

    // As the reader gives them after a seek: only the pictures that begin a
    // group (from the first on) stamped, the rest without a time.
    PacketPtr packet = MakePacket();
    int packets = 0;
    while (input.Read(packet.get()) == 0) {
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        if (packet->stream_index == video && (packets > 0 || key)) {
            ++packets;
            if (!key)
                packet->pts = packet->dts = AV_NOPTS_VALUE;
            ASSERT_TRUE(decoder.Decode(packet.get(), sink));
        }
        av_packet_unref(packet.get());
    }
    ASSERT_TRUE(decoder.Decode(nullptr, sink));

    ASSERT_GT(packets, 10);
    EXPECT_EQ(static_cast<int>(times.size()), packets);
    const int64_t frame = av_rescale_q(1, AVRational{1, 25}, st->time_base);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], frame) << "picture " << i;
}

} // namespace
