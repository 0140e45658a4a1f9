#include "engine/InputFile.h"

#include "engine/EngineLog.h"
#include "engine/SourceTag.h"
#include "engine/StopRequest.h"
#include "medialib/Decoder.h"
#include "medialib/IfoInput.h"
#include "medialib/KeptStreamParameters.h"
#include "medialib/LateStreamParameters.h"
#include "medialib/LaterPartStreams.h"
#include "medialib/PartFinder.h"
#include "medialib/MediaErrors.h"
#include "medialib/TitleSetRates.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::engine {

namespace {
// A seek whose first key picture comes after the time sought starts this
// far before it, then twice as far, a few times at most.
constexpr double kSeekLeadIn = 1.0;
constexpr int kSeekTries = 4;
// Read ahead looking for a key picture, at most.
constexpr size_t kMaxAheadPackets = 4096;
constexpr int64_t kMaxAheadBytes = 64 << 20;
// Streams that lie in one stretch of a file meet within this much of their
// times (microseconds).
constexpr int64_t kCarrierLook = 2 * AV_TIME_BASE;

bool Usable(const AVStream* st)
{
    const AVCodecParameters* p = st->codecpar;
    if (!mvx::FindLavcDecoder(p->codec_id))
        return false;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO)
        return p->width > 0 && p->height > 0 && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
    return p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
}
// Whether `st` carries pictures or sound a decoder can take; a part's
// stream found while reading may not have its sizes known yet.
bool Decodable(const AVStream* st)
{
    const AVMediaType kind = st->codecpar->codec_type;
    return (kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO) &&
           !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && mvx::FindLavcDecoder(st->codecpar->codec_id);
}
// The stream of `kind` to convert: `first` (the media library's choice
// among the streams the file starts with) when it can be converted, else the
// first of the kind that can, found later in the file; `first` when none can.
int ChooseStream(const AVFormatContext* ctx, AVMediaType kind, int first)
{
    if (first >= 0 && Usable(ctx->streams[first]))
        return first;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_type == kind && Usable(ctx->streams[i]))
            return static_cast<int>(i);
    return first;
}
// A transport stream repeats its program table in every part it was joined
// from, and the media library keeps the first part's codecs for all.
bool TablesPerPart(const AVFormatContext* ctx) { return std::strcmp(ctx->iformat->name, "mpegts") == 0; }
// The media layer's own open errors share their numbers with system error
// codes that would read as nonsense ("No such device or address").
std::string OpenErrorText(int rc)
{
    switch (rc) {
    case mvx::kMediaErrNoFormat: return "Input file format not recognised";
    case mvx::kMediaErrNumExpected: return "The input's format needs a frame number in the file name";
    case mvx::kMediaErrNoMem: return "Out of memory while opening the input";
    case mvx::kMediaErrPictureSize: return "The input's picture is too large to convert";
    case mvx::kMediaErrUnknown: return "The input cannot be read: the media layer met an error it cannot go past";
    default: return "Input file format not recognised (" + EngineLog::AvError(rc) + ")";
    }
}
} // namespace

