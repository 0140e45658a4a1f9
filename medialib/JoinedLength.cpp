#include "medialib/JoinedLength.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace mvx {

namespace {

// Places of the file whose times are read to see whether its clock starts
// again, and packets read at each, at most, to find a time of the lead stream.
constexpr int kSamples = 16;
constexpr int kSampleReads = 256;
// The end of the file is read too, from this many bytes before it, then
// twice as many, up to the most, until a time of the lead stream is found:
// a short last part may lie wholly behind the last place.
constexpr int64_t kEndBytes = 64 << 10;
constexpr int64_t kMostEndBytes = 1 << 20;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

bool SeekToByte(AVFormatContext* ic, int64_t at)
{
    return avformat_seek_file(ic, -1, INT64_MIN, at, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0;
}

bool ProgramOrTransportStream(const AVFormatContext* ic)
{
    return ic->iformat && (std::strcmp(ic->iformat->name, "mpeg") == 0 || std::strcmp(ic->iformat->name, "mpegts") == 0);
}

bool Interrupted(const AVFormatContext* ic)
{
    const AVIOInterruptCB& cb = ic->interrupt_callback;
    return cb.callback && cb.callback(cb.opaque);
}

// Only the lead stream is read while the times are gone through; what the
// caller had asked of the others comes back with the object's end.
class LeadOnly {
public:
    LeadOnly(AVFormatContext* ic, int lead) : m_ic(ic)
    {
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            m_kept.push_back(ic->streams[i]->discard);
            if (static_cast<int>(i) != lead)
                ic->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    ~LeadOnly()
    {
        for (size_t i = 0; i < m_kept.size(); ++i)
            m_ic->streams[i]->discard = m_kept[i];
    }
    LeadOnly(const LeadOnly&) = delete;
    LeadOnly& operator=(const LeadOnly&) = delete;

private:
    AVFormatContext* m_ic;
    std::vector<AVDiscard> m_kept;
};

// The length of all parts of stream `lead` in microseconds, read from the
// start: a part ends where the stream's times step back or leap ahead, as
// the engine finds its joins, and the lengths of the parts add up. A single
// damaged time costs the length of one packet. Negative when reading was
// stopped by the context's interrupt or found no time.
int64_t PartsLength(AVFormatContext* ic, int lead)
{
    Packet packet(av_packet_alloc());
    if (!packet || !SeekToByte(ic, 0))
        return -1;
    const LeadOnly only(ic, lead);
    const AVRational base = ic->streams[lead]->time_base;
    int64_t total = 0;
    int64_t begin = AV_NOPTS_VALUE, end = 0, last = 0;
    while (av_read_frame(ic, packet.get()) >= 0) {
        const int64_t own = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        const bool timed = packet->stream_index == lead && own != AV_NOPTS_VALUE;
        const int64_t at = timed ? av_rescale_q(own, base, AV_TIME_BASE_Q) : 0;
        const int64_t length = timed && packet->duration > 0 ? av_rescale_q(packet->duration, base, AV_TIME_BASE_Q) : 0;
        av_packet_unref(packet.get());
        if (!timed)
            continue;
        if (begin == AV_NOPTS_VALUE || at < last - kClockStepBack || at > end + kClockLeap) {
            if (begin != AV_NOPTS_VALUE)
                total += end - begin;
            begin = at;
            end = at;
        }
        end = std::max(end, at + length);
        last = at;
    }
    if (Interrupted(ic) || begin == AV_NOPTS_VALUE)
        return -1;
    return total + end - begin;
}

// The time of the lead stream's last packet (microseconds), read from the
// file's end; AV_NOPTS_VALUE when none is found there.
int64_t LastTime(AVFormatContext* ic, int lead, int64_t size, AVPacket* packet)
{
    const AVRational base = ic->streams[lead]->time_base;
    for (int64_t window = kEndBytes; window <= kMostEndBytes; window *= 2) {
        if (!SeekToByte(ic, std::max<int64_t>(0, size - window)))
            return AV_NOPTS_VALUE;
        int64_t last = AV_NOPTS_VALUE;
        while (av_read_frame(ic, packet) >= 0) {
            if (packet->stream_index == lead && packet->dts != AV_NOPTS_VALUE)
                last = av_rescale_q(packet->dts, base, AV_TIME_BASE_Q);
            av_packet_unref(packet);
        }
        if (last != AV_NOPTS_VALUE || window >= size || Interrupted(ic))
            return last;
    }
    return AV_NOPTS_VALUE;
}

} // namespace

int ClockLead(AVFormatContext* ic)
{
    const int video = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && !(ic->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return video;
    const int audio = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return audio >= 0 ? audio : -1;
}

bool ClockStartsAgain(AVFormatContext* ic, int lead)
{
    if (!ic->iformat || !(ic->iformat->flags & AVFMT_TS_DISCONT) || lead < 0 ||
        static_cast<unsigned>(lead) >= ic->nb_streams || !ic->pb)
        return false;
    const int64_t size = avio_size(ic->pb);
    if (size <= 0)
        return false;
    const AVRational base = ic->streams[lead]->time_base;
    Packet packet(av_packet_alloc());
    if (!packet)
        return false;
    int64_t latest = AV_NOPTS_VALUE;
    for (int i = 0; i < kSamples; ++i) {
        if (!SeekToByte(ic, size * i / kSamples))
            return false;
        for (int n = 0; n < kSampleReads && av_read_frame(ic, packet.get()) >= 0; ++n) {
            const bool timed = packet->stream_index == lead && packet->dts != AV_NOPTS_VALUE;
            const int64_t at = timed ? av_rescale_q(packet->dts, base, AV_TIME_BASE_Q) : 0;
            av_packet_unref(packet.get());
            if (!timed)
                continue;
            if (latest != AV_NOPTS_VALUE && at < latest - kClockStepBack)
                return true;
            latest = latest == AV_NOPTS_VALUE ? at : std::max(latest, at);
            break;
        }
    }
    if (latest == AV_NOPTS_VALUE)
        return false;
    const int64_t end = LastTime(ic, lead, size, packet.get());
    return end != AV_NOPTS_VALUE && end < latest - kClockStepBack;
}

std::optional<bool> MeasureJoinedLength(AVFormatContext* ic, int lead)
{
    if (!ProgramOrTransportStream(ic))
        return std::nullopt;
    if (lead < 0)
        lead = ClockLead(ic);
    const bool joined = ClockStartsAgain(ic, lead);
    if (joined) {
        const int64_t length = PartsLength(ic, lead);
        if (length > 0) {
            ic->duration = length;
            AVStream* st = ic->streams[lead];
            st->duration = av_rescale_q(length, AV_TIME_BASE_Q, st->time_base);
        }
    }
    SeekToByte(ic, 0);
    return joined;
}

} // namespace mvx
