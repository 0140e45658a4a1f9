#include "medialib/PartFinder.h"

#include "medialib/FileSource.h"
#include "medialib/MediaOpen.h"
#include "medialib/TsProgramTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace mvx {

namespace {

// Places spread over the file whose times are read to tell a file whose
// clock runs on, and what is read at each, at most.
constexpr int kPlaces = 64;
constexpr int kPlaceStamps = 3;  // of each stream
constexpr int kPlaceReads = 512;
// Packets of the lead stream a place's other streams are looked for within.
constexpr int kPlaceLeads = 4 * kPlaceStamps;
// The end of the file is read whole from this far before it, so that a
// short part at the end is seen.
constexpr int64_t kEndBytes = 512 << 10;
// Between two places this close whose times go on at a pace other than
// their bytes tell, the file is read whole.
constexpr int64_t kWholeBytes = 2 << 20;
// A file this small is read through at once.
constexpr int64_t kSmallFile = 4 << 20;
// The times of a stream may step back this little between places.
constexpr int64_t kPlaceStepBack = kPartUnit / 50;
// The times between two places may differ from what their bytes tell by
// this much, or this share of it, before the file is read through.
constexpr int64_t kRateSlack = kPartUnit * 3 / 10;
constexpr double kRateShare = 0.25;
// Packets read through between two looks at the context's interrupt.
constexpr int kReadsBetweenLooks = 256;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

bool SeekToByte(AVFormatContext* ic, int64_t at)
{
    return avformat_seek_file(ic, -1, INT64_MIN, at, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0;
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

// The codec a sound packet's first bytes are the sync word of: MPEG audio
// (layers 1 to 3), ADTS AAC or AC-3; ClockStamp::kNoCodec when they are none
// of these (a packet that does not begin a frame).
int SoundCodecOf(const AVPacket* p)
{
    enum { kMpegAudio = 1, kAdts, kAc3 };
    if (!p->data || p->size < 2)
        return ClockStamp::kNoCodec;
    const uint8_t a = p->data[0], b = p->data[1];
    if (a == 0x0B && b == 0x77)
        return kAc3;
    if (a == 0xFF && (b & 0xF6) == 0xF0)
        return kAdts;
    if (a == 0xFF && (b & 0xE0) == 0xE0 && (b & 0x06) != 0)
        return kMpegAudio;
    return ClockStamp::kNoCodec;
}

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
    out.picture = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    out.codec = out.picture ? ClockStamp::kNoCodec : SoundCodecOf(p);
    out.duration = p->duration > 0 ? av_rescale_q(p->duration, st->time_base, AV_TIME_BASE_Q) : 0;
    out.shown = p->pts != AV_NOPTS_VALUE ? av_rescale_q(p->pts, st->time_base, AV_TIME_BASE_Q) : ClockStamp::kNoShownTime;
    return true;
}

// What was read at one place of the file: from byte `from` up to `to`
// (every packet whose bytes begin there), or a few packets of each stream.
struct Run {
    int64_t from = 0;
    int64_t to = -1;  // -1: a few packets only
    std::vector<ClockStamp> stamps;
};

// Counts kept per stream, for streams the demuxer may add as it meets them
// further into the file.
class PerStream {
public:
    int& operator[](int stream)
    {
        const size_t i = static_cast<size_t>(stream);
        if (i >= m_counts.size())
            m_counts.resize(i + 1, 0);
        return m_counts[i];
    }

private:
    std::vector<int> m_counts;
};

// Reads a run from `from`: up to kPlaceStamps of each telling stream within
// the first kPlaceLeads packets of the `lead` stream, or with `whole` every
// packet; either up to byte `to` (-1: to the end).
Run ReadRun(AVFormatContext* ic, int64_t from, int64_t to, bool whole, AVPacket* packet, int lead)
{
    Run run;
    run.from = from;
    run.to = whole ? to : -1;
    if (!SeekToByte(ic, from))
        return run;
    PerStream counts;
    int wanted = 0;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        wanted += Telling(ic->streams[i]) ? kPlaceStamps : 0;
    int leads = 0;
    for (int n = 0; (whole || n < kPlaceReads) && av_read_frame(ic, packet) >= 0; ++n) {
        ClockStamp s;
        const bool timed = StampOf(ic, packet, s);
        const int64_t at = packet->pos;
        av_packet_unref(packet);
        if (to >= 0 && at >= to)
            break;
        if (whole && n % kReadsBetweenLooks == 0 && Interrupted(ic))
            break;
        // A stream the part at this place lacks is not looked for further
        // on: its packets there would belong to a later part.
        if (!whole && timed && s.stream == lead && ++leads > kPlaceLeads)
            break;
        if (!timed || (!whole && counts[s.stream] >= kPlaceStamps))
            continue;
        run.stamps.push_back(s);
        if (++counts[s.stream] <= kPlaceStamps && --wanted == 0 && !whole)
            break;
    }
    return run;
}

// The first and the last packet of `stream` in the run whose place in the
// file is known.
const ClockStamp* FirstOf(const Run& run, int stream)
{
    for (const ClockStamp& s : run.stamps)
        if (s.stream == stream && s.byte >= 0)
            return &s;
    return nullptr;
}

const ClockStamp* LastOf(const Run& run, int stream)
{
    for (auto it = run.stamps.rbegin(); it != run.stamps.rend(); ++it)
        if (it->stream == stream && it->byte >= 0)
            return &*it;
    return nullptr;
}

// Reads the file at places spread over it and tells whether its times go
// on there. Where a stream's times step back between two places (a joined
// file, damaged times), the file is to be read through: no guess from the
// places can tell how many parts lie between them, as parts may share a
// start clock. Where they only go on at a pace other than the bytes tell (a
// clock that leaps, a part hidden between places, or only pictures whose
// sizes vary), the stretch is halved until it is small enough to be read
// whole; where that would read much of the file, it is read through.
class PlaceReader {
public:
    PlaceReader(AVFormatContext* ic, int64_t size, int lead, AVPacket* packet)
        : m_ic(ic), m_size(size), m_lead(lead), m_packet(packet)
    {
    }

    // The runs read, or none where the file is to be read through. Whether
    // the times went on everywhere comes back in `plain`.
    std::vector<Run> Read(bool& plain)
    {
        plain = false;
        // A clock that steps back is met as the places are read: the rest
        // need not be read.
        std::vector<Run> runs;
        for (int i = 0; i <= kPlaces; ++i) {
            const int64_t at = i < kPlaces ? Place(i) : m_size - kEndBytes;
            if (i < kPlaces && at >= m_size - kEndBytes)
                continue;
            const bool end = i == kPlaces;
            runs.push_back(ReadRun(m_ic, std::max<int64_t>(0, at), end ? -1 : at + Reach(), end, m_packet, m_lead));
            if (Interrupted(m_ic) || (runs.size() > 1 && !InLine(runs[runs.size() - 2], runs.back())))
                return {};
        }
        m_perByte = PerByte(runs);
        plain = true;
        std::vector<size_t> whole;  // runs to be read on to the next one
        int64_t wholeBytes = 0;
        for (size_t i = 0; i + 1 < runs.size();) {
            if (Interrupted(m_ic))
                return {};
            if (AsTheBytesTell(runs[i], runs[i + 1])) {
                ++i;
                continue;
            }
            plain = false;
            const int64_t from = runs[i].from, to = runs[i + 1].from;
            if (to - from <= kWholeBytes) {
                whole.push_back(i);
                wholeBytes += to - from;
                ++i;
                continue;
            }
            Run middle = ReadRun(m_ic, from + (to - from) / 2, from + (to - from) / 2 + Reach(), false, m_packet, m_lead);
            if (!InLine(runs[i], middle) || !InLine(middle, runs[i + 1]))
                return {};
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(middle));
        }
        if (wholeBytes > m_size / 2)
            return {};
        for (size_t i : whole)
            runs[i] = ReadRun(m_ic, runs[i].from, runs[i + 1].from, true, m_packet, m_lead);
        return runs;
    }

private:
    // How far a place is read at most: a stream missing there (a part
    // without sound) is not looked for through the rest of the file, and
    // the places read no more than half of it together.
    int64_t Reach() const { return std::max<int64_t>(m_size / (2 * kPlaces), 1); }

    // Where place `i` lies: the places stand apart unevenly (the fractions
    // of the golden ratio), so that no length of part repeated end to end
    // meets every place at the same time of its clock.
    int64_t Place(int i) const
    {
        if (i == 0)
            return 0;
        const double golden = 0.6180339887498949;
        const double offset = 0.5 * (double(i) * golden - std::floor(double(i) * golden));
        return static_cast<int64_t>(double(m_size) * (double(i) + offset) / kPlaces);
    }

    // Media time per byte: the middle of what the places tell.
    double PerByte(const std::vector<Run>& runs) const
    {
        std::vector<double> rates;
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            const ClockStamp* a = FirstOf(runs[i], m_lead);
            const ClockStamp* b = FirstOf(runs[i + 1], m_lead);
            if (a && b && b->byte > a->byte && b->time > a->time)
                rates.push_back(double(b->time - a->time) / double(b->byte - a->byte));
        }
        if (rates.empty())
            return 0;
        std::nth_element(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2), rates.end());
        return rates[rates.size() / 2];
    }

    // Whether each stream's times go on from run `a` to run `b`, the next
    // one in the file, within them and from one to the other.
    static bool InLine(const Run& a, const Run& b)
    {
        if (a.stamps.empty() || b.stamps.empty())
            return false;
        // Sound that has changed its codec between the places may have
        // changed it back and forth on the clock that runs on between them.
        if (SoundCodecs(a) != SoundCodecs(b) && SoundCodecs(a) != 0 && SoundCodecs(b) != 0)
            return false;
        std::vector<std::pair<int, int64_t>> last;  // each stream's latest time
        for (const Run* run : {&a, &b})
            for (const ClockStamp& s : run->stamps) {
                auto l = std::find_if(last.begin(), last.end(), [&](const auto& x) { return x.first == s.stream; });
                if (l == last.end()) {
                    last.push_back({s.stream, s.time});
                    continue;
                }
                if (s.time < l->second - kPlaceStepBack)
                    return false;
                l->second = std::max(l->second, s.time);
            }
        return true;
    }

    // The sound codecs a run's packets name, one bit each.
    static uint64_t SoundCodecs(const Run& run)
    {
        uint64_t codecs = 0;
        for (const ClockStamp& s : run.stamps)
            if (s.codec != ClockStamp::kNoCodec && s.codec < 64)
                codecs |= uint64_t{1} << s.codec;
        return codecs;
    }

    // Whether the lead stream's times go on from run `a` to run `b` as far
    // as the bytes between them tell.
    bool AsTheBytesTell(const Run& a, const Run& b) const
    {
        const ClockStamp* from = LastOf(a, m_lead);
        const ClockStamp* to = FirstOf(b, m_lead);
        if (!from || !to || to->byte < from->byte || m_perByte <= 0)
            return false;
        const double expected = m_perByte * double(to->byte - from->byte);
        const double found = double(to->time - from->time);
        return std::abs(found - expected) <= std::max(double(kRateSlack), kRateShare * expected);
    }

    AVFormatContext* m_ic;
    int64_t m_size;
    int m_lead;
    AVPacket* m_packet;
    double m_perByte = 0;
};

