/*
 * Draws a StatusLine's text over a nine-slice skin picture. The window attaches itself to the line
 * when built and detaches when destroyed, so text written after that reaches no window.
 */
#include "ui/CStatusBarWnd.h"

#include "ui/CSkinMgr.h"
#include "ui/NineSlice.h"

#include <wx/dc.h>

CStatusBarWnd::CStatusBarWnd(wxWindow* parent)
    : CSkinPanel(parent, wxID_ANY), m_line(std::make_shared<mvx::StatusLine>())
{
    m_line->Attach(this);
    CreateChildren();
    PlaceChildren();
    g_skinMgr.AddItem(this);
}

CStatusBarWnd::~CStatusBarWnd()
{
    m_line->Detach();
}

void CStatusBarWnd::WriteText(const wxString& text)
{
    m_line->Set(text);
}

void CStatusBarWnd::PlaceChildren()
{
    Refresh();
}

void CStatusBarWnd::RefreshLanguage()
{
    Refresh();
}

void CStatusBarWnd::DrawBackGround(wxDC* dc)
{
    // Only background mode 0 with a loaded picture is painted; in any other case the text is not
    // drawn here either.
    if (!m_pBitmap || GetBgMode() != 0)
        return;
    mvx::PaintNineSlice(*dc, *m_pBitmap, GetClientSize(), m_corner);
    dc->DrawText(m_line->Get(), m_textX, m_textY);
}
