#include "ui/CSysMenu.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(CSysMenu, wxWindow)
    EVT_LEFT_DOWN(CSysMenu::OnLButtonDown)
    EVT_LEFT_UP(CSysMenu::OnLButtonUp)
    EVT_LEAVE_WINDOW(CSysMenu::OnMouseLeave)
    EVT_PAINT(CSysMenu::OnPaint)
wxEND_EVENT_TABLE()

bool CSysMenu::LoadSkin(const wxString&)
{
    return true;
}

void CSysMenu::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);  // a paint event must be answered with a paint DC
}
