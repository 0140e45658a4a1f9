// Decodes one program chain of a title set: the chain's VOB sectors are
// demultiplexed with libavformat, MPEG video is decoded with libavcodec to
// planar YUV 4:2:0, the chosen audio stream (AC-3, MPEG or LPCM) to 16-bit
// stereo PCM with libavcodec and libswresample.
//
// Output is paced by the chain's timeline (the cells' playback times): each
// fetch gives the picture due at the next output frame time, repeating or
// skipping decoded pictures to reach the output frame rate, with the sound
// that plays until the frame after it (silence where the title has none).
//
// Threads: everything but CurrentTime() is called by the thread that
// decodes; CurrentTime() may be called from any thread at any time.
#pragma once

#include "medialib/DiscAccessHelper/PackedYuv420.h"
#include "medialib/DiscAccessHelper/TitleSetReader.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace mvx::dah {

struct DecodeOptions {
    int track = 0;
    int downsampling = 0;
    int outFrameRate = 0;
    int pgc = 0;
};

// The output frame rate for an index (0..4 as listed in the interface;
// anything else 25000/1001).
AVRational OutputFrameRate(int index);

class TitleDecoder {
public:
    static std::unique_ptr<TitleDecoder> Open(const std::vector<std::string>& parts,
                                              const DecodeOptions& options, std::string& error);
    ~TitleDecoder();
    TitleDecoder(const TitleDecoder&) = delete;
    TitleDecoder& operator=(const TitleDecoder&) = delete;

    DAH_PGC_INFO* ChainInfo() { return m_reader->ChainInfo(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double InputFrameRate() const { return m_inRate; }
    int SampleRate() const { return m_outRate; }
    int Aspect() const { return m_reader->Aspect(); }

    // The next picture; false at the end of the chain or where nothing more
    // can be read.
    bool Fetch(FRAME* frame, int* width, int* height, int16_t** samples, int* count);
    double CurrentTime() const { return m_currentTime.load(); }
    // Restarts near a time: the way on after a failed fetch. Such a restart,
    // and the sector seek that follows it, only ever move on past what was
    // read before the failure, so that a way on never plays a stretch again;
    // past the chain's last sector there is no way on.
    bool Reinit(int64_t timeUs);
    bool SeekSector(int32_t sector);

private:
    TitleDecoder() = default;
    bool OpenDemuxer(std::string& error);
    bool OpenDecoder(int stream, AVCodecContext*& ctx, std::string& error);
    void Restart(double seconds, int64_t pos);
    // Restarts for a seek to `at` (stream position `pos`): decoding starts
    // ahead of it and drops what plays before it.
    void StartAhead(double at, int64_t pos);
    // Whether a decoded picture at title time `t` is kept for output.
    bool KeepPicture(const AVFrame* frame, double t, double half);
    // Reads and decodes one packet; false once the chain's data has ended
    // and the decoders are drained.
    bool PumpOne();
    void Decode(AVCodecContext* ctx, const AVPacket* pkt);
    double TitleTime(const AVFrame* frame, const AVStream* st);
    void TakePicture(const AVFrame* frame);
    void TakeSound(const AVFrame* frame, double at);
    void AppendSilence(int64_t frames);
    bool FetchNext(FRAME* frame, int* width, int* height, int16_t** samples, int* count);
    static int ReadPacket(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    std::unique_ptr<TitleSetReader> m_reader;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    SwrContext* m_swr = nullptr;
    SwsContext* m_sws = nullptr;
    AVPacket* m_pkt = nullptr;
    AVFrame* m_frame = nullptr;

    int m_width = 0, m_height = 0;
    PackedYuv420 m_layout;  // of m_picture
    double m_inRate = 25.0;
    AVRational m_outFps{25, 1};
    int m_outRate = 44100;
    int m_lastCell = 0;
    std::vector<int64_t> m_firstPts;  // per cell, where no navigation pack gives it

    // Timeline since the last (re)start.
    double m_start = 0;
    int64_t m_frameIndex = 0;
    int64_t m_samplesOut = 0;  // sample frames delivered
    bool m_dataEnded = false;
    // After a seek: no picture is kept before a key picture (at
    // m_keyTime), and sound before the start is dropped until the first
    // picture is kept.
    bool m_awaitKey = false;
    bool m_leadIn = false;
    double m_keyTime = 0;
    std::atomic<double> m_currentTime{0.0};
    // Where reading had got to when a fetch failed (-1 after a fetch that
    // succeeded), and whether the next sector seek belongs to a restart
    // after such a failure.
    int64_t m_failedAt = -1;
    bool m_seekMovesOn = false;

    struct Picture {
        double time;
        AVFrame* frame;
    };
    std::deque<Picture> m_pictures;
    std::vector<uint8_t> m_picture;  // the current picture, packed
    bool m_havePicture = false;
    double m_lastPictureTime = -1;
    std::vector<int16_t> m_sound;   // decoded sound not yet delivered, interleaved stereo
    double m_soundShift = 0;        // seconds added to the sound's times since its last break
    std::vector<int16_t> m_out;     // the sound of the last fetch
};

} // namespace mvx::dah