bool InputFile::Open(const std::string& path, std::string& error)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "Input file not found: " + path;
        return false;
    }
    // A DVD title set is judged as a whole by its open, as the probe and the
    // preview judge it: its IFO file may be empty, or no file at all, while
    // the backup copy beside it is sound.
    const bool titleSet = mvx::IsTitleSetName(path);
    if (!titleSet && !S_ISREG(info.st_mode)) {
        error = "Input is not a file: " + path;
        return false;
    }
    if (access(path.c_str(), R_OK) != 0) {
        error = "Input file cannot be read: " + path;
        return false;
    }
    if (!titleSet && info.st_size == 0) {
        error = "Input file is empty: " + path;
        return false;
    }
    // A title set's files are opened here, and a stop must not wait on one
    // that never opens.
    int rc = 0;
    {
        StopRequest::WaitsBreakOff breakOff;
        // A DVD title set reads at its own rates; a profile's rates are
        // made from them like any input's.
        mvx::FormatParameters params = mvx::OwnRateParameters(path);
        rc = mvx::av_open_input_file(m_ctx, path, nullptr, 0, &params);
    }
    if (rc < 0 && StopRequest::Requested()) {
        error = "Stopped on request while the input was opened: " + path;
        return false;
    }
    if (rc == mvx::kMediaErrIo) {
        error = "Input file cannot be read: " + path;
        return false;
    }
    if (rc < 0) {
        error = OpenErrorText(rc) + ": " + path;
        return false;
    }
    AVFormatContext* raw = m_ctx.get();
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) {
        error = "Cannot read the streams of the input (" + EngineLog::AvError(rc) + "): " + path;
        return false;
    }
    // The streams the file starts with are looked at first.
    const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A joined program or transport stream is as long as all its parts;
    // the start point and the progress count on that length.
    {
        // The decoders are opened for the streams as they start.
        const mvx::KeptStreamParameters kept(raw);
        m_breaks = std::make_unique<ClockBreaks>(raw, mvx::FindParts(raw));
    }
    // A stream that starts late, or only in a later part, is read on until
    // its parameters are known, and is converted where it is.
    mvx::FindLateStreamParameters(raw);
    // Pictures or sound that only a later recording, read by program tables
    // of its own, carries get a stream standing for them here, which that
    // part's own reader fills.
    m_standInsFrom = static_cast<int>(raw->nb_streams);
    m_standInsTo = m_standInsFrom + mvx::AddLaterPartStreams(raw, m_breaks->Parts());
    m_video = ChooseStream(raw, AVMEDIA_TYPE_VIDEO, video);
    m_audio = ChooseStream(raw, AVMEDIA_TYPE_AUDIO, audio);
    if (m_video >= 0 && !Usable(raw->streams[m_video])) {
        const AVCodecParameters* p = raw->streams[m_video]->codecpar;
        if (!(raw->streams[m_video]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            m_unusableVideo = m_video;
            m_unusableReason = !mvx::FindLavcDecoder(p->codec_id) ? "its codec cannot be decoded"
                                                                   : "its picture size cannot be read";
        }
        m_video = -1;
    }
    if (m_audio >= 0 && !Usable(raw->streams[m_audio]))
        m_audio = -1;
    if (m_video < 0 && m_audio < 0) {
        error = "The input has no usable audio or video stream: " + path;
        return false;
    }
    // A part of a joined input may carry its pictures or sound in a
    // stream of its own: those are read too, also where the table lists no
    // join (the engine may meet one the table missed).
    const bool joined = m_breaks->Parts().Joined() || (raw->iformat->flags & AVFMT_TS_DISCONT);
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != m_video && static_cast<int>(i) != m_audio &&
            !(joined && Decodable(raw->streams[i])))
            raw->streams[i]->discard = AVDISCARD_ALL;
    m_path = path;
    m_sources[0].lane = m_video;
    m_sources[1].lane = m_audio;
    for (Source& source : m_sources)
        if (source.lane >= 0)
            Take(source, source.lane);
    return true;
}

bool InputFile::StandsIn(const Source& source) const
{
    return Reading() == m_ctx.get() && source.stream >= m_standInsFrom && source.stream < m_standInsTo;
}

void InputFile::Take(Source& source, int stream)
{
    source.stream = stream;
    source.tag.reset(stream >= 0 ? SourceTag::Make(Reading()->streams[stream]) : nullptr);
}

bool InputFile::Assign(AVPacket* packet)
{
    AVFormatContext* ctx = Reading();
    const int index = packet->stream_index;
    if (index < 0 || static_cast<unsigned>(index) >= ctx->nb_streams)
        return false;
    const AVStream* st = ctx->streams[index];
    const AVMediaType kind = st->codecpar->codec_type;
    if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO)
        return false;
    Source& source = *SourceFor(kind);
    if (source.lane < 0)
        return false;
    if (ctx == m_ctx.get()) {
        if (static_cast<size_t>(index) >= m_firstRead.size())
            m_firstRead.resize(static_cast<size_t>(index) + 1, -1);
        if (m_firstRead[static_cast<size_t>(index)] < 0)
            m_firstRead[static_cast<size_t>(index)] = m_read;
        ++m_read;
        m_breaks->Mend(packet);
        const size_t at = m_breaks->Part();
        if (index != source.stream) {
            if (!CarriesOn(source, index, at) || !Decodable(st))
                return false;
            Take(source, index);
        }
        source.part = at;
        source.ownJoins = m_breaks->OwnJoins();
        source.read = m_read;
    } else if (index != source.stream) {
        return false;
    }
    av_packet_rescale_ts(packet, st->time_base, m_ctx->streams[source.lane]->time_base);
    packet->stream_index = source.lane;
    if (ctx != m_ctx.get())
        m_breaks->Mend(packet);
    av_buffer_unref(&packet->opaque_ref);
    packet->opaque_ref = source.tag ? av_buffer_ref(source.tag.get()) : nullptr;
    return true;
}

