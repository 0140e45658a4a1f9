/*
 * Passes each pushed picture on in one fixed size and format. A picture that already matches is
 * referenced; any other is converted through a cached swscale context. m_ready holds one picture
 * at a time: Push fills it, Pull empties it. A null push closes the formatter, and Pull then
 * reports end of file once the last picture is taken.
 */
#include "engine/PictureFormatter.h"

namespace mvx::engine {

PictureFormatter::PictureFormatter(int width, int height, AVPixelFormat format, AVRational timeBase)
    : m_width(width), m_height(height), m_format(format), m_timeBase(timeBase)
{
}

int PictureFormatter::Push(AVFrame* frame)
{
    if (!frame)
        return Close(AV_NOPTS_VALUE);
    if (m_closed)
        return AVERROR_EOF;
    if (m_ready->buf[0])
        return AVERROR(EAGAIN);  // the previous picture has not been pulled
    if (frame->width == m_width && frame->height == m_height && frame->format == m_format)
        return av_frame_ref(m_ready.get(), frame);
    return Convert(frame);
}

int PictureFormatter::Convert(const AVFrame* frame)
{
    // Ownership passes into sws_getCachedContext, which reuses the context while the input's size
    // and format stay the same and replaces it when they change.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), m_width, m_height, m_format,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return AVERROR(EINVAL);
    AVFrame* out = m_ready.get();
    out->width = m_width;
    out->height = m_height;
    out->format = m_format;
    int rc = av_frame_get_buffer(out, 0);
    if (rc >= 0)
        rc = av_frame_copy_props(out, frame);
    if (rc >= 0)
        rc = sws_scale_frame(m_scaler.get(), out, frame);
    if (rc < 0)
        av_frame_unref(out);
    return rc < 0 ? rc : 0;
}

int PictureFormatter::Close(int64_t)
{
    m_closed = true;
    return 0;
}

int PictureFormatter::Pull(AVFrame* frame)
{
    if (m_ready->buf[0]) {
        av_frame_move_ref(frame, m_ready.get());
        return 0;
    }
    return m_closed ? AVERROR_EOF : AVERROR(EAGAIN);
}

} // namespace mvx::engine
