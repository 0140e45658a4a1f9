// The plain panel that shows the player's off-screen picture. The player
// thread never draws into a window: it draws into the picture and posts
// wxEVT_REFRESH_FRAME here; the panel then asks for a repaint, and its paint
// handler copies the picture under the player's picture lock (GTK 3 draws
// nothing through a client DC outside a paint handler).
//
// Threads: GUI thread only. The refresh events are posted from the player
// thread through the panel's thread-safe pending-event queue; the picture
// pointer is set and cleared on the GUI thread (cleared before the player
// releases the picture).
#pragma once

#include <wx/event.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <cstdint>

struct SDL_Surface;

// Command events with id 0 and no data: "a new picture is in the surface".
wxDECLARE_EVENT(wxEVT_REFRESH_FRAME, wxCommandEvent);

class SDLPanel : public wxPanel {
public:
    SDLPanel(wxWindow* parent, int id);

    // The picture to show, or null.
    void SetScreen(SDL_Surface* surface);
    SDL_Surface* GetScreen() const { return m_surface; }

    void OnPaint(wxPaintEvent& event);
    void OnRefreshFrame(wxCommandEvent& event);
    // Repaint with the background erased.
    void RedrawFrame();

    // Posts a refresh event to `panel` (any thread); nothing for null.
    static void PostRefresh(SDLPanel* panel);

    // An RGB image of w x h from 24-bit rows stored blue, green, red, each
    // `pitch` bytes long (the padding at each row's end is skipped).
    static wxImage CopyPicture(const uint8_t* pixels, int width, int height, int pitch);

    // How many pictures the paint handler has copied (tests wait on it).
    long GetPaintedFrames() const { return m_painted; }

private:
    SDL_Surface* m_surface = nullptr;
    long m_painted = 0;

    wxDECLARE_EVENT_TABLE();
};