bool InputFile::CarriesOn(const Source& source, int index, size_t at) const
{
    // Another stream of the kind carries the lane in a part where the
    // lane's stream has no packets; the lane's own stream takes over again
    // where it is back before the other. A late packet of a part already
    // left behind is not taken.
    const mvx::PartTable& parts = m_breaks->Parts();
    const mvx::FilePart& part = parts.Parts()[at];
    const bool absent = !part.Holds(source.stream) || (index == source.lane && source.part < at);
    if (parts.Joined() && at >= source.part && absent && part.Holds(index))
        return true;
    // Past a join the table did not list, a stream that began only after
    // the lane's stream was last met, which has not been met since, carries
    // on for it: a recording joined on with its streams anew. (A stream
    // running beside the lane's before the join, a second language, does
    // not.)
    return m_breaks->OwnJoins() > source.ownJoins && m_firstRead[static_cast<size_t>(index)] >= source.read;
}

bool InputFile::FollowPart(size_t part)
{
    if (!TablesPerPart(m_ctx.get()))
        return false;
    const std::vector<mvx::FilePart>& parts = m_breaks->Parts().Parts();
    const mvx::FilePart& p = parts[part];
    // A part whose program tables name its streams anew is read by a
    // context that starts with them, wherever reading comes from.
    const bool ownTables =
        p.tables != 0 && (Reading() == m_ctx.get() || (part > 0 && p.tables != parts[part - 1].tables));
    mvx::InputContextPtr ctx;
    if (mvx::av_open_input_file(ctx, m_path, m_ctx->iformat, 0, nullptr, nullptr, mvx::SourceKinds::Any,
                                p.byte) < 0 ||
        avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return false;
    int found[2] = {-1, -1};
    bool differs = ownTables;
    for (int i = 0; i < 2; ++i) {
        const Source& source = m_sources[i];
        if (source.lane < 0)
            continue;
        const AVMediaType kind = i == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
        found[i] = av_find_best_stream(ctx.get(), kind, -1, -1, nullptr, 0);
        if (found[i] < 0)
            continue;
        differs = differs || source.stream < 0 ||
                  ctx->streams[found[i]]->codecpar->codec_id != Reading()->streams[source.stream]->codecpar->codec_id;
    }
    if (!differs)
        return false;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (static_cast<int>(i) != found[0] && static_cast<int>(i) != found[1])
            ctx->streams[i]->discard = AVDISCARD_ALL;
    EngineLog::Info(EngineLog::Format("Part %zu of the input carries its streams in other codecs: "
                                      "it is read from its own beginning", part + 1));
    m_partCtx = std::move(ctx);
    m_ahead.clear();
    for (int i = 0; i < 2; ++i)
        if (m_sources[i].lane >= 0)
            Take(m_sources[i], found[i]);
    return true;
}

bool InputFile::FollowTablesAt(int64_t byte)
{
    const std::vector<mvx::FilePart>& parts = m_breaks->Parts().Parts();
    // Every part after one read by tables of its own is read by such too.
    if (byte < 0 || parts.empty() || parts.back().tables == 0)
        return false;
    for (size_t k = m_readPart; k + 1 < parts.size() && parts[k + 1].byte <= byte;) {
        ++k;
        if (parts[k].tables != parts[m_readPart].tables) {
            m_readPart = k;
            return FollowPart(k);
        }
    }
    return false;
}

double InputFile::Duration() const
{
    return m_ctx->duration != AV_NOPTS_VALUE ? m_ctx->duration / double(AV_TIME_BASE) : -1.0;
}

double InputFile::VideoEnd() const
{
    if (m_video < 0)
        return Duration();
    const AVStream* st = m_ctx->streams[m_video];
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0)
        return Duration();
    double end = (st->duration + (st->start_time != AV_NOPTS_VALUE ? st->start_time : 0)) * av_q2d(st->time_base);
    if (m_ctx->start_time != AV_NOPTS_VALUE)
        end -= m_ctx->start_time / double(AV_TIME_BASE);
    const double whole = Duration();
    return whole > 0 ? std::min(end, whole) : end;
}

