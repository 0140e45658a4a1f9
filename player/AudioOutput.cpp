#include "player/AudioOutput.h"

#include "player/SyncMaster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

namespace mvx::player {

namespace {

constexpr int kOutChannels = 2;
constexpr int kFrameBytes = 2 * kOutChannels;
constexpr int kSilenceBytes = 1024;
// Sound that starts this much later than the sound before it has a hole in
// front of it, which is played as silence; a step of 10 s or more is a
// break in the timestamps, not a hole.
constexpr double kHoleSeconds = 0.05;
constexpr double kJumpSeconds = 10.0;

} // namespace

AudioOutput::AudioOutput(SyncMaster& master, const std::atomic<bool>& paused,
                         const std::atomic<int>& volume)
    : m_master(master), m_paused(paused), m_volume(volume)
{
}

AudioOutput::~AudioOutput()
{
    Close();
}

int AudioOutput::WantedRate(int streamRate)
{
    if (streamRate <= 0)
        return 44100;
    return std::max(streamRate, kMinDeviceRate);
}

int AudioOutput::DeviceFrames(int deviceRate)
{
    int frames = kDeviceFrames;
    while (frames > 1 && frames > deviceRate * kMaxDeviceSeconds)
        frames /= 2;
    return frames;
}

bool AudioOutput::Open(AVStream* stream, const DecoderOptions& options, double startSeconds)
{
    SDL_AudioSpec wanted{};
    SDL_AudioSpec obtained{};
    wanted.freq = WantedRate(stream->codecpar->sample_rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutChannels;
    wanted.silence = 0;
    wanted.samples = static_cast<Uint16>(DeviceFrames(wanted.freq));
    wanted.callback = &AudioOutput::Callback;
    wanted.userdata = this;
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        std::fprintf(stderr, "SDL_OpenAudio: %s\n", SDL_GetError());
        return false;
    }
    m_decoder = OpenDecoder(stream->codecpar, options);
    m_frame.reset(av_frame_alloc());
    m_packet = av_packet_alloc();
    if (!m_decoder || !m_frame || !m_packet) {
        SDL_CloseAudioDevice(device);
        m_decoder.reset();
        m_frame.reset();
        av_packet_free(&m_packet);
        return false;
    }
    m_stream = stream;
    m_index = stream->index;
    m_deviceRate = obtained.freq;
    m_bytesPerSecond = static_cast<double>(kFrameBytes) * m_deviceRate;
    m_filled = 0;
    m_readIndex = 0;
    m_clock = startSeconds;
    m_clockKnown = true;
    m_framePending = false;
    m_alignPending = true;
    m_alignSeek = 0;
    m_holdsSeen = m_master.Holds();
    m_dropBytes = 0;
    m_heardIn = 0.0;
    m_resamplerHolds = false;
    m_sync.Start(m_deviceRate, kFrameBytes);
    m_replay.clear();
    m_replayAt = 0;
    m_lastHanded.clear();
    ResetClockFloor();
    m_queue.Start();
    m_device = device;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioOutput::Close()
{
    if (!m_device)
        return;
    m_queue.Abort();
    SDL_CloseAudioDevice(m_device);  // waits for a running callback
    m_device = 0;
    m_queue.Clear();
    m_decoder.reset();
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
    m_frame.reset();
    av_packet_free(&m_packet);
    m_stream = nullptr;
    m_index = -1;
}

double AudioOutput::Clock() const
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_clockHeld)
        return m_heldReading;
    double reading = m_clockBase;
    if (m_clockTime != 0) {
        const double since = (av_gettime_relative() - m_clockTime) / 1e6;
        reading += std::clamp(since, 0.0, m_clockSpan);
    }
    // Between two callbacks the reading is an estimate; the next one may
    // put it a little back. The position never steps back while playing.
    m_clockFloor = std::max(reading, m_clockFloor);
    return m_clockFloor;
}

void AudioOutput::RewindToHeldReading()
{
    double held = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        if (!m_rewindPending)
            return;
        m_rewindPending = false;
        held = m_heldReading;
    }
    const double ahead = m_clock - PendingBytes() / m_bytesPerSecond - held;
    if (ahead <= 0.0)
        return;
    // The last bytes handed over are the sound not heard when the pause
    // came: they are handed over again first after it.
    const size_t bytes = std::min(static_cast<size_t>(ahead * m_bytesPerSecond) / kFrameBytes * kFrameBytes,
                                  m_lastHanded.size());
    m_replay.assign(m_lastHanded.end() - static_cast<std::ptrdiff_t>(bytes), m_lastHanded.end());
    m_replayAt = 0;
}

