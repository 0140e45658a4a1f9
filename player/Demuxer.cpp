#include "player/Demuxer.h"

#include "player/DvdInputLink.h"
#include "player/EventLoop.h"
#include "player/KeptPicture.h"
#include "player/VideoState.h"

#include "medialib/KeptStreamParameters.h"
#include "medialib/PartFinder.h"

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

namespace mvx::player {

namespace {

// While a queue is full the reader waits for its consumer to make room
// (the queue pokes it), a seek, the pause or the abort; the period is only
// a safety net.
constexpr auto kQueueFullWait = std::chrono::milliseconds(1000);
constexpr auto kEndOfFilePoll = std::chrono::milliseconds(100);
// A seek into a part of a joined recording starts this far before the time
// sought, then twice as far, a few times at most, until the first key
// picture read comes before the time.
constexpr int64_t kSeekLeadInUs = 1000000;
constexpr int kSeekTries = 4;
// Read ahead looking for a key picture, at most.
constexpr size_t kMaxAheadPackets = 4096;
constexpr int64_t kMaxAheadBytes = 64 << 20;

DecoderOptions PlayerDecoderOptions()
{
    DecoderOptions o;
    o.workaroundBugs = 1;
    o.threadCount = 1;
    o.debug = 0;
    return o;
}

// The end of the file, as opposed to a read error: libavformat says EOF, or
// the input has reached the end of its data without an I/O error (our own
// readers end with their own codes).
bool IsEndOfFile(int err, AVIOContext* pb)
{
    if (err == AVERROR_EOF)
        return true;
    return pb && avio_feof(pb) && pb->error == 0;
}

} // namespace

void Demuxer::PacketFree::operator()(AVPacket* p) const { av_packet_free(&p); }

int Demuxer::decode_interrupt_cb(void* opaque)
{
    return static_cast<VideoState*>(opaque)->m_abort.load() ? 1 : 0;
}

void Demuxer::decode_thread()
{
    m_s.m_links.kept->MarkEmpty();
    bool ok = OpenFile();
    if (ok)
        ok = ReadLoop();
    CloseComponents();
    m_ic.reset();
    if (!ok && !m_s.m_abort.load()) {
        m_s.m_failed = true;
        if (m_s.m_links.onFailure)
            m_s.m_links.onFailure(m_s);
    }
}

bool Demuxer::OpenFile()
{
    const char* name = m_s.m_fileName.c_str();
    // The abort ends a read that waits for a stalled input, from the open on.
    const AVIOInterruptCB interrupt{&Demuxer::decode_interrupt_cb, &m_s};
    if (av_open_input_file(m_ic, m_s.m_fileName, m_s.m_forced, 0, &m_s.m_links.params, &interrupt) < 0)
        return false;
    AVFormatContext* ic = m_ic.get();
    const bool rtsp = ic->iformat && std::string(ic->iformat->name) == "rtsp";
    if (!rtsp && avformat_find_stream_info(ic, nullptr) < 0) {
        std::fprintf(stderr, "%s: could not find codec parameters\n", name);
        return false;
    }
    av_read_play(ic);
    if (rtsp && avformat_find_stream_info(ic, nullptr) < 0) {
        std::fprintf(stderr, "%s: could not find codec parameters\n", name);
        return false;
    }
    if (!rtsp) {
        // A program or transport stream joined from recordings plays as
        // long as all its parts, each following on from the one before, as
        // the list shows it and the engine converts it. The streams keep
        // the settings they start with.
        const KeptStreamParameters kept(ic);
        PartTable parts = FindParts(ic);
        if (parts.Joined())
            m_parts = std::make_unique<PartClock>(ic, std::move(parts));
    }
    m_s.m_durationUs = ic->duration;
    m_s.m_startUs = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    m_s.m_isDvd = IsDvdInput(ic->iformat ? ic->iformat->name : nullptr);

    int audioIndex = -1;
    int videoIndex = -1;
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        const AVMediaType type = ic->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0)
            audioIndex = static_cast<int>(i);
        else if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0)
            videoIndex = static_cast<int>(i);
    }
    if (m_s.m_links.showStatus)
        DumpStreamInfo();
    OpenComponents(audioIndex, videoIndex);
    // Open once its components are: who sees the file open sees them too.
    m_s.m_fileOpen = true;
    if (!m_s.m_audioOpen.load() && !m_s.m_videoOpen.load()) {
        std::fprintf(stderr, "%s: could not open codecs\n", name);
        return false;
    }
    return true;
}

void Demuxer::OpenComponents(int audioIndex, int videoIndex)
{
    if (audioIndex >= 0)
        stream_component_open(audioIndex);
    if (videoIndex >= 0)
        stream_component_open(videoIndex);
}

