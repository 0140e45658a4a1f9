// The picture side of a stream: the video thread takes packets from the
// video packet queue, decodes them (raw video too: its decoder knows the
// padded, bottom-up rows of bitmaps), times each picture, scales it into a
// surface image, upright as the stream's display matrix turns it, and hands
// it to the one-slot picture queue.
//
// Threads: Open and Close run on the demux thread; Close aborts both
// queues and joins the video thread. The video thread alone uses the
// decoder, the converter, the clock prediction and the surface's Prepare;
// it sleeps through a pause on the stream's PauseGate. The DVD switch is
// an atomic the GUI thread sets.
#pragma once

#include "player/OffscreenSurface.h"
#include "player/PacketQueue.h"
#include "player/PauseGate.h"
#include "player/PictureConverter.h"
#include "player/Picture.h"
#include "player/PictureQueue.h"
#include "player/SyncMaster.h"

#include "medialib/Decoder.h"

#include <atomic>
#include <memory>
#include <thread>

struct AVFormatContext;
struct AVStream;

namespace mvx::player {

class VideoDecoder {
public:
    // `surface` (may be null: pictures are only timed) and `dvdSwitch`
    // outlive the decoder.
    VideoDecoder(PauseGate& pause, PictureQueue& pictures, const SyncMaster& master,
                 OffscreenSurface* surface, const std::atomic<int>& dvdSwitch);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the decoder and starts the video thread; false when the stream
    // has no decoder that opens.
    bool Open(AVFormatContext* ic, AVStream* stream, const DecoderOptions& options);
    void Close();
    bool IsOpen() const { return m_thread.joinable(); }
    int StreamIndex() const { return m_index; }
    // The stream's nominal frame rate (set at the open); 0 when the file
    // names none.
    double FrameRate() const { return m_frameRate.load(); }
    // Its frame time, seconds: 0.04 when the file names no rate.
    double FrameDelay() const;

    PacketQueue& Queue() { return m_queue; }
    const PacketQueue& Queue() const { return m_queue; }

private:
    void video_thread();
    // Decodes or takes one packet; false when the queue was aborted.
    bool HandlePacket(AVPacket* packet, AVFrame* decoded);
    // Times and queues one picture; false when the queue was aborted.
    // `timed`: the picture has a time of its own, `pts`.
    bool queue_picture(const AVFrame* picture, bool timed, double pts, int repeatFields);
    // True when the clock has passed `pts` (the picture would come late).
    bool IsLate(double pts) const;

    PauseGate& m_pause;
    const SyncMaster& m_master;
    PictureQueue& m_pictures;
    OffscreenSurface* const m_surface;
    const std::atomic<int>& m_dvdSwitch;
    PacketQueue m_queue;
    std::unique_ptr<Decoder> m_decoder;
    PictureConverter m_converter;
    AVFormatContext* m_ic = nullptr;
    AVStream* m_stream = nullptr;
    int m_index = -1;
    int m_turn = 0;             // degrees clockwise the pictures are shown turned
    std::atomic<double> m_frameRate{0};
    double m_videoClock = 0.0;  // predicted time of the next picture
    bool m_afterSeek = false;   // the next picture is the first after a seek
    int m_seek = 0;             // ... the number of that seek
    double m_seekTarget = 0.0;  // ... where it asked to go, seconds
    FramePtr m_passed;          // the last picture passed on the way there
    double m_passedPts = 0.0;
    int64_t m_lastQueuedUs = 0; // when a picture was last handed on
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace mvx::player
