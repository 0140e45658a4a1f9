/*
 * Wraps the writer in a state machine. Setup accepts streams and metadata, WriteHeader moves to
 * Writing or, on failure, to Failed, and WriteTrailer moves to Done. Every call checks the state
 * first, so nothing is written out of order or after a failed header.
 */
#include "medialib/MovMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "medialib/MovWriter.h"

namespace mvx {

MovMuxer::MovMuxer(const std::string& formatName)
{
    // Registers the formats before the lookup. An unknown name leaves oformat null while Mode
    // still reports mp4.
    movenc_init();
    m_ctx.format_name = formatName;
    m_ctx.oformat = FindMovOutputFormat(formatName);
}

int MovMuxer::Mode() const
{
    return MovModeFromName(m_ctx.format_name);
}

int MovMuxer::AddStream(const AVCodecParameters* par, AVRational timeBase)
{
    if (m_state != State::Setup)
        return -1;
    CodecParametersPtr copy(avcodec_parameters_alloc());
    if (!copy || avcodec_parameters_copy(copy.get(), par) < 0)
        return -1;
    MuxStream st;
    st.par = std::move(copy);
    st.time_base = timeBase;
    m_ctx.streams.push_back(std::move(st));
    return static_cast<int>(m_ctx.streams.size()) - 1;
}

int MovMuxer::WriteHeader(AVIOContext* pb)
{
    if (m_state != State::Setup)
        return -1;
    m_ctx.pb = pb;
    const int r = mov_write_header(m_ctx);
    // A failed header is final: the state is no longer Setup, so the header cannot be retried on
    // this object.
    m_state = r < 0 ? State::Failed : State::Writing;
    return r;
}

int MovMuxer::WritePacket(const AVPacket& pkt)
{
    if (m_state != State::Writing)
        return -1;
    return mov_write_packet(m_ctx, pkt);
}

int MovMuxer::WriteTrailer()
{
    if (m_state != State::Writing)
        return -1;
    // Done is set before writing, so a second call is refused even if this trailer fails.
    m_state = State::Done;
    return mov_write_trailer(m_ctx);
}

} // namespace mvx