int AudioOutput::PendingBytes() const
{
    return m_filled - m_readIndex + static_cast<int>(m_replay.size() - m_replayAt);
}

void AudioOutput::HoldClock(bool hold)
{
    if (hold) {
        const double reading = Clock();
        std::lock_guard<std::mutex> lock(m_clockMutex);
        m_heldReading = reading;
        m_heldAt = av_gettime_relative();
        m_clockHeld = true;
        m_rewindPending = true;
    } else {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        if (m_clockHeld) {
            m_clockFloor = std::max(m_clockFloor, m_heldReading);
            // The time held does not count as sound played.
            if (m_clockTime != 0)
                m_clockTime += av_gettime_relative() - m_heldAt;
        }
        m_clockHeld = false;
    }
}

void AudioOutput::ResetClockFloor()
{
    // Until the sound of the new place is published, readings still give
    // the place left: the floor goes with that publishing.
    std::lock_guard<std::mutex> lock(m_clockMutex);
    m_clockFloor = kNoClockFloor;
    m_floorResetPending = true;
}

void AudioOutput::Publish(int handedBytes)
{
    // What SDL was just given starts playing now and lasts until the next
    // callback; the decoded sound not yet handed over comes after it.
    const double handed = handedBytes / m_bytesPerSecond;
    const double base = m_clock - PendingBytes() / m_bytesPerSecond - handed;
    const double span = m_paused.load() ? 0.0 : handed;
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (m_floorResetPending) {
        m_clockFloor = kNoClockFloor;
        m_floorResetPending = false;
    }
    m_clockBase = base;
    m_clockTime = av_gettime_relative();
    m_clockSpan = span;
}

void SDLCALL AudioOutput::Callback(void* self, Uint8* stream, int len)
{
    static_cast<AudioOutput*>(self)->sdl_audio_callback(stream, len);
}

void AudioOutput::sdl_audio_callback(uint8_t* stream, int len)
{
    m_callbacks++;
    if (m_paused.load()) {
        // Paused: silence, and the sound not yet heard when the pause came
        // is played again after it (what the device still held then played
        // out meanwhile), so the position goes on from where it was held.
        std::memset(stream, 0, len);
        RewindToHeldReading();
        Publish(0);
        return;
    }
    RewindToHeldReading();  // when no callback came during the pause
    if (m_master.Holds() != m_holdsSeen) {
        // The player was held up: the sound device went on from where it
        // was, the master clock from where its limit stopped it; they are
        // set against each other again (the averaged sync would take long
        // to close the gap).
        m_holdsSeen = m_master.Holds();
        m_alignPending = true;
    }
    const int handed = len;
    uint8_t* const start = stream;
    if (m_replayAt < m_replay.size()) {
        const size_t n = std::min(m_replay.size() - m_replayAt, static_cast<size_t>(len));
        std::memcpy(stream, m_replay.data() + m_replayAt, n);
        m_replayAt += n;
        stream += n;
        len -= static_cast<int>(n);
    }
    while (len > 0) {
        if (m_readIndex >= m_filled) {
            m_heardIn = (handed - len) / m_bytesPerSecond;
            int size = DecodeBlock();
            if (size < 0) {
                size = kSilenceBytes;
                std::memset(m_buffer, 0, size);
            } else if (m_master.AudioFollowsMaster()) {
                size = m_sync.Adjust(m_buffer, size, kBufferBytes, Clock() - m_master.get_master_clock());
            }
            m_filled = size;
            m_readIndex = 0;
        }
        const int n = std::min(len, m_filled - m_readIndex);
        if (m_volume.load())
            std::memcpy(stream, m_buffer + m_readIndex, n);
        else
            std::memset(stream, 0, n);
        len -= n;
        stream += n;
        m_readIndex += n;
    }
    m_lastHanded.assign(start, start + handed);
    Publish(handed);
}

int AudioOutput::ConvertFrame(const uint8_t* const* input, int samples)
{
    uint8_t* out[1] = {m_buffer};
    const int n = swr_convert(m_swr, out, MaxDecodedBytes() / kFrameBytes,
                              const_cast<const uint8_t**>(input), samples);
    if (n <= 0)
        return 0;
    // A frame larger than one block stays partly in the converter.
    m_resamplerHolds = n == MaxDecodedBytes() / kFrameBytes;
    const int bytes = n * kFrameBytes;
    m_clock += bytes / m_bytesPerSecond;
    return bytes;
}

