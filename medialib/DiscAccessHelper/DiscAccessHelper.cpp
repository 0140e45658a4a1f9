// The exported side of libDiscAccessHelper: one title set per process,
// decoded by a TitleDecoder.
//
// Threads: LoadDVDLibs, FreeDVDLibs and the operations are called by the
// thread that opened the title set; dvd_current_time may come from another
// thread at any time. g_lock guards g_loaded and g_decoder (the pointer, not
// the decoding): the owning thread takes it to create or destroy the decoder,
// the time query to read the decoder's time; the decoding itself runs
// outside the lock, and the time it reports is atomic. The stored pass mode,
// preview mode and volume are atomics (set from any thread).
#include "medialib/DiscAccessHelper/DiscAccessHelper.h"
#include "medialib/DiscAccessHelper/TitleDecoder.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

using mvx::dah::DecodeOptions;
using mvx::dah::TitleDecoder;

namespace {

std::mutex g_lock;
bool g_loaded = false;
std::unique_ptr<TitleDecoder> g_decoder;
// Stored, unused in this build; set from any thread.
std::atomic<int> g_passMode{1};
std::atomic<int> g_previewMode{0};
std::atomic<double> g_volume{0.0};

int SetPass(int mode)
{
    g_passMode = mode;
    return 1;
}

void EndDecoding()
{
    std::unique_ptr<TitleDecoder> old;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        old = std::move(g_decoder);
        dvd_pgc_info = nullptr;
    }
}

int InitDecoding(int part_count, const char* const* parts, int track, int, int, int, int, int,
                 int downsampling, int out_frame_rate, int, int, double volume, int pgc, int, int, int,
                 int, int, int, int, int, int, int, char* ac3_filename, double* in_frame_rate,
                 int* chroma_format, int* width, int* height)
{
    EndDecoding();
    if (ac3_filename)
        ac3_filename[0] = '\0';
    std::vector<std::string> names;
    for (int i = 0; i < part_count && parts; ++i)
        if (parts[i])
            names.emplace_back(parts[i]);
    DecodeOptions options;
    options.track = track;
    options.downsampling = downsampling;
    options.outFrameRate = out_frame_rate;
    options.pgc = pgc;
    std::string error;
    std::unique_ptr<TitleDecoder> decoder = TitleDecoder::Open(names, options, error);
    if (!decoder) {
        std::fprintf(stderr, "DiscAccessHelper: %s\n", error.c_str());
        return 0;
    }
    if (in_frame_rate)
        *in_frame_rate = decoder->InputFrameRate();
    if (chroma_format)
        *chroma_format = 420;
    if (width)
        *width = decoder->Width();
    if (height)
        *height = decoder->Height();
    std::lock_guard<std::mutex> lock(g_lock);
    g_volume = volume;
    g_decoder = std::move(decoder);
    dvd_pgc_info = g_decoder->ChainInfo();
    return 1;
}

int SampleFrequency() { return g_decoder ? g_decoder->SampleRate() : 0; }
int Aspect() { return g_decoder ? g_decoder->Aspect() : 0; }

int FetchFrame(FRAME* frame, int* width, int* height, int16_t** samples, int* sample_count)
{
    if (!g_decoder || !frame || !width || !height || !samples || !sample_count)
        return 0;
    return g_decoder->Fetch(frame, width, height, samples, sample_count) ? 1 : 0;
}

void CurrentTime(double* seconds)
{
    if (!seconds)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    *seconds = g_decoder ? g_decoder->CurrentTime() : 0.0;
}

int Reinit(int64_t time_us) { return g_decoder && g_decoder->Reinit(time_us) ? 1 : 0; }
int SeekSector(int32_t sector) { return g_decoder && g_decoder->SeekSector(sector) ? 1 : 0; }

void SetVolume(double volume) { g_volume = volume; }

void SetPreview(int mode) { g_previewMode = mode; }

void SetOperations(bool on)
{
    dvd_set_pass = on ? SetPass : nullptr;
    dvd_init_decoding = on ? InitDecoding : nullptr;
    dvd_sample_frequency = on ? SampleFrequency : nullptr;
    dvd_aspect = on ? Aspect : nullptr;
    dvd_fetch_frame = on ? FetchFrame : nullptr;
    dvd_current_time = on ? CurrentTime : nullptr;
    dvd_reinit = on ? Reinit : nullptr;
    dvd_seek_sector = on ? SeekSector : nullptr;
    dvd_end_decoding = on ? EndDecoding : nullptr;
    dvd_set_volume = on ? SetVolume : nullptr;
    dvd_set_preview = on ? SetPreview : nullptr;
}

} // namespace

extern "C" {

int (*dvd_set_pass)(int) = nullptr;
int (*dvd_init_decoding)(int, const char* const*, int, int, int, int, int, int, int, int, int, int, double,
                         int, int, int, int, int, int, int, int, int, int, int, char*, double*, int*, int*,
                         int*) = nullptr;
int (*dvd_sample_frequency)(void) = nullptr;
int (*dvd_aspect)(void) = nullptr;
int (*dvd_fetch_frame)(FRAME*, int*, int*, int16_t**, int*) = nullptr;
void (*dvd_current_time)(double*) = nullptr;
int (*dvd_reinit)(int64_t) = nullptr;
int (*dvd_seek_sector)(int32_t) = nullptr;
void (*dvd_end_decoding)(void) = nullptr;
void (*dvd_set_volume)(double) = nullptr;
void (*dvd_set_preview)(int) = nullptr;
DAH_PGC_INFO* dvd_pgc_info = nullptr;

int LoadDVDLibs(const char* path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_loaded) {
        std::fprintf(stderr, "DiscAccessHelper: a title set is already open\n");
        return 0;
    }
    if (!avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO) || !av_find_input_format("mpeg")) {
        std::fprintf(stderr, "DiscAccessHelper: the MPEG-2 decoder is missing (path %s)\n", path ? path : "");
        return 0;
    }
    g_loaded = true;
    SetOperations(true);
    return 1;
}

void FreeDVDLibs(void)
{
    EndDecoding();
    std::lock_guard<std::mutex> lock(g_lock);
    SetOperations(false);
    g_loaded = false;
}

} // extern "C"
