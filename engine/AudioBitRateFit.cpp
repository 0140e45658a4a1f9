#include "engine/AudioBitRateFit.h"

#include "engine/EngineLog.h"

#include <algorithm>
#include <vector>

namespace mvx::engine {

namespace {

// kbit/s, ascending.
const std::vector<int> kMpeg1Layer2 = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
const std::vector<int> kMpeg1Layer3 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// MPEG-2 and MPEG-2.5 (the low sample rates), both layers.
const std::vector<int> kMpeg2 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
const std::vector<int> kMpeg25Layer3 = {8, 16, 24, 32, 40, 48, 56, 64};
const std::vector<int> kAc3 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};

bool IsMpeg1Rate(int rate) { return rate == 32000 || rate == 44100 || rate == 48000; }
bool IsMpeg2Rate(int rate) { return rate == 16000 || rate == 22050 || rate == 24000; }

// The highest of `allowed` not above `wanted`; the lowest when all are above.
int64_t Fit(const std::vector<int>& allowed, int64_t wanted)
{
    int64_t best = allowed.front() * 1000LL;
    for (int kbit : allowed) {
        if (kbit * 1000LL <= wanted)
            best = kbit * 1000LL;
    }
    return best;
}

std::string Kbit(int64_t bitsPerSecond)
{
    const int64_t whole = bitsPerSecond / 1000;
    const int64_t rest = bitsPerSecond % 1000;
    return rest == 0 ? EngineLog::Format("%lld", static_cast<long long>(whole))
                     : EngineLog::Format("%.2f", bitsPerSecond / 1000.0);
}

} // namespace

int64_t FitAudioBitRate(AVCodecID codec, int sampleRate, int channels, int64_t wanted)
{
    if (wanted <= 0)
        return wanted;
    switch (codec) {
    case AV_CODEC_ID_MP2:
        if (IsMpeg1Rate(sampleRate))
            return Fit(kMpeg1Layer2, wanted);
        return IsMpeg2Rate(sampleRate) ? Fit(kMpeg2, wanted) : wanted;
    case AV_CODEC_ID_MP3:
        if (IsMpeg1Rate(sampleRate))
            return Fit(kMpeg1Layer3, wanted);
        if (IsMpeg2Rate(sampleRate))
            return Fit(kMpeg2, wanted);
        return Fit(kMpeg25Layer3, wanted);
    case AV_CODEC_ID_AC3:
        return Fit(kAc3, wanted);
    case AV_CODEC_ID_AAC: {
        // A frame of 1024 samples holds at most 6144 bits per channel.
        const int64_t most = 6144LL * std::max(channels, 1) * sampleRate / 1024 / 1000 * 1000;
        return most > 0 ? std::min(wanted, most) : wanted;
    }
    default:
        return wanted;
    }
}

std::string BitRateChangedWarning(const char* encoder, int sampleRate, int channels, int64_t asked,
                                  int64_t used)
{
    if (asked == used || asked <= 0)
        return {};
    return EngineLog::Format("The %s encoder cannot make %s kbit/s at %d Hz with %d channel%s; %s kbit/s is used "
                             "instead",
                             encoder, Kbit(asked).c_str(), sampleRate, channels, channels == 1 ? "" : "s",
                             Kbit(used).c_str());
}

std::string BitRateUndershootWarning(const char* encoder, int sampleRate, int64_t used, int64_t bytes,
                                     double seconds)
{
    // Too short a run says nothing about the encoder's rate.
    if (used <= 0 || bytes <= 0 || seconds < 1)
        return {};
    const int64_t made = static_cast<int64_t>(bytes * 8 / seconds);
    if (made * 10 >= used * 9)
        return {};
    // The encoder spends on the sound no more than it needs (near silence
    // needs almost nothing): no other rate was chosen in place of this one.
    return EngineLog::Format("The %s encoder made %lld kbit/s of this sound at %d Hz, less than the %s kbit/s it was "
                             "given: the sound needed no more (silence and quiet or plain sound take few bits)",
                             encoder, static_cast<long long>(made / 1000), sampleRate, Kbit(used).c_str());
}

} // namespace mvx::engine
