#include "medialib/PartFinder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mvx {

namespace {

// Places spread over the file whose times are read to tell a file whose
// clock runs on, and what is read at each, at most.
constexpr int kPlaces = 64;
constexpr int kPlaceStamps = 3;  // of each stream
constexpr int kPlaceReads = 512;
// The end of the file is read whole from this far before it, so that a
// short part at the end is seen.
constexpr int64_t kEndBytes = 512 << 10;
// A file this small is read through at once.
constexpr int64_t kSmallFile = 4 << 20;
// The times of a stream may step back this little between places.
constexpr int64_t kPlaceStepBack = kPartUnit / 10;
// The times between two places may differ from what their bytes tell by
// this much, or this share of it, before the file is read through.
constexpr int64_t kRateSlack = kPartUnit * 3 / 10;
constexpr double kRateShare = 0.25;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

bool SeekToByte(AVFormatContext* ic, int64_t at)
{
    return avformat_seek_file(ic, -1, INT64_MIN, at, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0;
}

bool Interrupted(const AVFormatContext* ic)
{
    const AVIOInterruptCB& cb = ic->interrupt_callback;
    return cb.callback && cb.callback(cb.opaque);
}

bool Telling(const AVStream* st)
{
    const AVMediaType type = st->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) ||
           type == AVMEDIA_TYPE_AUDIO;
}

// Only the streams that tell the parts are read while the times are looked
// at; what the caller had asked of each stream comes back with the object's end.
class TellingOnly {
public:
    explicit TellingOnly(AVFormatContext* ic) : m_ic(ic)
    {
        for (unsigned i = 0; i < ic->nb_streams; ++i) {
            m_kept.push_back(ic->streams[i]->discard);
            ic->streams[i]->discard = Telling(ic->streams[i]) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
    }
    ~TellingOnly()
    {
        for (size_t i = 0; i < m_kept.size(); ++i)
            m_ic->streams[i]->discard = m_kept[i];
    }
    TellingOnly(const TellingOnly&) = delete;
    TellingOnly& operator=(const TellingOnly&) = delete;

private:
    AVFormatContext* m_ic;
    std::vector<AVDiscard> m_kept;
};

// The packet's time as the parts are told by: its decoding time, else the
// time it is shown where pictures are not shown out of their order.
bool StampOf(const AVFormatContext* ic, const AVPacket* p, ClockStamp& out)
{
    if (p->stream_index < 0 || static_cast<unsigned>(p->stream_index) >= ic->nb_streams)
        return false;
    const AVStream* st = ic->streams[p->stream_index];
    if (!Telling(st))
        return false;
    int64_t own = p->dts;
    if (own == AV_NOPTS_VALUE && st->codecpar->video_delay == 0)
        own = p->pts;
    if (own == AV_NOPTS_VALUE)
        return false;
    out.byte = p->pos;
    out.stream = p->stream_index;
    out.time = av_rescale_q(own, st->time_base, AV_TIME_BASE_Q);
    out.duration = p->duration > 0 ? av_rescale_q(p->duration, st->time_base, AV_TIME_BASE_Q) : 0;
    return true;
}

// The times of the packets read from `from`: up to kPlaceStamps of each
// telling stream, or all of them to the end.
std::vector<ClockStamp> ReadPlace(AVFormatContext* ic, int64_t from, bool toEnd, AVPacket* packet)
{
    std::vector<ClockStamp> stamps;
    if (!SeekToByte(ic, from))
        return stamps;
    std::vector<int> counts(ic->nb_streams, 0);
    int wanted = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        wanted += Telling(ic->streams[i]) ? kPlaceStamps : 0;
    for (int n = 0; (toEnd || n < kPlaceReads) && av_read_frame(ic, packet) >= 0; ++n) {
        ClockStamp s;
        const bool timed = StampOf(ic, packet, s);
        av_packet_unref(packet);
        if (!timed || (!toEnd && counts[static_cast<size_t>(s.stream)] >= kPlaceStamps))
            continue;
        stamps.push_back(s);
        if (++counts[static_cast<size_t>(s.stream)] <= kPlaceStamps && --wanted == 0 && !toEnd)
            break;
    }
    return stamps;
}

// The first time of `stream` in `stamps`; AV_NOPTS_VALUE when none.
int64_t FirstOf(const std::vector<ClockStamp>& stamps, int stream)
{
    for (const ClockStamp& s : stamps)
        if (s.stream == stream)
            return s.time;
    return AV_NOPTS_VALUE;
}

// Whether the file's clock runs on, from its times at places spread over
// it: each stream's times go on from place to place, as far as the bytes
// between them tell, to the end, where the library's estimate of the length
// ends too. Anything else (a clock that starts again or leaps, a short part
// between two places, damaged times) has the file read through.
bool LooksPlain(AVFormatContext* ic, int64_t size, AVPacket* packet)
{
    std::vector<int64_t> bytes;
    std::vector<std::vector<ClockStamp>> places;
    for (int i = 0; i < kPlaces; ++i) {
        const int64_t at = size * i / kPlaces;
        if (at >= size - kEndBytes)
            break;
        bytes.push_back(at);
        places.push_back(ReadPlace(ic, at, false, packet));
    }
    bytes.push_back(size - kEndBytes);
    places.push_back(ReadPlace(ic, size - kEndBytes, true, packet));
    if (Interrupted(ic))
        return false;
    // Each stream's times go on.
    std::vector<int64_t> last(ic->nb_streams, AV_NOPTS_VALUE);
    int64_t end = AV_NOPTS_VALUE;
    for (const auto& place : places)
        for (const ClockStamp& s : place) {
            int64_t& l = last[static_cast<size_t>(s.stream)];
            if (l != AV_NOPTS_VALUE && s.time < l - kPlaceStepBack)
                return false;
            l = std::max(l, s.time);
            end = std::max(end, s.time + s.duration);
        }
    // The pictures, else the sound, go on as the bytes do.
    int lead = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (lead < 0 || !Telling(ic->streams[lead]))
        lead = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (lead < 0)
        return false;
    std::vector<int64_t> at(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        if ((at[i] = FirstOf(places[i], lead)) == AV_NOPTS_VALUE)
            return false;
    const double perByte = bytes.back() > bytes.front()
        ? double(at.back() - at.front()) / double(bytes.back() - bytes.front()) : 0;
    for (size_t i = 1; i < places.size(); ++i) {
        const double expected = perByte * double(bytes[i] - bytes[i - 1]);
        const double found = double(at[i] - at[i - 1]);
        if (std::abs(found - expected) > std::max(double(kRateSlack), kRateShare * expected))
            return false;
    }
    // The library's estimate of the length ends where the file does.
    if (ic->duration == AV_NOPTS_VALUE || ic->start_time == AV_NOPTS_VALUE || end == AV_NOPTS_VALUE)
        return false;
    const int64_t ends = end - ic->start_time;
    return std::llabs(ends - ic->duration) <= std::max<int64_t>(kPartUnit, ic->duration / 50);
}

uint64_t TellingStreams(const AVFormatContext* ic)
{
    uint64_t mask = 0;
    for (unsigned i = 0; i < ic->nb_streams && i < 64; ++i)
        if (Telling(ic->streams[i]))
            mask |= uint64_t(1) << i;
    return mask;
}

PartTable LibraryEstimate(const AVFormatContext* ic, bool checkTimes)
{
    const int64_t start = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    const int64_t length = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;
    return PartTable::Plain(start, length, checkTimes, TellingStreams(ic));
}

// Sets the length of the context and of its telling streams.
void SetLength(AVFormatContext* ic, int64_t length)
{
    ic->duration = length;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVStream* st = ic->streams[i];
        if (Telling(st))
            st->duration = av_rescale_q(length, AV_TIME_BASE_Q, st->time_base);
    }
}

} // namespace

PartTable FindParts(AVFormatContext* ic)
{
    if (!ic->iformat || !(ic->iformat->flags & AVFMT_TS_DISCONT) || !ic->pb || (ic->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return LibraryEstimate(ic, false);
    const int64_t size = avio_size(ic->pb);
    Packet packet(av_packet_alloc());
    if (size <= 0 || !packet)
        return LibraryEstimate(ic, false);
    const TellingOnly only(ic);
    if (size > kSmallFile && LooksPlain(ic, size, packet.get())) {
        SeekToByte(ic, 0);
        return LibraryEstimate(ic, true);
    }
    std::vector<ClockStamp> stamps;
    if (SeekToByte(ic, 0)) {
        ClockStamp s;
        while (av_read_frame(ic, packet.get()) >= 0) {
            if (StampOf(ic, packet.get(), s))
                stamps.push_back(s);
            av_packet_unref(packet.get());
        }
    }
    SeekToByte(ic, 0);
    if (Interrupted(ic) || stamps.empty())
        return LibraryEstimate(ic, false);
    PartTable table = PartTable::FromStamps(stamps);
    if (!table.Joined()) {
        // One part: the library's estimate stands where it agrees.
        const FilePart& p = table.Parts().front();
        if (ic->duration != AV_NOPTS_VALUE && std::llabs(ic->duration - p.length) <= kPartUnit / 2)
            return LibraryEstimate(ic, true);
    }
    SetLength(ic, table.Length());
    return table;
}

} // namespace mvx