bool InputFile::SeekTo(double seconds)
{
    const int64_t origin = m_ctx->start_time != AV_NOPTS_VALUE ? m_ctx->start_time : 0;
    const int64_t target = static_cast<int64_t>(seconds * AV_TIME_BASE) + origin;
    double lead = 0;
    m_ahead.clear();
    // Reading starts over in the input's own context.
    m_partCtx.reset();
    for (Source& source : m_sources)
        if (source.lane >= 0)
            Take(source, source.lane);
    m_readPart = 0;
    m_read = 0;
    m_firstRead.clear();
    for (Source& source : m_sources) {
        source.ownJoins = 0;
        source.read = -1;
    }
    const mvx::PartTable& parts = m_breaks->Parts();
    if (parts.Joined()) {
        // A recording joined from parts whose clocks start again: the time
        // sought lies in one part, and names a place in each of them.
        // Reading starts in that part, at a key picture before the time.
        const size_t part = m_breaks->PartAt(target - origin);
        m_breaks->Reset(part);
        m_readPart = part;
        if (part > 0)
            FollowPart(part);
        return SeekInPart(part, m_breaks->OwnTime(part, target));
    }
    m_breaks->Reset();
    bool sought = true;
    for (int i = 0; i < kSeekTries; ++i, lead = lead > 0 ? lead * 2 : kSeekLeadIn) {
        const int64_t ts = std::max(origin, target - static_cast<int64_t>(lead * AV_TIME_BASE));
        m_ahead.clear();
        if (avformat_seek_file(m_ctx.get(), -1, INT64_MIN, ts, ts, 0) < 0) {
            sought = i > 0 && avformat_seek_file(m_ctx.get(), -1, INT64_MIN, target, target, 0) >= 0;
            break;
        }
        if (m_video < 0 || ts == origin || KeyPictureBy(target))
            break;
    }
    if (sought)
        FindCarriersAhead();
    return sought;
}

void InputFile::FindCarriersAhead()
{
    // Only an input whose times are held to one clock may hold a join the
    // table missed, and only a lane with a second stream of its kind to
    // carry on for it needs a look.
    if (!(m_ctx->iformat->flags & AVFMT_TS_DISCONT))
        return;
    bool look = false;
    for (const Source& source : m_sources)
        for (unsigned i = 0; i < m_ctx->nb_streams && source.lane >= 0 && !look; ++i)
            look = static_cast<int>(i) != source.stream && m_ctx->streams[i]->discard != AVDISCARD_ALL &&
                   m_ctx->streams[i]->codecpar->codec_type == m_ctx->streams[source.lane]->codecpar->codec_type &&
                   Decodable(m_ctx->streams[i]);
    if (!look)
        return;
    // Read on, keeping what is read for Read, until every lane's stream has
    // a packet, or for as long as the streams of a file lie apart.
    bool met[2] = {m_sources[0].lane < 0, m_sources[1].lane < 0};
    int other[2] = {-1, -1};
    int64_t first = AV_NOPTS_VALUE;
    int64_t bytes = 0;
    size_t seen = 0;
    for (;;) {
        for (; seen < m_ahead.size(); ++seen) {
            const AVPacket* p = m_ahead[seen].get();
            if (p->stream_index < 0 || static_cast<unsigned>(p->stream_index) >= m_ctx->nb_streams)
                continue;
            const AVStream* st = m_ctx->streams[p->stream_index];
            const int64_t t = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
            if (t != AV_NOPTS_VALUE) {
                const int64_t us = av_rescale_q(t, st->time_base, AV_TIME_BASE_Q);
                if (first == AV_NOPTS_VALUE)
                    first = us;
                else if (us > first + kCarrierLook || us < first - kCarrierLook)
                    break;
            }
            for (int i = 0; i < 2; ++i) {
                Source& source = m_sources[i];
                if (source.lane < 0 || st->codecpar->codec_type != m_ctx->streams[source.lane]->codecpar->codec_type)
                    continue;
                if (p->stream_index == source.stream)
                    met[i] = true;
                else if (other[i] < 0 && Decodable(st))
                    other[i] = p->stream_index;
            }
        }
        if ((met[0] && met[1]) || seen < m_ahead.size() || m_ahead.size() >= kMaxAheadPackets ||
            bytes >= kMaxAheadBytes)
            break;
        PacketPtr packet = MakePacket();
        if (!packet || av_read_frame(m_ctx.get(), packet.get()) < 0)
            break;
        bytes += packet->size;
        m_ahead.push_back(std::move(packet));
    }
    for (int i = 0; i < 2; ++i) {
        if (met[i] || other[i] < 0)
            continue;
        // The lane's stream has no packets here: the stream of its kind
        // that has carries on for it.
        Take(m_sources[i], other[i]);
        EngineLog::Info(EngineLog::Format("The input's %s from the start point on is carried by its stream #%d",
                                          i == 0 ? "pictures" : "sound", other[i]));
    }
}

