// The avp_ interface over the player core: one process-wide player.
//
// Threads: avp_init, avp_open and avp_run (and the loop's callback) run on
// the player thread; the other calls come from the GUI thread, avp_deinit
// only after the player thread has ended. `current` and `surfaceView` are
// atomics read by the GUI thread; the stream record they point to is
// released only by avp_deinit (or by the next avp_open), so a GUI call never
// meets a released record. An avp_open while a run plays is refused: it
// would release the record the run uses (`runMutex` makes the check and
// avp_run's start exclude each other). `optionsMutex` guards the DVD
// options.
#include "player/avp.h"

#include "player/DvdInputLink.h"
#include "player/DvdOptions.h"
#include "player/EventLoop.h"
#include "player/KeptPicture.h"
#include "player/OffscreenSurface.h"
#include "player/PlayerInternal.h"
#include "player/PlayerMessages.h"
#include "player/SnapshotWriter.h"
#include "player/VideoState.h"

#include "medialib/FormatRegistry.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace mvx::player {

namespace {

constexpr int kFirstRefreshMs = 40;
constexpr bool kShowStatus = true;

struct Player {
    std::unique_ptr<OffscreenSurface> surface;
    std::atomic<OffscreenSurface*> surfaceView{nullptr};
    std::unique_ptr<VideoState> record;       // the current or last closed stream
    std::atomic<VideoState*> current{nullptr};
    std::atomic<int> exitEventLoop{0};
    // A run is going (avp_run has taken the current stream and not yet
    // closed it); guarded by `runMutex` together with the taking.
    bool running = false;
    std::mutex runMutex;
    std::atomic<int> volume{1};
    std::atomic<int> ifoEnable{0};
    std::atomic<bool> sdlStarted{false};
    std::mutex optionsMutex;
    DvdOptions dvd;
};

Player& ThePlayer()
{
    static Player player;
    return player;
}

// Closes the current stream on the calling thread.
bool CloseCurrent()
{
    Player& p = ThePlayer();
    VideoState* vs = p.current.load();
    if (!vs)
        return true;
    CancelRefresh();
    vs->do_exit();
    p.current = nullptr;
    if (kShowStatus) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    return !vs->Failed();
}

} // namespace

int OpenStream(const char* path, const AVInputFormat* forced)
{
    Player& p = ThePlayer();
    if (!path)
        return 0;
    std::lock_guard<std::mutex> lock(p.runMutex);
    if (p.running)
        return 0;
    CloseCurrent();
    p.record.reset();

    VideoState::Links links;
    links.surface = p.surface.get();
    links.volume = &p.volume;
    links.dvdSwitch = &p.ifoEnable;
    links.kept = &KeptPicture::Process();
    links.showStatus = kShowStatus;
    links.onFailure = [](VideoState& vs) { PushQuit(vs); };
    {
        std::lock_guard<std::mutex> lock(p.optionsMutex);
        if (!p.dvd.FillFormatParameters(links.params, path))
            std::fprintf(stderr, "%s: the DVD back-end path is too long; not handed on\n", path);
    }
    std::unique_ptr<VideoState> vs = VideoState::stream_open(path, forced, std::move(links));
    if (!vs)
        return 0;
    schedule_refresh(*vs, kFirstRefreshMs);
    p.current = vs.get();
    p.record = std::move(vs);
    return 1;
}

VideoState* CurrentStream()
{
    return ThePlayer().current.load();
}

} // namespace mvx::player

using namespace mvx::player;

extern "C" {

SDL_Surface* avp_init(int width, int height)
{
    Player& p = ThePlayer();
    mvx::av_register_all();
    if (!p.sdlStarted.load()) {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) < 0) {
            std::fprintf(stderr, "Could not initialize SDL - %s\n", SDL_GetError());
            return nullptr;
        }
        // Without a sound device the picture still plays.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
            std::fprintf(stderr, "Could not initialize SDL audio - %s\n", SDL_GetError());
        p.sdlStarted = true;
    }
    p.surfaceView = nullptr;
    p.surface = OffscreenSurface::Create(width, height);
    p.surfaceView = p.surface.get();
    return p.surface ? p.surface->Sdl() : nullptr;
}

int avp_open(const char* path)
{
    return OpenStream(path, nullptr);
}

