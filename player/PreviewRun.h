// One preview run of the process-wide player, for the preview window and
// the trim panel: starts the joinable player thread (avp_init, avp_open,
// avp_run), pauses and resumes, stops it (avp_stop, join, avp_deinit), and
// hands what the player thread learns to the owner window as events that
// carry the number of the run that posted them, so that a late event of a
// stopped run is recognised and ignored.
//
// Events posted to the owner (wxThreadEvent, GetExtraLong() = run number):
//   wxEVT_PREVIEW_SURFACE  the picture is made: GetPayload<SDL_Surface*>()
//   wxEVT_PREVIEW_STOP     the run should stop (end of media, a file that
//                          cannot be played, no SDL)
//   wxEVT_PREVIEW_POSITION GetInt() = slider value, and
//                          GetPayload<PreviewPosition>()
// and wxEVT_REFRESH_FRAME to the video panel after every refresh.
//
// Threads: Start, Stop, Pause, Resume and the queries run on the GUI thread.
// The player thread reads only what Start fixed before it started, and
// m_paused (atomic). m_posted (atomic) is the slider value last handed over.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <memory>
#include <string>

class CPlayerThread;
class SDLPanel;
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
    explicit PreviewRun(wxEvtHandler* owner);
    ~PreviewRun();
    PreviewRun(const PreviewRun&) = delete;
    PreviewRun& operator=(const PreviewRun&) = delete;

    // Starts a run for `path` with a picture of the panel's size. `length`
    // is the item's real length in seconds (0 when unknown; the player's
    // whole-second length then stands in when it has one); the slider value
    // is position * range / sliderLength (sliderLength 0: the length).
    // A run still going is stopped first. False when no thread could be
    // started.
    bool Start(const wxString& path, SDLPanel* panel, double length, int range, double sliderLength = 0);
    // Ends the run: avp_stop, waits for the player thread, avp_deinit.
    // Nothing when no run is going.
    void Stop();

    bool IsRunning() const { return m_thread != nullptr; }
    // True for an event of the run going now.
    bool IsCurrent(const wxThreadEvent& event) const;

    // Pause and resume the player; each does nothing when already so.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused.load(); }

private:
    struct Shared;
    void Body(const std::shared_ptr<Shared>& shared);
    static void Refreshed(void* shared);

    wxEvtHandler* m_owner;
    CPlayerThread* m_thread = nullptr;  // owned; joined and deleted by Stop
    std::shared_ptr<Shared> m_shared;
    long m_run = 0;
    std::atomic<bool> m_paused{false};
};
