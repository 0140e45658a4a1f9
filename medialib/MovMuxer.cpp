#include "medialib/MovMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "medialib/MovWriter.h"

namespace mvx {

MovMuxer::MovMuxer(const std::string& formatName)
{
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
    if (m_headerWritten)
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
    m_ctx.pb = pb;
    m_headerWritten = true;
    return mov_write_header(m_ctx);
}

int MovMuxer::WritePacket(const AVPacket& pkt)
{
    return mov_write_packet(m_ctx, pkt);
}

int MovMuxer::WriteTrailer()
{
    return mov_write_trailer(m_ctx);
}

} // namespace mvx