// The runs' times in file order, each run after unread bytes marked so.
std::vector<ClockStamp> Joined(std::vector<Run>& runs)
{
    std::vector<ClockStamp> stamps;
    int64_t readTo = 0;
    for (Run& run : runs) {
        if (run.stamps.empty())
            continue;
        if (run.from > readTo && !stamps.empty())
            run.stamps.front().afterSkip = true;
        stamps.insert(stamps.end(), run.stamps.begin(), run.stamps.end());
        readTo = run.to >= 0 ? run.to : run.from;
    }
    return stamps;
}

// Streams of a reader of its own are told apart from the input's by this
// much added to their index (past those a part's stream mask holds).
constexpr int kOwnReaderStreams = 64;

// Whether `stretch` names for a packet number another kind of stream than
// `ic` took it for (or, for one `ic` has not met, than the tables before
// did, as kept in `first`), or another stream type than the first tables
// that named it (kept in `firstTypes`): `ic` would read its packets as that,
// and a codec's parser finds nothing of its own in another codec's data, so
// the stretch would give no times at all.
bool Misread(const AVFormatContext* ic, const TsTableStretch& stretch, std::vector<std::pair<int, TsStreamKind>>& first,
             std::vector<std::pair<int, uint8_t>>& firstTypes)
{
    bool misread = false;
    for (const auto& [pid, type] : stretch.types) {
        auto f = std::find_if(firstTypes.begin(), firstTypes.end(), [&](const auto& x) { return x.first == pid; });
        if (f == firstTypes.end())
            firstTypes.push_back({pid, type});
        else
            misread = misread || f->second != type;
    }
    for (const auto& [pid, kind] : stretch.kinds) {
        TsStreamKind taken = kind;
        bool known = false;
        for (unsigned i = 0; i < ic->nb_streams && !known; ++i) {
            const AVStream* st = ic->streams[i];
            if (st->id != pid)
                continue;
            const AVMediaType type = st->codecpar->codec_type;
            known = type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
            taken = type == AVMEDIA_TYPE_VIDEO ? TsStreamKind::Video : TsStreamKind::Audio;
        }
        if (!known) {
            auto f = std::find_if(first.begin(), first.end(), [&](const auto& x) { return x.first == pid; });
            if (f == first.end())
                first.push_back({pid, kind});
            else
                taken = f->second;
        }
        misread = misread || taken != kind;
    }
    return misread;
}

