// The input media of a run: opened through the media layer (so ".dat" files
// and raw AAC files open as they do everywhere in the application), its
// streams read, the video and audio stream to convert chosen.
#pragma once

#include "engine/ClockBreaks.h"
#include "engine/FfmpegPtr.h"
#include "medialib/MediaOpen.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace mvx::engine {

class InputFile {
public:
    // False with `error` naming the problem: missing, unreadable, empty,
    // unrecognised or without streams.
    bool Open(const std::string& path, std::string& error);

    AVFormatContext* Context() const { return m_ctx.get(); }
    int VideoStream() const { return m_video; }  // -1: none
    int AudioStream() const { return m_audio; }
    // A video stream the input holds but that cannot be converted (-1:
    // none), and why, when no usable video stream was found.
    int UnusableVideo() const { return m_unusableVideo; }
    const std::string& UnusableVideoReason() const { return m_unusableReason; }
    // Seconds of media, or a negative number when unknown; for a program or
    // transport stream joined from recordings, the length of all its parts.
    double Duration() const;
    // Where the pictures end, in seconds of media from the input's start;
    // the whole length when the video stream does not say; negative when
    // unknown.
    double VideoEnd() const;
    // Moves the read position to before `seconds` of media time: to a key
    // picture at or before it where the input has a video stream, since
    // what a decoder reads before its first key picture is lost (a program
    // stream's seek lands anywhere in a group of pictures). An input joined
    // from recordings whose clocks start again is read from the beginning
    // of the part that holds the time.
    bool SeekTo(double seconds);
    // 0 with a packet, AVERROR_EOF at the end (also for readers that end
    // their stream with the media layer's I/O error), another negative error.
    // The packets of an input joined from recordings whose clocks start
    // again carry their times on one timeline (ClockBreaks). Every packet
    // comes as one of VideoStream() or AudioStream(), also where a part
    // carries its pictures or sound in another stream or another codec; it
    // names its codec in a source tag (SourceTag.h).
    int Read(AVPacket* packet);

private:
    struct TagUnref { void operator()(AVBufferRef* b) const { av_buffer_unref(&b); } };
    // Where a lane's packets come from: a stream of the context being read.
    struct Source {
        int lane = -1;    // VideoStream() or AudioStream()
        int stream = -1;  // in Reading()
        size_t part = 0;  // where its stream's latest packet lay
        // Of its stream's latest packet: the joins of the engine's own met
        // by then, and the packet's count among those read.
        int ownJoins = 0;
        int64_t read = -1;
        std::unique_ptr<AVBufferRef, TagUnref> tag;
    };

    // The context packets are read from: the one opened at the start of a
    // part when a transport stream's part carries another codec than the
    // part before (the media library keeps the program table of the first
    // part), else the input's own.
    AVFormatContext* Reading() const { return m_partCtx ? m_partCtx.get() : m_ctx.get(); }
    Source* SourceFor(AVMediaType kind) { return kind == AVMEDIA_TYPE_VIDEO ? &m_sources[0] : &m_sources[1]; }
    void Take(Source& source, int stream);
    // Whether the source's stream is one the input's own reader gives no
    // packets of: it stands for a stream of a later part (LaterPartStreams.h).
    bool StandsIn(const Source& source) const;
    // Hands the packet on as its lane's, or false when no lane takes it.
    bool Assign(AVPacket* packet);
    // Whether stream `index` of the input's own context, met in part `at`,
    // carries on the role of the lane `source` from here.
    bool CarriesOn(const Source& source, int index, size_t at) const;
    // Reads part `part` of a transport stream through a context of its own
    // when its codecs differ from those of the context being read; true
    // when it now does.
    bool FollowPart(size_t part);
    // Where a packet read at `byte` lies in a later part read by program
    // tables of its own (FilePart::tables), that part is followed from its
    // first byte; true when it now is, the packet being none of its.
    bool FollowTablesAt(int64_t byte);
    // Reads ahead up to the video stream's first key picture (without
    // pictures: the sound's first packet), keeping what it reads for Read;
    // whether that picture is known to be shown by `target` (microseconds on
    // the input's clock), or reading ahead found none.
    bool KeyPictureBy(int64_t target);
    // After a seek, reads on (keeping what it reads for Read) to learn
    // whether each lane's stream has packets where reading starts; where it
    // has none but another stream of its kind has, that one carries on for
    // it (a recording joined on past a join the table missed).
    void FindCarriersAhead();
    // Moves the read position into part `part` of a joined input, before
    // `own` (its own clock, microseconds).
    bool SeekInPart(size_t part, int64_t own);

    mvx::InputContextPtr m_ctx;
    int m_video = -1;
    int m_audio = -1;
    int m_unusableVideo = -1;
    std::string m_unusableReason;
    std::string m_path;
    // The streams added to stand for those of a later part: [from, to).
    int m_standInsFrom = 0;
    int m_standInsTo = 0;
    mvx::InputContextPtr m_partCtx;
    Source m_sources[2];  // pictures, sound
    size_t m_readPart = 0;  // the latest part met while reading
    // Packets of the input's own context read since the last seek, and the
    // count of each stream's first among them (-1: none yet).
    int64_t m_read = 0;
    std::vector<int64_t> m_firstRead;
    std::deque<PacketPtr> m_ahead;  // read by a seek from Reading(), not yet handed out
    std::unique_ptr<ClockBreaks> m_breaks;  // also holds the table of the input's parts
};

} // namespace mvx::engine
