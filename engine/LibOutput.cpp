/*
 * Writes the converted streams through a media-library muxer. The calls must come in order: Create
 * allocates the context, using the "null" muxer when no path is given. AddStream adds one stream
 * per encoder, and WriteHeader opens the target and writes the header with tags and options. Write
 * then takes each packet, and Finish writes the trailer and closes the target. BytesWritten gives
 * the live position while the I/O context is open, and the size Finish recorded after it has
 * closed it.
 */
#include "engine/LibOutput.h"

#include "engine/EngineLog.h"


extern "C" {
#include <libavutil/opt.h>
}

namespace mvx::engine {

// The I/O is closed here only for formats that write through a file this class opens. Finish
// closes it with avio_closep, which clears pb, so the close is never done twice.
void LibOutput::ContextFree::operator()(AVFormatContext* f) const
{
    if (f->pb && !(f->oformat->flags & AVFMT_NOFILE))
        avio_closep(&f->pb);
    avformat_free_context(f);
}

LibOutput::~LibOutput() = default;

bool LibOutput::Create(const OutputFormat& format, const std::string& path, std::string& error)
{
    m_path = path;
    m_muxRate = format.muxRate;
    const AVOutputFormat* muxer = format.muxer;
    if (path.empty())
        muxer = av_guess_format("null", nullptr, nullptr);
    AVFormatContext* raw = nullptr;
    const int rc = avformat_alloc_output_context2(&raw, muxer, nullptr, path.empty() ? nullptr : path.c_str());
    if (rc < 0 || !raw) {
        error = "Cannot set up the output format " + format.name + ": " + EngineLog::AvError(rc);
        return false;
    }
    m_ctx.reset(raw);
    return true;
}

bool LibOutput::WantsGlobalHeaders() const { return m_ctx->oformat->flags & AVFMT_GLOBALHEADER; }

int LibOutput::AddStream(const FrameEncoder& encoder, std::string& error)
{
    AVStream* st = avformat_new_stream(m_ctx.get(), nullptr);
    // A failure to copy the encoder's parameters is reported as out of memory as well.
    if (!st || encoder.FillParameters(st->codecpar) < 0) {
        error = "Out of memory";
        return -1;
    }
    // This is only the asked-for time base. The muxer may change it when the header is written,
    // which is why Write rescales each packet to the stream's time base as it is then.
    st->time_base = encoder.TimeBase();
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        st->sample_aspect_ratio = st->codecpar->sample_aspect_ratio;
    return st->index;
}

bool LibOutput::WriteHeader(const OutputTags& tags, std::string& error)
{
    AVFormatContext* ctx = m_ctx.get();
    for (const auto& [key, value] : tags.metadata)
        av_dict_set(&ctx->metadata, key.c_str(), value.c_str(), 0);
    AVDictionary* options = nullptr;
    // The ID3 options go only to the mp3 muxer; an id3v2_version of "0" writes no ID3v2 tag.
    if (std::string(ctx->oformat->name) == "mp3") {
        av_dict_set(&options, "write_id3v1", tags.id3v1 ? "1" : "0", 0);
        av_dict_set(&options, "id3v2_version", tags.id3v2 ? "3" : "0", 0);
    }
    if (tags.bitExact)
        ctx->flags |= AVFMT_FLAG_BITEXACT;
    // The multiplex at the rate the format's players read: a rate summed up
    // from average bit rates lets the peaks fall behind (buffer underflow).
    if (m_muxRate > 0 && av_opt_find(ctx->priv_data, "muxrate", nullptr, 0, 0))
        av_dict_set_int(&options, "muxrate", m_muxRate, 0);
    if (!(ctx->oformat->flags & AVFMT_NOFILE)) {
        const int rc = avio_open(&ctx->pb, m_path.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            av_dict_free(&options);
            error = "Cannot create the target " + m_path + ": " + EngineLog::AvError(rc);
            return false;
        }
        m_created = true;
    }
    const int rc = avformat_write_header(ctx, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "Cannot write the target's header: " + EngineLog::AvError(rc);
        return false;
    }
    return true;
}

bool LibOutput::Write(AVPacket* packet, AVRational timeBase, int index, std::string& error)
{
    AVStream* st = m_ctx->streams[index];
    // E.g. pts 10 at 1/25 becomes 36000 at 1/90000.
    av_packet_rescale_ts(packet, timeBase, st->time_base);
    packet->stream_index = index;
    const int rc = av_interleaved_write_frame(m_ctx.get(), packet);
    // The muxer can return success while the I/O context has recorded a write error, so both are
    // checked.
    if (rc < 0 || (m_ctx->pb && m_ctx->pb->error < 0)) {
        const int err = rc < 0 ? rc : m_ctx->pb->error;
        error = WriteErrorText(err, "write", m_path);
        return false;
    }
    return true;
}

bool LibOutput::Finish(std::string& error)
{
    int rc = av_write_trailer(m_ctx.get());
    if (rc >= 0 && m_ctx->pb) {
        avio_flush(m_ctx->pb);
        rc = m_ctx->pb->error;
        // The trailer may have gone back to patch the header: take the size.
        const int64_t size = avio_size(m_ctx->pb);
        m_finalBytes = size > 0 ? size : avio_tell(m_ctx->pb);
        // avio_closep clears pb, so BytesWritten then reports m_finalBytes.
        if (rc >= 0 && !(m_ctx->oformat->flags & AVFMT_NOFILE))
            rc = avio_closep(&m_ctx->pb);
    }
    if (rc < 0) {
        error = WriteErrorText(rc, "finish", m_path);
        return false;
    }
    return true;
}

int64_t LibOutput::BytesWritten() const
{
    return m_ctx && m_ctx->pb ? avio_tell(m_ctx->pb) : m_finalBytes;
}

} // namespace mvx::engine
