/*
 * Runs one preview on a joinable player thread that reports to the owner window through queued
 * events tagged with the run number. Start fills a Shared block the thread holds by shared_ptr;
 * Body makes the picture, opens the file and runs the player, which calls Refreshed after each
 * refresh. The GUI thread folds the user's pause and a slider hold into the player's toggled
 * pause.
 */
#include "player/PreviewRun.h"

#include "player/CPlayerThread.h"
#include "player/PlaybackEnd.h"
#include "player/SDLPanel.h"
#include "player/avp.h"

#include <algorithm>
#include <chrono>

wxDEFINE_EVENT(wxEVT_PREVIEW_SURFACE, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_PREVIEW_STOP, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_PREVIEW_POSITION, wxThreadEvent);

// What the player thread of one run uses: fixed before the thread starts,
// except `end`, `posted` and `stopPosted`, which only the player thread
// touches. Shared with the thread, so it lives as long as either needs it.
struct PreviewRun::Shared {
    wxEvtHandler* owner = nullptr;
    SDLPanel* panel = nullptr;
    std::atomic<bool>* paused = nullptr;
    long run = 0;
    std::string path;
    int width = 0;
    int height = 0;
    double length = 0;
    int range = 0;
    double sliderLength = 0;
    bool stopPosted = false;
    int posted = -1;
    std::unique_ptr<mvx::PlaybackEnd> end;

    // QueueEvent takes ownership of the heap event, so posting works from the player thread;
    // IsCurrent compares the run number.
    void Post(const wxEventType& type, int value = 0) const
    {
        auto* event = new wxThreadEvent(type);
        event->SetExtraLong(run);
        event->SetInt(value);
        owner->QueueEvent(event);
    }
};

