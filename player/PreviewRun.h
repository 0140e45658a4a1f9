// One preview of the process-wide player, for the preview window and the
// trim panel: starts the joinable player thread (avp_init, avp_open,
// avp_run), pauses and resumes for the user and for a slider drag, seeks,
// and stops it (avp_stop, join, avp_deinit). What the player thread learns
// reaches the owner window as events that carry the number of the run that
// posted them, so a late event of a stopped run is recognised and ignored.
//
// Events posted to the owner (wxThreadEvent, GetExtraLong() = run number):
//   wxEVT_PREVIEW_SURFACE  the picture is made: GetPayload<SDL_Surface*>();
//                          handled here (the video panel is given it)
//   wxEVT_PREVIEW_STOP     the run should stop (end of media, a file that
//                          cannot be played, no SDL)
//   wxEVT_PREVIEW_POSITION GetInt() = slider value, and
//                          GetPayload<PreviewPosition>()
// and wxEVT_REFRESH_FRAME to the video panel after every refresh.
//
// Threads: everything but the player thread's body runs on the GUI thread.
// The player thread reads only what Start fixed before it started, and
// m_paused (atomic).
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <memory>
#include <string>

class CPlayerThread;
class SDLPanel;
class wxWindow;
struct SDL_Surface;

struct PreviewPosition {
    int slider = 0;
    double seconds = 0;  // the position, never negative
};

wxDECLARE_EVENT(wxEVT_PREVIEW_SURFACE, wxThreadEvent);
wxDECLARE_EVENT(wxEVT_PREVIEW_STOP, wxThreadEvent);
wxDECLARE_EVENT(wxEVT_PREVIEW_POSITION, wxThreadEvent);

class PreviewRun {
public:
    // `owner` receives the events; `panel` shows the picture.
    PreviewRun(wxWindow* owner, SDLPanel* panel);
    ~PreviewRun();
    PreviewRun(const PreviewRun&) = delete;
    PreviewRun& operator=(const PreviewRun&) = delete;

    // Starts a run for `path` with a picture of the panel's size. `length`
    // is the item's real length in seconds (0 when unknown; the player's
    // whole-second length then stands in when it has one); the slider value
    // is position * range / sliderLength (sliderLength 0: the length).
    // A run still going is stopped first. False when no thread could start.
    bool Start(const wxString& path, double length, int range, double sliderLength = 0);
    // Ends the run whatever its state: the panel turns black, then avp_stop,
    // waits for the player thread, avp_deinit. Nothing when none is going.
    void Stop();

    bool IsPlaying() const { return m_thread != nullptr; }
    // True for an event of the run going now.
    bool IsCurrent(const wxThreadEvent& event) const;

    // The user's pause: pause toggles it; play ends it.
    void TogglePause();
    void EndUserPause();
    bool IsUserPaused() const { return m_userPaused; }
    // A drag of the slider pauses a playing preview until the release,
    // which seeks to `seconds`.
    void SliderTrack();
    void SliderRelease(double seconds);
    bool IsSliderHeld() const { return m_sliderPaused; }
    // The player's own pause, whoever asked for it.
    bool IsPlayerPaused() const { return m_paused.load(); }

private:
    // Hands a change of the player's pause on (the player's is a toggle).
    void SetPlayerPaused(bool paused);
    struct Shared;
    static void Body(const std::shared_ptr<Shared>& shared);
    static void Refreshed(void* shared);
    void OnSurface(wxThreadEvent& event);

    wxWindow* m_owner;
    SDLPanel* m_panel;
    CPlayerThread* m_thread = nullptr;  // owned; joined and deleted by Stop
    long m_run = 0;
    bool m_userPaused = false;
    bool m_sliderPaused = false;
    std::atomic<bool> m_paused{false};
};
