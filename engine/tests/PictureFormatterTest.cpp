/*
 * Checks the formatter set for 64x48 YUV 4:2:0 at 1/25 s. A picture that already matches comes out
 * sharing its buffer. Any other size or pixel format comes out converted to 64x48 YUV 4:2:0 with
 * its pts kept. Each Push yields exactly one Pull, and after Close, Pull and Push both return
 * AVERROR_EOF.
 */
#include "engine/FfmpegPtr.h"
#include "engine/PictureFormatter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
}

using mvx::engine::FramePtr;
using mvx::engine::MakeFrame;
using mvx::engine::PictureFormatter;

namespace {

// Builds a black picture of the given shape. Alignment 0 lets av_frame_get_buffer pick its own,
// and the linesizes are copied into a ptrdiff_t array because av_image_fill_black takes that type.
FramePtr Picture(int w, int h, AVPixelFormat format, int64_t pts)
{
    FramePtr f = MakeFrame();
    f->width = w;
    f->height = h;
    f->format = format;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    const ptrdiff_t lines[4] = {f->linesize[0], f->linesize[1], f->linesize[2], f->linesize[3]};
    av_image_fill_black(f->data, lines, format, AVCOL_RANGE_MPEG, w, h);
    f->pts = pts;
    return f;
}

} // namespace

TEST(PictureFormatter, PassesMatchingPicturesAndConvertsOthers)
{
    PictureFormatter formatter(64, 48, AV_PIX_FMT_YUV420P, AVRational{1, 25});
    FramePtr out = MakeFrame();
    // Nothing has been pushed yet, so the formatter has no output to give.
    EXPECT_EQ(formatter.Pull(out.get()), AVERROR(EAGAIN));

    // A picture in the encoder's shape is handed on as it is, without a copy.
    FramePtr same = Picture(64, 48, AV_PIX_FMT_YUV420P, 7);
    ASSERT_EQ(formatter.Push(same.get()), 0);
    ASSERT_EQ(formatter.Pull(out.get()), 0);
    // Equal plane pointers show the output references the input's buffer rather than a converted
    // copy.
    EXPECT_EQ(out->data[0], same->data[0]);
    EXPECT_EQ(out->pts, 7);
    av_frame_unref(out.get());
    // One pushed picture gives one output, so the queue is empty again.
    EXPECT_EQ(formatter.Pull(out.get()), AVERROR(EAGAIN));

    // Another pixel format, or a size that changed mid-stream, is converted
    // to the encoder's, keeping the picture's timestamp.
    const struct { int w, h; AVPixelFormat format; } others[] = {
        {64, 48, AV_PIX_FMT_YUV422P}, {128, 96, AV_PIX_FMT_YUV420P}, {30, 20, AV_PIX_FMT_RGB24}};
    int64_t pts = 8;
    for (const auto& o : others) {
        FramePtr in = Picture(o.w, o.h, o.format, pts);
        ASSERT_EQ(formatter.Push(in.get()), 0);
        ASSERT_EQ(formatter.Pull(out.get()), 0);
        EXPECT_EQ(out->width, 64);
        EXPECT_EQ(out->height, 48);
        EXPECT_EQ(out->format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(out->pts, pts++);
        av_frame_unref(out.get());
    }

    // Close, and the EOF checks after it, are tested only once each earlier output has been pulled
    // and unreferenced.
    ASSERT_EQ(formatter.Close(AV_NOPTS_VALUE), 0);
    EXPECT_EQ(formatter.Pull(out.get()), AVERROR_EOF);
    FramePtr late = Picture(64, 48, AV_PIX_FMT_YUV420P, 20);
    EXPECT_EQ(formatter.Push(late.get()), AVERROR_EOF);
}
