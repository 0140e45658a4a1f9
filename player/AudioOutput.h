// The sound of a stream: decodes its packets, converts them to 16-bit
// stereo at the device's rate, follows the master clock (AudioSync) and
// feeds SDL's audio device from its callback.
//
// Threads: Open and Close run on the demux thread (Close waits for a running
// callback). The callback runs on SDL's audio thread and alone uses the
// decoder, the converter and the block buffer. The packet queue has its own
// lock. `m_clockMutex` guards the published clock (m_clockBase,
// m_clockTime, m_clockSpan) with its hold and floor, read by any thread
// through Clock(); HoldClock comes from the GUI thread. `m_paused` and
// `m_volume` are owned by the player and only read here. `m_callbacks` is an
// atomic count that any thread may read.
#pragma once

#include "player/AudioSync.h"
#include "player/PacketQueue.h"
#include "player/Picture.h"

#include "medialib/Decoder.h"

#include <SDL.h>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVStream;
struct SwrContext;

namespace mvx::player {

class SyncMaster;

class AudioOutput {
public:
    // Room for the decoded sound of one block, stretched by up to 10%.
    static constexpr int kBufferBytes = 196608;
    // The device's buffer: 8192 sample frames at the usual rates (44.1 and
    // 48 kHz), fewer at lower ones, so that it never lasts longer than
    // kMaxDeviceSeconds. Closing the device waits for the buffer being
    // played, and a stop waits for that.
    static constexpr int kDeviceFrames = 8192;
    static constexpr double kMaxDeviceSeconds = 0.2;
    // Sound devices are made for rates from 8 kHz up: slower sound (and a
    // header's rate of 1 Hz) is resampled to this rate rather than asked of
    // the device.
    static constexpr int kMinDeviceRate = 8000;

    // The rate asked of the device for sound at `streamRate` (0: unknown).
    static int WantedRate(int streamRate);
    // The device buffer's sample frames at `deviceRate`: a power of two.
    static int DeviceFrames(int deviceRate);

    AudioOutput(SyncMaster& master, const std::atomic<bool>& paused,
                const std::atomic<int>& volume);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device and the decoder and starts the sound, which is
    // heard from `startSeconds` (the file's start) on; false (with nothing
    // left open) when either fails.
    bool Open(AVStream* stream, const DecoderOptions& options, double startSeconds);
    void Close();
    bool IsOpen() const { return m_device != 0; }
    int StreamIndex() const { return m_index; }

    PacketQueue& Queue() { return m_queue; }
    const PacketQueue& Queue() const { return m_queue; }

    // The time of the sound being heard now, in seconds.
    double Clock() const;
    // While held (the stream is paused), the clock reads what it read when
    // the hold began; once released it never reads less than that, so a
    // pause moves the position neither back nor forward.
    void HoldClock(bool hold);
    int DeviceRate() const { return m_deviceRate; }
    // How often the device has asked for sound since the object was made.
    int Callbacks() const { return m_callbacks.load(); }

    // The most bytes one decoded block may hold before it is stretched.
    static constexpr int MaxDecodedBytes() { return kBufferBytes * 10 / 11 / 4 * 4; }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void sdl_audio_callback(uint8_t* stream, int len);
    // Decodes the next block into m_buffer; its size in bytes, or -1.
    int DecodeBlock();
    // Silence for up to `seconds` into m_buffer; its size in bytes.
    int FillSilence(double seconds);
    // Sets the first sound after the open or a seek, which starts at
    // `start`, against the master clock.
    void AlignStart(double start);
    // (Re)creates the converter when the frame's format differs from the last.
    bool SetUpConverter(const AVFrame* frame);
    int ConvertFrame(const uint8_t* const* input, int samples);
    // Publishes the clock after a callback that handed `handedBytes` over.
    void Publish(int handedBytes);
    void ResetClockFloor();
    // Paused: sets the sound handed over after the held reading to be
    // handed over again (audio thread).
    void RewindToHeldReading();
    // Decoded bytes not yet handed over (audio thread).
    int PendingBytes() const;

    SyncMaster& m_master;
    const std::atomic<bool>& m_paused;
    const std::atomic<int>& m_volume;

    std::atomic<int> m_callbacks{0};
    SDL_AudioDeviceID m_device = 0;
    AVStream* m_stream = nullptr;
    int m_index = -1;
    std::unique_ptr<Decoder> m_decoder;
    SwrContext* m_swr = nullptr;
    FramePtr m_frame;
    AVPacket* m_packet = nullptr;
    PacketQueue m_queue;
    AudioSync m_sync;

    int m_deviceRate = 0;
    double m_bytesPerSecond = 0.0;
    alignas(16) uint8_t m_buffer[kBufferBytes];
    int m_filled = 0;
    int m_readIndex = 0;
    double m_clock = 0.0;       // time of the end of the decoded sound
    bool m_clockKnown = false;  // m_clock holds since the open (not after a seek)
    bool m_framePending = false;  // m_frame waits behind the silence of a hole
    bool m_alignPending = false;  // the sound is not yet set against the master clock
    int m_alignSeek = 0;          // ... since this seek
    int m_holdsSeen = 0;          // the master's count of holds when last set against it
    int m_dropBytes = 0;          // of decoded sound still to drop (late start)
    std::vector<uint8_t> m_lastHanded;  // what the last callback handed over
    std::vector<uint8_t> m_replay;      // handed over again after a pause
    size_t m_replayAt = 0;
    bool m_trimToTarget = false;  // the next sound follows a seek to ...
    double m_seekTarget = 0.0;    // ... this place, seconds
    double m_heardIn = 0.0;       // until the block being decoded is heard, seconds
    bool m_resamplerHolds = false;
    int m_inFormat = -1;
    int m_inRate = 0;
    AVChannelLayout m_inLayout{};

    mutable std::mutex m_clockMutex;
    double m_clockBase = 0.0;
    int64_t m_clockTime = 0;
    double m_clockSpan = 0.0;
    bool m_clockHeld = false;
    bool m_rewindPending = false;
    bool m_floorResetPending = false;  // the callback goes back to the held reading
    double m_heldReading = 0.0;
    int64_t m_heldAt = 0;
    mutable double m_clockFloor = kNoClockFloor;  // the highest reading; reset by the open and a seek
    static constexpr double kNoClockFloor = -1e300;
};

} // namespace mvx::player