// The stamps of the file's bytes from `from` to `to` (-1: its end) as a
// reader of their own reads them, starting with the tables there; false
// when it cannot be opened.
bool ReadOnItsOwn(AVFormatContext* ic, int64_t from, int64_t to, int64_t tables, std::vector<ClockStamp>& stamps)
{
    InputContextPtr own;
    if (av_open_input_file(own, ic->url, ic->iformat, 0, nullptr, &ic->interrupt_callback, SourceKinds::RegularOnly,
                           from) < 0 ||
        avformat_find_stream_info(own.get(), nullptr) < 0)
        return false;
    Packet packet(av_packet_alloc());
    if (!packet)
        return false;
    Run run;
    {
        const TellingOnly only(own.get());
        run = ReadRun(own.get(), from, to, true, packet.get(), -1);
    }
    for (ClockStamp& s : run.stamps) {
        s.stream += kOwnReaderStreams;
        s.tables = tables;
    }
    stamps = std::move(run.stamps);
    return !Interrupted(ic);
}

// Where a transport stream's own program tables give a packet number
// another kind of stream than `ic` took it for (its sound where `ic` met
// pictures), `ic` misreads the stretch: its stamps are read anew by a
// reader that starts there, and every stamp from there on carries where
// the tables it is read by begin, so that the parts are read the same way.
void ReadByOwnTables(AVFormatContext* ic, std::vector<ClockStamp>& stamps)
{
    if (std::strcmp(ic->iformat->name, "mpegts") != 0 || !ic->url)
        return;
    std::vector<TsTableStretch> stretches;
    {
        const std::unique_ptr<FileSource> file =
            FileSource::Open(ic->url, 0, &ic->interrupt_callback, SourceKinds::RegularOnly);
        if (!file || !ReadTsTables(file->Io(), &ic->interrupt_callback, stretches))
            return;
    }
    // Each stretch: whether it is read on its own, and by which tables its
    // stamps are read. Once a stretch is read on its own, every one after it
    // is read by a reader that started past the input's own tables.
    std::vector<std::pair<int, TsStreamKind>> first;
    std::vector<std::pair<int, uint8_t>> firstTypes;
    std::vector<bool> own(stretches.size(), false);
    std::vector<int64_t> tables(stretches.size(), 0);
    bool any = false;
    for (size_t k = 0; k < stretches.size(); ++k) {
        own[k] = Misread(ic, stretches[k], first, firstTypes);
        if (own[k] || (k > 0 && own[k - 1]))
            tables[k] = stretches[k].byte;
        else if (k > 0)
            tables[k] = tables[k - 1];
        any = any || own[k];
    }
    if (!any)
        return;
    // The stamps, each with its stretch, put in the stretches' order; those
    // of a stretch read on its own come from its own reader.
    std::vector<std::pair<size_t, ClockStamp>> keyed;
    size_t k = 0;
    for (const ClockStamp& s : stamps) {
        if (s.byte >= 0) {
            k = 0;
            while (k + 1 < stretches.size() && stretches[k + 1].byte <= s.byte)
                ++k;
        }
        if (own[k])
            continue;
        keyed.push_back({k, s});
        keyed.back().second.tables = tables[k];
    }
    for (size_t j = 0; j < stretches.size(); ++j) {
        if (!own[j])
            continue;
        std::vector<ClockStamp> read;
        const int64_t to = j + 1 < stretches.size() ? stretches[j + 1].byte : -1;
        if (!ReadOnItsOwn(ic, stretches[j].byte, to, tables[j], read))
            return;  // the stamps stay as the input's own reader read them
        for (const ClockStamp& s : read)
            keyed.push_back({j, s});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    stamps.clear();
    for (const auto& x : keyed)
        stamps.push_back(x.second);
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
    // A bit rate the library told from the file's size over the length it
    // guessed is told again from the length found: damaged times can make
    // that guess hours long, and a target sized by the rate far too poor.
    const int64_t size = ic->pb ? avio_size(ic->pb) : -1;
    if (size > 0 && ic->duration > 0 && length > 0 && ic->bit_rate > 0) {
        const double told = double(size) * 8 * AV_TIME_BASE / double(ic->duration);
        if (std::abs(double(ic->bit_rate) - told) <= 0.01 * told)
            ic->bit_rate = static_cast<int64_t>(double(size) * 8 * AV_TIME_BASE / double(length));
    }
    ic->duration = length;
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVStream* st = ic->streams[i];
        if (Telling(st))
            st->duration = av_rescale_q(length, AV_TIME_BASE_Q, st->time_base);
    }
}