bool InputFile::SeekInPart(size_t part, int64_t own)
{
    AVFormatContext* ctx = Reading();
    const std::vector<mvx::FilePart>& parts = m_breaks->Parts().Parts();
    const mvx::FilePart& p = parts[part];
    const int64_t end = part + 1 < parts.size() ? parts[part + 1].byte : avio_size(ctx->pb);
    // The bytes of a part go on about as its time does: a place a little
    // before the time is guessed, then one further back while the first key
    // picture read there comes after the time.
    double lead = kSeekLeadIn;
    for (int i = 0; i < kSeekTries && p.length > 0 && end > p.byte; ++i, lead *= 2) {
        const int64_t into = own - static_cast<int64_t>(lead * AV_TIME_BASE) - p.start;
        if (into <= 0)
            break;
        const int64_t byte = p.byte + static_cast<int64_t>(double(end - p.byte) * double(into) / double(p.length));
        m_ahead.clear();
        if (avformat_seek_file(ctx, -1, INT64_MIN, byte, INT64_MAX, AVSEEK_FLAG_BYTE) < 0)
            break;
        if (KeyPictureBy(own))
            return true;
    }
    m_ahead.clear();
    // A damaged time at the input's start is no recording of its own.
    const size_t first = m_breaks->FirstRecording();
    if (parts.size() - first > 1)
        EngineLog::Info(EngineLog::Format("The input's clock starts again within it (joined recordings): "
                                          "it is read from the beginning of its part %zu of %zu",
                                          part + 1 - first, parts.size() - first));
    return avformat_seek_file(ctx, -1, INT64_MIN, p.byte, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0;
}

bool InputFile::KeyPictureBy(int64_t target)
{
    AVFormatContext* ctx = Reading();
    // Without pictures, any packet of the sound tells; so it does in a part
    // read before the first one that carries the pictures.
    const bool pictures = m_video >= 0 && !StandsIn(m_sources[0]);
    const int lead = pictures ? m_sources[0].stream : m_sources[1].stream;
    if (lead < 0)
        return true;
    const AVStream* st = ctx->streams[lead];
    // A key picture this close after the time stands for one at it.
    const int64_t slack = AV_TIME_BASE / 1000;
    int64_t bytes = 0;
    while (m_ahead.size() < kMaxAheadPackets && bytes < kMaxAheadBytes) {
        PacketPtr packet = MakePacket();
        if (!packet || av_read_frame(ctx, packet.get()) < 0)
            return true;
        const bool key = packet->stream_index == lead && (!pictures || (packet->flags & AV_PKT_FLAG_KEY));
        // Without pictures shown out of their order, the decoding time is the shown time.
        const int64_t shown = packet->pts != AV_NOPTS_VALUE || st->codecpar->video_delay > 0 ? packet->pts : packet->dts;
        bytes += packet->size;
        m_ahead.push_back(std::move(packet));
        // Only the time a key picture is shown at tells: its decoding time
        // comes before the pictures it is shown after (those of an open
        // group), and a program stream often leaves the shown time out, the
        // media layer then giving the decoding time alone. A key picture
        // whose shown time is not known may lie after the time sought.
        if (key)
            return shown != AV_NOPTS_VALUE && av_rescale_q(shown, st->time_base, AV_TIME_BASE_Q) <= target + slack;
    }
    return true;
}

int InputFile::Read(AVPacket* packet)
{
    for (;;) {
        if (!m_ahead.empty()) {
            av_packet_move_ref(packet, m_ahead.front().get());
            m_ahead.pop_front();
        } else if (const int rc = av_read_frame(Reading(), packet); rc < 0) {
            return rc == mvx::kMediaErrIo ? AVERROR_EOF : rc;
        }
        if (FollowTablesAt(packet->pos)) {
            av_packet_unref(packet);
            continue;
        }
        const bool taken = Assign(packet);
        if (m_breaks->Part() > m_readPart) {
            // The first packet of the next part: where that part's codecs
            // differ, its bytes are read anew through a context of its own.
            m_readPart = m_breaks->Part();
            if (FollowPart(m_readPart)) {
                av_packet_unref(packet);
                continue;
            }
        }
        if (taken)
            return 0;
        av_packet_unref(packet);
    }
}

} // namespace mvx::engine
