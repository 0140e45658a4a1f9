/*
 * Mends packet times onto the joined timeline. Mend finds each packet's part from its byte
 * position and microsecond time, starting the search at the previous packet's part. It then adds
 * that part's shift, converted to the stream's time base. ByteBefore guesses a seek byte by
 * interpolating linearly over a part's bytes.
 */
#include "medialib/PartClock.h"

#include <algorithm>
#include <utility>

namespace mvx {

PartClock::PartClock(const AVFormatContext* input, PartTable parts) : m_input(input), m_parts(std::move(parts)) {}

void PartClock::Reset(size_t part) { m_part = part; }

bool PartClock::Mend(AVPacket* packet)
{
    // Packets of streams the input does not list pass through unchanged.
    if (packet->stream_index < 0 || static_cast<unsigned>(packet->stream_index) >= m_input->nb_streams)
        return true;
    const AVRational base = m_input->streams[packet->stream_index]->time_base;
    const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (own != AV_NOPTS_VALUE) {
        const int part = m_parts.Locate(packet->pos, av_rescale_q(own, base, AV_TIME_BASE_Q), m_part);
        if (part < 0) {
            packet->pts = packet->dts = AV_NOPTS_VALUE;
            return false;
        }
        m_part = static_cast<size_t>(part);
    }
    const int64_t shift = m_parts.Shift(m_part);
    if (shift == 0)
        return true;
    // The shift is in microseconds: 10000000 at base 1/90000 adds 900000.
    const int64_t moved = av_rescale_q(shift, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += moved;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += moved;
    return true;
}

int64_t PartClock::ByteBefore(size_t part, int64_t own, int64_t lead) const
{
    const std::vector<FilePart>& parts = m_parts.Parts();
    if (part >= parts.size())
        return -1;
    const FilePart& p = parts[part];
    // The part ends where the next part begins, or at the file's size for the last part.
    const int64_t end = part + 1 < parts.size() ? parts[part + 1].byte : m_input->pb ? avio_size(m_input->pb) : -1;
    const int64_t into = std::min(own - lead - p.start, p.length);
    if (into <= 0 || p.length <= 0)
        return p.byte;
    if (end <= p.byte)
        return -1;
    // Bytes 1000 to 11000 over 10 s, with 2 s in, give byte 3000.
    return p.byte + static_cast<int64_t>(double(end - p.byte) * double(into) / double(p.length));
}

} // namespace mvx
