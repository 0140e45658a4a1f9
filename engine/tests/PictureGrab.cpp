/*
 * Decodes a file's best video stream to find the picture shown at a given time and converts it, at
 * its own size, to packed planar YUV 4:2:0. A Picture whose width and height stay 0 means no
 * picture was found. Content then finds the box of rows and columns that are not near black, so
 * tests can measure letterboxing and pillarboxing.
 */
#include "engine/tests/PictureGrab.h"

#include "engine/FfmpegPtr.h"

#include <memory>

extern "C" {
#include <libswscale/swscale.h>
}

namespace mvx::test {

namespace {

using engine::CodecContextPtr;
using engine::InputContextPtr;

// Deleter that lets unique_ptr free the scaler on every return path.
struct ScalerFree { void operator()(SwsContext* s) const { sws_freeContext(s); } };

// Bars are black (luma 16); the test pattern's rows and columns average far above.
constexpr int kBarLuma = 40;

// Uses point sampling at the same size, so pixels are only reformatted and not blended. Each plane
// is tightly packed with its stride equal to its width, and the chroma planes are width/2 by
// height/2, rounded down, which matches the layout that Luma and ChromaU index.
Picture Convert(const AVFrame* f)
{
    Picture p;
    std::unique_ptr<SwsContext, ScalerFree> sws(sws_getContext(f->width, f->height,
        static_cast<AVPixelFormat>(f->format), f->width, f->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
        nullptr, nullptr));
    // If no scaler exists for this pixel format, the Picture returned has a width of 0, so Valid()
    // is false.
    if (!sws)
        return p;
    p.width = f->width;
    p.height = f->height;
    p.y.resize(static_cast<size_t>(p.width) * p.height);
    p.u.resize(static_cast<size_t>(p.width / 2) * (p.height / 2));
    p.v.resize(p.u.size());
    uint8_t* planes[3] = {p.y.data(), p.u.data(), p.v.data()};
    const int strides[3] = {p.width, p.width / 2, p.width / 2};
    sws_scale(sws.get(), f->data, f->linesize, 0, f->height, planes, strides);
    return p;
}

} // namespace

Box Picture::Content() const
{
    // A row counts as lit when its mean luma over the middle half of the columns exceeds kBarLuma.
    // For example, at a width of 320 the loop sums x from 80 to 239, which is 160 samples, and
    // divides by 320/2, which is also 160.
    const auto rowLit = [this](int yy) {
        long sum = 0;
        for (int x = width / 4; x < width * 3 / 4; ++x)
            sum += Luma(x, yy);
        return sum / (width / 2) > kBarLuma;
    };
    const auto columnLit = [this](int x) {
        long sum = 0;
        for (int yy = height / 4; yy < height * 3 / 4; ++yy)
            sum += Luma(x, yy);
        return sum / (height / 2) > kBarLuma;
    };
    // Each edge moves inward past unlit lines but never crosses the opposite edge. An all-black
    // picture therefore ends with a box one row high and one column wide, not an empty box.
    Box b;
    int top = 0, bottom = height - 1, left = 0, right = width - 1;
    while (top < bottom && !rowLit(top)) ++top;
    while (bottom > top && !rowLit(bottom)) --bottom;
    while (left < right && !columnLit(left)) ++left;
    while (right > left && !columnLit(right)) --right;
    b.x = left;
    b.y = top;
    b.width = right - left + 1;
    b.height = bottom - top + 1;
    return b;
}

Picture GrabPicture(const std::string& path, double seconds)
{
    AVFormatContext* raw = nullptr;
    // Each failure before any frame is decoded returns a default Picture, which is invalid.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return {};
    InputContextPtr in(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return {};
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return {};
    const AVStream* st = raw->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return {};
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(dec.get(), st->codecpar);
    // Gives the decoder the stream's time base, so frame timestamps are in the units that
    // st->time_base converts below.
    dec->pkt_timebase = st->time_base;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return {};
    // The container's start time is in AV_TIME_BASE units. It becomes seconds here so that
    // `seconds` counts from the file's first timestamp and not from zero.
    const double origin = raw->start_time != AV_NOPTS_VALUE ? raw->start_time / double(AV_TIME_BASE) : 0;
    engine::PacketPtr pkt = engine::MakePacket();
    engine::FramePtr frame = engine::MakeFrame();
    Picture kept;
    bool done = false;
    // For each decoded frame, the frame is kept if it starts no later than `seconds` plus 1 ms, or
    // if nothing has been kept yet. The first frame after `seconds` stops the search. For example,
    // with `seconds` at 0.5 and 25 fps, the frame at 0.48 is kept, and the frame at 0.52 sets done
    // without replacing it. Frames without a timestamp count as time 0.
    const auto drain = [&] {
        while (!done && avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
            const int64_t ts = frame->best_effort_timestamp;
            const double t = ts == AV_NOPTS_VALUE ? 0 : ts * av_q2d(st->time_base) - origin;
            if (t <= seconds + 1e-3 || !kept.Valid())
                kept = Convert(frame.get());
            done = t > seconds;
            av_frame_unref(frame.get());
        }
    };
    while (!done && av_read_frame(raw, pkt.get()) >= 0) {
        if (pkt->stream_index == index && avcodec_send_packet(dec.get(), pkt.get()) >= 0)
            drain();
        // Every packet is unreferenced, including those from other streams, so the packet can be
        // reused on the next read.
        av_packet_unref(pkt.get());
    }
    // Once input runs out without passing `seconds`, a null packet flushes the frames the decoder
    // still holds. The last of these may be the one wanted.
    if (!done && avcodec_send_packet(dec.get(), nullptr) >= 0)
        drain();
    return kept;
}

} // namespace mvx::test
