/*
 * A borderless popup that draws one line of text, centred in a black-outlined box filled with
 * AColor::tooltipBrush. Its size comes from m_sizingText, measured in the same 12-point font that
 * OnPaint uses, so the box keeps its size while SetText changes m_text. SetText only stores the
 * text; a repaint has to be caused separately.
 */
#include "ui/TipPanel.h"

#include "ui/AColor.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include <algorithm>

namespace {

wxFont TipFont()
{
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

} // namespace

TipPanel::TipPanel(wxWindow* parent, wxWindowID id, const wxString& sizingText, const wxPoint& pos)
    : wxPopupWindow(parent, wxBORDER_NONE), m_sizingText(sizingText)
{
    SetId(id);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TipPanel::OnPaint, this);
    SetPos(pos);
}

wxSize TipPanel::TipSize() const
{
    // Measured on a 1x1 memory bitmap, so the size is known before the window is ever painted; the
    // +4 leaves 2 pixels on each side.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(TipFont());
    const wxSize text = dc.GetTextExtent(m_sizingText);
    return wxSize(text.x + 4, text.y + 4);
}

void TipPanel::SetPos(const wxPoint& pos)
{
    const wxSize size = TipSize();
    // Example: pos.x = 30 with a width of 80 gives 30 - 40 = -10, which is clamped to 0.
    SetSize(std::max(0, pos.x - size.x / 2), pos.y, size.x, size.y);
}

void TipPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Init runs before AColor::tooltipBrush is read below.
    AColor::Init();
    const wxSize area = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(AColor::tooltipBrush);
    dc.DrawRectangle(0, 0, area.x, area.y);
    dc.SetFont(TipFont());
    dc.SetTextForeground(*wxBLACK);
    const wxSize text = dc.GetTextExtent(m_text);
    // If m_text is wider than the sizing text, the offset goes negative and the text is clipped at
    // both sides.
    dc.DrawText(m_text, (area.x - text.x) / 2, (area.y - text.y) / 2);
}