bool AudioOutput::SetUpConverter(const AVFrame* f)
{
    AVChannelLayout layout{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, f->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &f->ch_layout);
    if (m_swr && f->format == m_inFormat && f->sample_rate == m_inRate &&
        av_channel_layout_compare(&layout, &m_inLayout) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
    m_inLayout = layout;
    m_inFormat = f->format;
    m_inRate = f->sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, m_deviceRate, &m_inLayout,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        return false;
    }
    return true;
}

int AudioOutput::DecodeBlock()
{
    static const uint8_t kNoInput[1] = {0};
    const uint8_t* const noInput[1] = {kNoInput};
    for (;;) {
        if (m_resamplerHolds) {
            const int bytes = ConvertFrame(noInput, 0);
            if (bytes > 0)
                return bytes;
            m_resamplerHolds = false;
        }
        if (!m_framePending && m_decoder->ReceiveFrame(m_frame.get()) != 0) {
            // The decoder wants a packet (or failed on the last one, whose
            // rest is dropped).
            if (m_paused.load() || m_queue.Aborted())
                return -1;
            const PacketQueue::Got what = m_queue.Get(m_packet);
            if (what == PacketQueue::Got::Aborted)
                return -1;
            if (what == PacketQueue::Got::Flush) {
                m_decoder->Flush();
                swr_free(&m_swr);
                m_resamplerHolds = false;
                m_clockKnown = false;
                m_alignPending = true;
                m_alignSeek = m_master.LatestSeek();
                m_dropBytes = 0;
                m_seekTarget = m_master.LatestSeekTarget();
                m_replay.clear();
                m_replayAt = 0;
                m_trimToTarget = true;
                ResetClockFloor();
                continue;
            }
            m_decoder->SendPacket(what == PacketQueue::Got::Drain ? nullptr : m_packet);
            av_packet_unref(m_packet);
            continue;
        }
        m_framePending = false;
        AVFrame* f = m_frame.get();
        if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
            const double start = f->best_effort_timestamp * av_q2d(m_stream->time_base);
            if (m_alignPending)
                AlignStart(start);
            if (m_clockKnown && start - m_clock > kHoleSeconds && start - m_clock < kJumpSeconds) {
                if (m_paused.load())
                    return -1;
                m_framePending = true;
                return FillSilence(start - m_clock);
            }
            m_clock = start;
            m_clockKnown = true;
            if (m_trimToTarget) {
                // A seek lands on the picture's key frame before the place
                // asked for; the sound starts at that place.
                m_trimToTarget = false;
                const double early = m_seekTarget - start;
                if (early > 0 && early < kJumpSeconds)
                    m_dropBytes = std::max(m_dropBytes, static_cast<int>(early * m_bytesPerSecond) /
                                                            kFrameBytes * kFrameBytes);
            }
        }
        int bytes = 0;
        if (SetUpConverter(f))
            bytes = ConvertFrame(f->extended_data, f->nb_samples);
        av_frame_unref(f);
        if (bytes > 0 && m_dropBytes > 0) {
            const int cut = std::min(bytes, m_dropBytes);
            std::memmove(m_buffer, m_buffer + cut, bytes - cut);
            bytes -= cut;
            m_dropBytes -= cut;
        }
        if (bytes > 0)
            return bytes;
    }
}

void AudioOutput::AlignStart(double start)
{
    // The device may start, or come back after a seek, up to a buffer
    // later than the picture: that offset lies below what the averaged
    // sync corrects, so the sound's first frame is set against the master
    // clock once. Sound that is late loses its beginning; sound that is
    // early waits behind silence.
    // Until the picture is open there is no master to follow (a file
    // without one never has); after a seek the master clock holds the old
    // place until the first picture of the new one is shown.
    if (!m_master.AudioFollowsMaster() || m_master.ClockSeek() != m_alignSeek)
        return;
    m_alignPending = false;
    const double heard = m_master.get_master_clock() + m_heardIn;
    const double late = heard - start;
    if (late > kHoleSeconds && late < kJumpSeconds) {
        m_dropBytes = static_cast<int>(late * m_bytesPerSecond) / kFrameBytes * kFrameBytes;
    } else if (-late > kHoleSeconds && -late < kJumpSeconds) {
        m_clock = heard;
        m_clockKnown = true;
    }
}

int AudioOutput::FillSilence(double seconds)
{
    const int bytes =
        std::min(MaxDecodedBytes(), static_cast<int>(seconds * m_bytesPerSecond) / kFrameBytes * kFrameBytes);
    std::memset(m_buffer, 0, bytes);
    m_clock += bytes / m_bytesPerSecond;
    return bytes;
}

} // namespace mvx::player
