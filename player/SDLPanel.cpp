/*
 * A wxPanel shows the player's off-screen picture: the player thread queues refresh events,
 * OnRefreshFrame repaints at once, and OnPaint copies the surface under the player's lock and
 * draws it, filling the rest of the panel with the background colour.
 */
#include "player/SDLPanel.h"

#include "player/avp.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>

#include <SDL.h>

#include <cstring>

wxDEFINE_EVENT(wxEVT_REFRESH_FRAME, wxCommandEvent);

wxBEGIN_EVENT_TABLE(SDLPanel, wxPanel)
    EVT_PAINT(SDLPanel::OnPaint)
    EVT_COMMAND(wxID_ANY, wxEVT_REFRESH_FRAME, SDLPanel::OnRefreshFrame)
wxEND_EVENT_TABLE()

SDLPanel::SDLPanel(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    // Every pixel is painted by the paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void SDLPanel::SetScreen(SDL_Surface* surface)
{
    m_surface = surface;
}

void SDLPanel::PostRefresh(SDLPanel* panel)
{
    if (!panel)
        return;
    // QueueEvent takes ownership of the new event and may be called from any thread.
    panel->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_REFRESH_FRAME, 0));
}

wxImage SDLPanel::CopyPicture(const uint8_t* pixels, int width, int height, int pitch)
{
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int r = 0; r < height; ++r) {
        // Rows step by pitch, not width * 3, so row padding is skipped, and each pixel's stored
        // blue, green, red become red, green, blue for wxImage; e.g. width 3 with pitch 12 reads
        // bytes 0 to 8 of each row and skips the last 3.
        const uint8_t* row = pixels + static_cast<size_t>(r) * pitch;
        for (int x = 0; x < width; ++x) {
            *out++ = row[3 * x + 2];
            *out++ = row[3 * x + 1];
            *out++ = row[3 * x];
        }
    }
    return image;
}

void SDLPanel::OnRefreshFrame(wxCommandEvent&)
{
    // Refresh(false) leaves the background unerased, since the paint handler covers every pixel;
    // Update paints before returning.
    Refresh(false);
    Update();
}

void SDLPanel::RedrawFrame()
{
    // Erasing the background is what this adds over OnRefreshFrame.
    Refresh(true);
}

void SDLPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxImage picture;
    if (m_surface) {
        // Unlock only what was locked: with no picture nothing was taken.
        if (auto* pixels = static_cast<const uint8_t*>(avp_lock())) {
            picture = CopyPicture(pixels, m_surface->w, m_surface->h, m_surface->pitch);
            avp_unlock();
            ++m_painted;
        }
    }
    const wxSize size = GetClientSize();
    if (!picture.IsOk()) {
        // No picture (stopped, or not started yet): the panel is black.
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        return;
    }
    dc.DrawBitmap(wxBitmap(picture), 0, 0);
    // Where the panel is larger than the picture, its own colour shows.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    if (size.GetWidth() > picture.GetWidth())
        dc.DrawRectangle(picture.GetWidth(), 0, size.GetWidth() - picture.GetWidth(), size.GetHeight());
    if (size.GetHeight() > picture.GetHeight())
        dc.DrawRectangle(0, picture.GetHeight(), picture.GetWidth(), size.GetHeight() - picture.GetHeight());
}