int avp_run(void (*callback)(void*), void* argument)
{
    Player& p = ThePlayer();
    VideoState* vs = nullptr;
    {
        std::lock_guard<std::mutex> lock(p.runMutex);
        if (p.running)
            return 0;  // one run at a time
        p.running = true;
        vs = p.current.load();
    }
    event_loop(p.exitEventLoop, vs, callback, argument);
    const bool ok = CloseCurrent();
    {
        std::lock_guard<std::mutex> lock(p.runMutex);
        p.running = false;
    }
    // SDL keeps per-thread data (its error text) for the player thread,
    // which is the caller's own and not one of SDL's: released here, or
    // every preview's thread would leave it behind.
    SDL_TLSCleanup();
    return vs && ok ? 1 : 0;
}

int avp_stop(void)
{
    ThePlayer().exitEventLoop = 1;
    PushWake();
    return 1;
}

int avp_toggle_pause(void)
{
    if (VideoState* vs = CurrentStream())
        vs->toggle_pause();
    return 1;
}

int avp_deinit(void)
{
    Player& p = ThePlayer();
    CloseCurrent();
    p.record.reset();
    p.surfaceView = nullptr;
    p.surface.reset();
    if (p.sdlStarted.exchange(false))
        SDL_Quit();
    PlayerMessages::Process().Clear();
    p.exitEventLoop = 0;
    return 1;
}

double avp_get_cur_pos(void)
{
    VideoState* vs = CurrentStream();
    if (!vs)
        return 0.0;
    const double pos = vs->get_master_clock() - vs->StartUs() / 1e6;
    if (pos >= 0.0)
        return pos;
    // Before the first sound or picture the clocks may stand below the
    // start; only an open DVD title set can say more.
    if (vs->IsDvd())
        return DvdCurrentTimeMs() / 1000.0;
    return 0.0;
}

int avp_set_cur_pos(double seconds)
{
    if (VideoState* vs = CurrentStream())
        vs->stream_seek(static_cast<int64_t>(seconds * 1000000.0) + vs->StartUs());
    return 1;
}

double avp_get_length(void)
{
    VideoState* vs = CurrentStream();
    if (!vs || !vs->FileOpen())
        return 0.0;
    return static_cast<double>(vs->DurationUs() / 1000000);
}

void* avp_lock(void)
{
    OffscreenSurface* s = ThePlayer().surfaceView.load();
    return s ? s->Lock() : nullptr;
}

int avp_unlock(void)
{
    if (OffscreenSurface* s = ThePlayer().surfaceView.load())
        s->Unlock();
    return 1;
}

int avp_capture(const char* filename)
{
    return capture_a_picture(filename);
}

int avp_volumon(int on)
{
    ThePlayer().volume = on;
    return 1;
}

int avp_set_ifo_enable(int enable)
{
    ThePlayer().ifoEnable = enable;
    return 1;
}

void avp_set_ifo_args(int pgc, int angle, int track, int subtitle, int audio_format,
                      int sub_offset, int sub_color, int use_aspi, int downsampling,
                      int out_frame_rate, int detect_24hz, int force_24hz, double volume,
                      int idct, int lum_filter, int lum_gain, int lum_offset, int av_synch,
                      int deinterlace, int dolby, int save_buffer, int save_buffer_loc,
                      const char* ac3_filename)
{
    Player& p = ThePlayer();
    std::lock_guard<std::mutex> lock(p.optionsMutex);
    DvdOptions& o = p.dvd;
    o.pgc = pgc;
    o.angle = angle;
    o.track = track;
    o.subtitle = subtitle;
    o.audioFormat = audio_format;
    o.subOffset = sub_offset;
    o.subColor = sub_color;
    o.useAspi = use_aspi;
    o.downsampling = downsampling;
    o.outFrameRate = out_frame_rate;
    o.outFrameRateAsked = true;
    o.detect24hz = detect_24hz;
    o.force24hz = force_24hz;
    o.volume = volume;
    o.idct = idct;
    o.lumFilter = lum_filter;
    o.lumGain = lum_gain;
    o.lumOffset = lum_offset;
    o.avSynch = av_synch;
    o.deinterlace = deinterlace;
    o.dolby = dolby;
    o.saveBuffer = save_buffer;
    o.saveBufferLoc = save_buffer_loc;
    o.SetBackEndPath(ac3_filename);
}

int avp_set_ifo_volume(double volume)
{
    return DvdSetVolume(volume);
}

int avp_set_pass_mode(int pass_mode)
{
    return DvdSetPassMode(pass_mode);
}

} // extern "C"
