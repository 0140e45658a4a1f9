/*
 * Registers with the skin manager and paints its picture as a nine-slice with corner size 0; its
 * mouse and size handlers do nothing.
 */
#include "ui/CTitleBar.h"

#include "ui/CSkinMgr.h"
#include "ui/NineSlice.h"

wxBEGIN_EVENT_TABLE(CTitleBar, CSkinPanel)
    EVT_LEFT_DOWN(CTitleBar::OnMouse)
    EVT_LEFT_UP(CTitleBar::OnMouse)
    EVT_LEAVE_WINDOW(CTitleBar::OnMouse)
    EVT_SIZE(CTitleBar::OnSize)
wxEND_EVENT_TABLE()

CTitleBar::CTitleBar(wxWindow* parent) : CSkinPanel(parent, wxID_ANY)
{
    g_skinMgr.AddItem(this);
}

void CTitleBar::DrawBackGround(wxDC* dc)
{
    if (!m_pBitmap || GetBgMode() != 0)
        return;
    mvx::PaintNineSlice(*dc, *m_pBitmap, GetClientSize(), 0);
}
