// Test helper: a YUV 4:2:0 picture of one colour.
#pragma once

#include "player/Picture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mvx::player::test {

// Fills luma rows with y and both chroma planes with u and v. Chroma is half size rounded up, so a
// 5x3 picture gets 3x2 chroma.
inline FramePtr SolidPicture(int w, int h, uint8_t y, uint8_t u, uint8_t v)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    // Rows are addressed by linesize because av_frame_get_buffer may pad each row.
    for (int row = 0; row < h; row++)
        memset(f->data[0] + row * f->linesize[0], y, w);
    for (int row = 0; row < (h + 1) / 2; row++) {
        memset(f->data[1] + row * f->linesize[1], u, (w + 1) / 2);
        memset(f->data[2] + row * f->linesize[2], v, (w + 1) / 2);
    }
    return f;
}

} // namespace mvx::player::test