namespace {
double WallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

PreviewRun::PreviewRun(wxWindow* owner, SDLPanel* panel) : m_owner(owner), m_panel(panel)
{
    m_owner->Bind(wxEVT_PREVIEW_SURFACE, &PreviewRun::OnSurface, this);
}

PreviewRun::~PreviewRun()
{
    Stop();
    m_owner->Unbind(wxEVT_PREVIEW_SURFACE, &PreviewRun::OnSurface, this);
}

bool PreviewRun::Start(const wxString& path, double length, int range, double sliderLength)
{
    Stop();
    auto shared = std::make_shared<Shared>();
    shared->owner = m_owner;
    shared->panel = m_panel;
    shared->paused = &m_paused;
    // Each run gets a new number, so an event still queued from a stopped run no longer matches
    // m_run.
    shared->run = ++m_run;
    shared->path = std::string(path.fn_str());
    const wxSize size = m_panel->GetClientSize();
    shared->width = std::max(size.GetWidth(), 1);
    shared->height = std::max(size.GetHeight(), 1);
    shared->length = length;
    shared->range = range;
    shared->sliderLength = sliderLength;
    m_paused = false;
    m_userPaused = false;
    m_sliderPaused = false;
    // The lambda holds a copy of the shared_ptr, keeping Shared alive while the thread runs.
    m_thread = new CPlayerThread([shared] { Body(shared); });
    if (m_thread->Run() != wxTHREAD_NO_ERROR) {
        delete m_thread;
        m_thread = nullptr;
        return false;
    }
    return true;
}

void PreviewRun::Body(const std::shared_ptr<Shared>& shared)
{
    SDL_Surface* surface = avp_init(shared->width, shared->height);
    if (!surface) {
        shared->Post(wxEVT_PREVIEW_STOP);
        return;
    }
    // The surface reaches the panel on the GUI thread through OnSurface; if opening then fails,
    // STOP is queued behind it.
    auto* handover = new wxThreadEvent(wxEVT_PREVIEW_SURFACE);
    handover->SetExtraLong(shared->run);
    handover->SetPayload<SDL_Surface*>(surface);
    shared->owner->QueueEvent(handover);
    if (!avp_open(shared->path.c_str())) {
        shared->Post(wxEVT_PREVIEW_STOP);
        return;
    }
    avp_run(&PreviewRun::Refreshed, shared.get());
    shared->Post(wxEVT_PREVIEW_STOP);
}

void PreviewRun::Refreshed(void* argument)
{
    auto* shared = static_cast<Shared*>(argument);
    // Once the end is reported, later refreshes do nothing, so only one STOP comes from here.
    if (shared->stopPosted)
        return;
    const double position = std::max(avp_get_cur_pos(), 0.0);
    if (!shared->end)
        shared->end = std::make_unique<mvx::PlaybackEnd>(shared->length);
    // Without the item's own length, the player's whole seconds once it
    // knows them (its marker for "unknown" is negative).
    if (shared->length <= 0)
        shared->end->SetLength(std::max(avp_get_length(), 0.0));
    if (shared->end->Reached(position, WallSeconds(), shared->paused->load())) {
        shared->stopPosted = true;
        shared->Post(wxEVT_PREVIEW_STOP);
        return;
    }
    const double sliderLength = shared->sliderLength > 0 ? shared->sliderLength : shared->end->Length();
    const int value = mvx::SliderValue(position, sliderLength, shared->range);
    // Only a changed value is posted, so a paused stream's repeated refreshes do not flood the
    // owner.
    if (value != shared->posted) {
        shared->posted = value;
        auto* event = new wxThreadEvent(wxEVT_PREVIEW_POSITION);
        event->SetExtraLong(shared->run);
        event->SetInt(value);
        event->SetPayload(PreviewPosition{value, position});
        shared->owner->QueueEvent(event);
    }
    SDLPanel::PostRefresh(shared->panel);
}

void PreviewRun::Stop()
{
    if (!m_thread)
        return;
    // The panel lets go of the picture before the player releases it.
    m_panel->SetScreen(nullptr);
    // Update paints at once, so the panel is redrawn without the picture before the player
    // releases it; this is skipped while the owner is being destroyed.
    if (!m_owner->IsBeingDeleted()) {
        SDLPanel::PostRefresh(m_panel);
        m_panel->Refresh();
        m_panel->Update();
    }
    // avp_deinit follows the blocking join, so the player is not torn down while the thread still
    // runs in it.
    avp_stop();
    m_thread->Wait(wxTHREAD_WAIT_BLOCK);
    delete m_thread;
    m_thread = nullptr;
    avp_deinit();
    m_paused = false;
    m_userPaused = false;
    m_sliderPaused = false;
}

void PreviewRun::OnSurface(wxThreadEvent& event)
{
    if (IsCurrent(event))
        m_panel->SetScreen(event.GetPayload<SDL_Surface*>());
}

bool PreviewRun::IsCurrent(const wxThreadEvent& event) const
{
    return m_thread && event.GetExtraLong() == m_run;
}

void PreviewRun::SetPlayerPaused(bool paused)
{
    // The player's pause is a toggle: only a change is handed on.
    if (!m_thread || m_paused.load() == paused)
        return;
    avp_toggle_pause();
    m_paused = paused;
}

void PreviewRun::TogglePause()
{
    if (!m_thread)
        return;
    m_userPaused = !m_userPaused;
    // The player stays paused while either reason holds, so with the slider held a user toggle
    // changes nothing in the player.
    SetPlayerPaused(m_userPaused || m_sliderPaused);
}

void PreviewRun::EndUserPause()
{
    if (!m_userPaused)
        return;
    m_userPaused = false;
    SetPlayerPaused(m_sliderPaused);
}

void PreviewRun::SliderTrack()
{
    // A drag during a user pause, or a repeated track while held, changes nothing.
    if (!m_thread || m_userPaused || m_sliderPaused)
        return;
    m_sliderPaused = true;
    SetPlayerPaused(true);
}

void PreviewRun::SliderRelease(double seconds)
{
    if (!m_thread)
        return;
    // The seek comes before the pause is lifted; with the user's pause on, the player stays paused
    // at the new position.
    avp_set_cur_pos(seconds);
    m_sliderPaused = false;
    SetPlayerPaused(m_userPaused);
}