// Whether the library told the length of `ic` from its bit rate where it
// holds pictures: a video elementary stream carries no times, and the bit
// rate its header gives is a ceiling, far above what most pictures take.
bool PicturesTimedByBitRate(const AVFormatContext* ic)
{
    if (ic->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE || !ic->iformat ||
        (ic->iformat->flags & AVFMT_TS_DISCONT) || !ic->pb || (ic->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return false;
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (Telling(ic->streams[i]) && ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
    return false;
}

// The length of `ic`'s pictures counted through, once: the times the
// library gives them follow one another at the picture rate.
PartTable CountedLength(AVFormatContext* ic)
{
    Packet packet(av_packet_alloc());
    if (!packet)
        return LibraryEstimate(ic, false);
    Run run;
    {
        const TellingOnly only(ic);
        run = ReadRun(ic, 0, -1, true, packet.get(), -1);
    }
    SeekToByte(ic, 0);
    if (Interrupted(ic) || run.stamps.empty())
        return LibraryEstimate(ic, false);
    const PartTable counted = PartTable::FromStamps(run.stamps);
    if (counted.Joined() || counted.Length() <= 0)
        return LibraryEstimate(ic, false);
    SetLength(ic, counted.Length());
    return LibraryEstimate(ic, false);
}

} // namespace

PartTable FindParts(AVFormatContext* ic)
{
    if (PicturesTimedByBitRate(ic))
        return CountedLength(ic);
    if (!ic->iformat || !(ic->iformat->flags & AVFMT_TS_DISCONT) || !ic->pb ||
        (ic->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return LibraryEstimate(ic, false);
    const int64_t size = avio_size(ic->pb);
    Packet packet(av_packet_alloc());
    int lead = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (lead < 0 || !Telling(ic->streams[lead]))
        lead = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (size <= 0 || !packet || lead < 0)
        return LibraryEstimate(ic, false);
    const TellingOnly only(ic);
    // A small file, and one whose times do not go on at the places read,
    // is read through once.
    std::vector<Run> runs;
    bool plain = false;
    if (size > kSmallFile)
        runs = PlaceReader(ic, size, lead, packet.get()).Read(plain);
    const bool through = runs.empty();
    if (through && !Interrupted(ic))
        runs.push_back(ReadRun(ic, 0, -1, true, packet.get(), lead));
    SeekToByte(ic, 0);
    if (Interrupted(ic))
        return LibraryEstimate(ic, false);
    std::vector<ClockStamp> stamps = Joined(runs);
    // A transport stream read through is checked for recordings that name
    // their streams anew in their own tables.
    if (through)
        ReadByOwnTables(ic, stamps);
    if (Interrupted(ic))
        return LibraryEstimate(ic, false);
    if (stamps.empty())
        return LibraryEstimate(ic, false);
    PartTable table = PartTable::FromStamps(stamps);
    if (!table.Joined()) {
        // One part: the library's estimate stands where it agrees.
        const FilePart& p = table.Parts().front();
        const int64_t slack = plain ? std::max<int64_t>(kPartUnit, ic->duration / 50) : kPartUnit / 2;
        if (ic->duration != AV_NOPTS_VALUE && std::llabs(ic->duration - p.length) <= slack)
            return LibraryEstimate(ic, true);
    }
    SetLength(ic, table.Length());
    return table;
}

} // namespace mvx
