#include "player/Demuxer.h"

#include "player/DvdInputLink.h"
#include "player/EventLoop.h"
#include "player/KeptPicture.h"
#include "player/VideoState.h"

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
        const int err = av_read_frame(ic, packet);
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

void Demuxer::DoSeek(int64_t targetUs)
{
    AVFormatContext* ic = m_ic.get();
    if (av_seek_frame(ic, -1, targetUs, AVSEEK_FLAG_BACKWARD) < 0) {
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