bool Demuxer::stream_component_open(int index)
{
    AVFormatContext* ic = m_ic.get();
    if (index < 0 || index >= static_cast<int>(ic->nb_streams))
        return false;
    AVStream* st = ic->streams[index];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        if (!m_s.m_audio.Open(st, PlayerDecoderOptions(), m_s.m_startUs.load() / 1e6))
            return false;
        m_s.m_audioOpen = true;
        return true;
    }
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (!m_s.m_video.Open(ic, st, PlayerDecoderOptions()))
            return false;
        const int64_t now = av_gettime_relative();
        m_s.m_videoOpenTime = now;
        {
            std::lock_guard<std::mutex> lock(m_s.m_clockMutex);
            m_s.m_curPts = m_s.m_startUs.load() / 1e6;  // the clock runs from the start
            m_s.m_curMoment = now;
        }
        m_s.m_videoOpen = true;
        return true;
    }
    return false;
}

void Demuxer::CloseComponents()
{
    // The flags go first, so that no other thread asks a closing component.
    m_s.m_audioOpen = false;
    m_s.m_audio.Close();
    m_s.m_videoOpen = false;
    m_s.m_video.Close();
}

bool Demuxer::ReadLoop()
{
    AVFormatContext* ic = m_ic.get();
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    const int audioIndex = m_s.m_audioOpen.load() ? m_s.m_audio.StreamIndex() : -1;
    const int videoIndex = m_s.m_videoOpen.load() ? m_s.m_video.StreamIndex() : -1;
    m_audioIndex = audioIndex;
    m_videoIndex = videoIndex;
    SeekRequest& wake = m_s.m_seek;
    m_s.m_audio.Queue().SetRoomListener(kMaxAudioQueueBytes, [&wake] { wake.Poke(); });
    m_s.m_video.Queue().SetRoomListener(kMaxVideoQueueBytes, [&wake] { wake.Poke(); });
    bool lastPaused = false;
    bool atEnd = false;
    bool ok = true;
    while (!m_s.m_abort.load()) {
        const bool paused = m_s.m_pause.Paused();
        if (paused != lastPaused) {
            lastPaused = paused;
            if (paused)
                av_read_pause(ic);
            else
                av_read_play(ic);
        }
        int64_t target = 0;
        if (m_s.m_seek.Take(target)) {
            DoSeek(target);
            atEnd = false;
        }
        if (atEnd) {
            m_s.m_seek.WaitForWork(kEndOfFilePoll);
            continue;
        }
        // Sound waiting in a full queue holds the reading back only while
        // the pictures have packets to go on with: a picture sought while
        // paused, or decoded from far before its place, needs more of them
        // than the sound's queue spans.
        const bool soundFull = m_s.m_audio.Queue().Bytes() > kMaxAudioQueueBytes &&
                               (videoIndex < 0 || m_s.m_video.Queue().Count() > 0);
        if (soundFull || m_s.m_video.Queue().Bytes() > kMaxVideoQueueBytes) {
            m_s.m_seek.WaitForWork(kQueueFullWait);
            continue;
        }
        // The player's clock waits for a read that stalls with nothing
        // left to play.
        m_s.m_readingSinceUs = av_gettime_relative();
        const int err = ReadPacket(packet);
        m_s.m_readingSinceUs = 0;
        if (err < 0) {
            if (!IsEndOfFile(err, ic->pb)) {
                char text[AV_ERROR_MAX_STRING_SIZE] = {};
                av_strerror(err, text, sizeof text);
                std::fprintf(stderr, "%s: read error: %s\n", m_s.m_fileName.c_str(), text);
                ok = false;
                break;
            }
            // Decoders give out what they still hold; a seek may follow.
            atEnd = true;
            if (audioIndex >= 0)
                m_s.m_audio.Queue().PutDrainMarker();
            if (videoIndex >= 0)
                m_s.m_video.Queue().PutDrainMarker();
            continue;
        }
        if (packet->stream_index == audioIndex && audioIndex >= 0)
            m_s.m_audio.Queue().Put(packet);
        else if (packet->stream_index == videoIndex && videoIndex >= 0)
            m_s.m_video.Queue().Put(packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return ok;
}

int Demuxer::ReadPacket(AVPacket* packet)
{
    if (!m_ahead.empty()) {
        av_packet_move_ref(packet, m_ahead.front().get());
        m_ahead.pop_front();
        return 0;
    }
    return ReadMended(packet);
}

int Demuxer::ReadMended(AVPacket* packet)
{
    const int err = av_read_frame(m_ic.get(), packet);
    // Only the played streams tell the part: the others are dropped.
    if (err >= 0 && m_parts && packet->stream_index >= 0 &&
        (packet->stream_index == m_audioIndex || packet->stream_index == m_videoIndex))
        m_parts->Mend(packet);
    return err;
}

bool Demuxer::SeekJoined(int64_t targetUs)
{
    AVFormatContext* ic = m_ic.get();
    const PartTable& table = m_parts->Parts();
    const size_t part = table.PartAt(targetUs - m_s.m_startUs.load());
    const int64_t own = targetUs - table.Shift(part);
    const int64_t first = table.Parts()[part].byte;
    int64_t lead = kSeekLeadInUs;
    for (int i = 0; i < kSeekTries; ++i, lead *= 2) {
        const int64_t byte = m_parts->ByteBefore(part, own, lead);
        if (byte <= first)
            break;
        m_ahead.clear();
        m_parts->Reset(part);
        if (avformat_seek_file(ic, -1, INT64_MIN, byte, INT64_MAX, AVSEEK_FLAG_BYTE) < 0)
            break;
        if (KeyPictureBy(targetUs))
            return true;
    }
    m_ahead.clear();
    m_parts->Reset(part);
    return avformat_seek_file(ic, -1, INT64_MIN, first, INT64_MAX, AVSEEK_FLAG_BYTE) >= 0;
}

bool Demuxer::KeyPictureBy(int64_t targetUs)
{
    AVFormatContext* ic = m_ic.get();
    const int lead = m_videoIndex >= 0 ? m_videoIndex : m_audioIndex;
    if (lead < 0)
        return true;
    const AVStream* st = ic->streams[lead];
    // A key picture this close after the time stands for one at it.
    const int64_t slack = AV_TIME_BASE / 1000;
    int64_t bytes = 0;
    while (m_ahead.size() < kMaxAheadPackets && bytes < kMaxAheadBytes) {
        PacketPtr packet(av_packet_alloc());
        if (!packet || ReadMended(packet.get()) < 0)
            return true;
        const bool key = packet->stream_index == lead && (m_videoIndex < 0 || (packet->flags & AV_PKT_FLAG_KEY));
        // Without pictures shown out of their order, the decoding time is
        // the shown time; a key picture whose shown time is not known may
        // lie after the time sought.
        const int64_t shown =
            packet->pts != AV_NOPTS_VALUE || st->codecpar->video_delay > 0 ? packet->pts : packet->dts;
        bytes += packet->size;
        m_ahead.push_back(std::move(packet));
        if (key)
            return shown != AV_NOPTS_VALUE && av_rescale_q(shown, st->time_base, AV_TIME_BASE_Q) <= targetUs + slack;
    }
    return true;
}

void Demuxer::DoSeek(int64_t targetUs)
{
    AVFormatContext* ic = m_ic.get();
    if (m_parts ? !SeekJoined(targetUs) : av_seek_frame(ic, -1, targetUs, AVSEEK_FLAG_BACKWARD) < 0) {
        std::fprintf(stderr, "%s: error while seeking\n", ic->url ? ic->url : "");
        return;
    }
    m_s.m_seekTargetUs = targetUs;
    m_s.m_seeks++;
    if (m_s.m_audioOpen.load())
        m_s.m_audio.Queue().FlushWithMarker();
    if (m_s.m_videoOpen.load()) {
        m_s.m_video.Queue().FlushWithMarker();
        m_s.m_pause.Wake();  // a paused video thread goes to the new place
        // The loop may be waiting for a picture of the place left.
        schedule_refresh(m_s, 0);
    }
}

void Demuxer::DumpStreamInfo() const
{
    AVFormatContext* ic = m_ic.get();
    av_dump_format(ic, 0, m_s.m_fileName.c_str(), 0);
    auto tag = [ic](const char* key) -> const char* {
        const AVDictionaryEntry* e = av_dict_get(ic->metadata, key, nullptr, 0);
        return e && e->value[0] ? e->value : nullptr;
    };
    if (const char* v = tag("track"); v && std::atoi(v) != 0)
        std::fprintf(stderr, "Track: %d\n", std::atoi(v));
    if (const char* v = tag("title"))
        std::fprintf(stderr, "Title: %s\n", v);
    if (const char* v = tag("artist") ? tag("artist") : tag("author"))
        std::fprintf(stderr, "Author: %s\n", v);
    if (const char* v = tag("album"))
        std::fprintf(stderr, "Album: %s\n", v);
    if (const char* v = tag("date") ? tag("date") : tag("year"); v && std::atoi(v) != 0)
        std::fprintf(stderr, "Year: %d\n", std::atoi(v));
    if (const char* v = tag("genre"))
        std::fprintf(stderr, "Genre: %s\n", v);
}

} // namespace mvx::player
