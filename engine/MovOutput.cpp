/*
 * Drives the media layer's MP4-family writer in a fixed order: AddStream for each opened encoder,
 * then WriteHeader, which applies the tags and only then creates the target, then Write for each
 * packet, then Finish. The output context m_io exists from WriteHeader until Finish closes it.
 * After each writer call, IoError looks at that context's error, so a failing disk is reported
 * with its own cause rather than the writer's generic failure.
 */
#include "engine/MovOutput.h"

#include "engine/EngineLog.h"

#include <cstdlib>
#include <ctime>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace mvx::engine {

int MovOutput::AddStream(const FrameEncoder& encoder, std::string& error)
{
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (!par || encoder.FillParameters(par) < 0) {
        // Reached also when the fill failed; avcodec_parameters_free accepts a null pointer.
        avcodec_parameters_free(&par);
        error = "Out of memory";
        return -1;
    }
    const int index = m_mux.AddStream(par, encoder.TimeBase());
    MuxContext& ctx = m_mux.Context();
    if (index >= 0) {
        ctx.streams[index].rc_buffer_size = encoder.BufferSize();
        // The context has one video and one audio bit-rate field, so a later stream of the same
        // kind overwrites an earlier one's.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO)
            ctx.video_bit_rate = static_cast<int>(par->bit_rate);
        else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
            ctx.audio_bit_rate = static_cast<int>(par->bit_rate);
    } else {
        error = "The " + ctx.format_name + " writer cannot take another stream";
    }
    avcodec_parameters_free(&par);
    return index;
}

bool MovOutput::WriteHeader(const OutputTags& tags, std::string& error)
{
    MuxContext& ctx = m_mux.Context();
    for (auto& st : ctx.streams)
        st.bitexact = tags.bitExact;
    for (const auto& [key, value] : tags.metadata) {
        // Only these keys reach the writer, and any other key is ignored. A date that does not
        // start with digits gives year 0 through atoi.
        if (key == "title") ctx.title = value;
        else if (key == "artist") ctx.author = value;
        else if (key == "copyright") ctx.copyright = value;
        else if (key == "comment") ctx.comment = value;
        else if (key == "album") ctx.album = value;
        else if (key == "genre") ctx.genre = value;
        else if (key == "date") ctx.year = std::atoi(value.c_str());
        else if (key == "creation_time") {
            int64_t us = 0;
            // av_parse_time gives microseconds and the writer keeps whole seconds, e.g. 90500000
            // becomes 90. An unparsable value leaves the timestamp as it was.
            if (av_parse_time(&us, value.c_str(), 0) >= 0)
                ctx.timestamp = us / 1000000;
        }
    }
    // Without a usable creation_time, or with one that parsed to 0, the current time is stamped.
    if (!ctx.timestamp)
        ctx.timestamp = std::time(nullptr);
    AVIOContext* io = nullptr;
    const int rc = avio_open(&io, m_path.c_str(), AVIO_FLAG_WRITE);
    m_io.reset(io);
    if (rc < 0) {
        error = "Cannot create the target " + m_path + ": " + EngineLog::AvError(rc);
        return false;
    }
    // Set as soon as the file exists, so Created() is true even when the header then fails.
    m_created = true;
    if (m_mux.WriteHeader(m_io.get()) < 0) {
        if (!IoError("write", error))
            error = "The " + ctx.format_name + " writer refused these streams (see the lines above)";
        return false;
    }
    return true;
}

bool MovOutput::IoError(const char* what, std::string& error) const
{
    if (!m_io || m_io->error >= 0)
        return false;
    error = WriteErrorText(m_io->error, what, m_path);
    return true;
}

bool MovOutput::Write(AVPacket* packet, AVRational timeBase, int index, std::string& error)
{
    // The writer reads timestamps in the time base its stream was added with.
    const AVRational streamBase = m_mux.Context().streams[static_cast<size_t>(index)].time_base;
    // Rescaled only on a mismatch, e.g. pts 3 in 1/25 becomes 10800 in 1/90000.
    if (av_cmp_q(timeBase, streamBase) != 0)
        av_packet_rescale_ts(packet, timeBase, streamBase);
    packet->stream_index = index;
    // The writer fails as soon as its output does: the output's error says why.
    const int rc = m_mux.WritePacket(*packet);
    // Checked before rc so that the output's own error wins over the generic message.
    if (IoError("write", error))
        return false;
    if (rc < 0) {
        error = "Cannot write the target " + m_path;
        return false;
    }
    return true;
}

bool MovOutput::Finish(std::string& error)
{
    const int rc = m_mux.WriteTrailer();
    if (IoError("finish", error))
        return false;
    if (rc < 0) {
        error = "Cannot finish the target " + m_path;
        return false;
    }
    avio_flush(m_io.get());
    if (IoError("finish", error))
        return false;
    // Recorded before closing, because BytesWritten falls back to m_finalBytes once m_io is empty.
    m_finalBytes = avio_tell(m_io.get());
    AVIOContext* io = m_io.release();
    const int closed = avio_closep(&io);
    if (closed < 0) {
        error = WriteErrorText(closed, "finish", m_path);
        return false;
    }
    return true;
}

// Zero before WriteHeader has opened the target, and also when opening failed, since m_io was
// reset to null then.
int64_t MovOutput::BytesWritten() const { return m_io ? avio_tell(m_io.get()) : m_finalBytes; }

} // namespace mvx::engine
