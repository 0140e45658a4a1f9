/*
 * Draws a comment panel: a header strip taken from a drag-bar picture, a note-paper body tiled
 * from a second picture, and on top a title and a word-wrapped comment. Both pictures are loaded
 * once in Create from the current skin folder, and the text colour is chosen there against the
 * paper. The paint and erase handlers both call Paint. Paint draws the header, then the body, then
 * the title, then the lines from LayOutComment, which BreakLines wraps paragraph by paragraph.
 * Mouse events are not handled here; they are resent to the parent with their position moved into
 * the parent's coordinates. The header is 0 pixels high until SetHeaderHeight is called.
 */
#include "ui/wxCommentCtrl.h"

#include "ui/CSkinInfo.h"
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"
#include "ui/LineBreaker.h"
#include "ui/TextOnPicture.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace mvx {

const char wxCommentCtrlNameStr[] = "commentctrl";

namespace {

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kYellow(255, 255, 0);

wxFont TitleFont() { return wxFont(wxFontInfo(12)); }
wxFont CommentFont() { return wxFont(wxFontInfo(11).Light()); }

} // namespace

wxBEGIN_EVENT_TABLE(wxCommentCtrl, wxControl)
    EVT_ERASE_BACKGROUND(wxCommentCtrl::OnErase)
    EVT_PAINT(wxCommentCtrl::OnPaint)
    EVT_SIZE(wxCommentCtrl::OnSize)
    EVT_MOUSE_EVENTS(wxCommentCtrl::OnMouse)
wxEND_EVENT_TABLE()

wxCommentCtrl::wxCommentCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style, const wxValidator& validator, const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool wxCommentCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxValidator& validator, const wxString& name)
{
    // All painting happens in the paint handler: GTK 3 draws nowhere else.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Whatever style the caller passes, the window also gets no border and a full repaint on every
    // resize.
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE,
                           validator, name))
        return false;
    const wxString folder = g_skinMgr.GetCurrentSkinPath();
    m_noteBg = LoadPicture(folder + wxT("/notebg.bmp"), wxBITMAP_TYPE_BMP);
    m_dragBar = LoadPicture(folder + wxT("/dragbar.bmp"), wxBITMAP_TYPE_BMP);
    // The paper, not the desktop's theme, is what the texts must read on.
    const wxImage paper = m_noteBg.IsOk() ? m_noteBg.ConvertToImage() : wxImage();
    // The area measured is the whole paper picture, or an empty 0x0 rectangle when there is no
    // picture. kYellow is the fourth argument given to TextColourOn.
    m_textColour = TextColourOn(paper, wxRect(0, 0, paper.IsOk() ? paper.GetWidth() : 0, paper.IsOk() ? paper.GetHeight() : 0),
                                CSkinInfo(folder).GetTextColour(wxEmptyString), kYellow);
    return true;
}

void wxCommentCtrl::SetHeaderHeight(int height)
{
    // The drag bar's own height wins whenever it loaded; `height` is used only as a fallback.
    m_headerHeight = m_dragBar.IsOk() ? m_dragBar.GetHeight() : height;
}

wxRect wxCommentCtrl::GetHeaderRect() const
{
    const wxPoint at = GetPosition();
    // GetPosition is relative to the parent, so the strip is in the parent's coordinates and spans
    // the box's full width.
    return wxRect(at.x, at.y, GetSize().GetWidth(), m_headerHeight);
}

void wxCommentCtrl::SetComment(const wxString& title, const wxString& comment)
{
    m_title = title;
    m_comment = comment;
    Refresh();
}

void wxCommentCtrl::RefreshLanguage()
{
    SetComment(wxEmptyString, wxEmptyString);
}

// ---- mouse ----------------------------------------------------------------

void wxCommentCtrl::OnMouse(wxMouseEvent& event)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // The parent follows the pointer in its own coordinates.
    wxMouseEvent moved(event);
    // For example, a click at (5,3) in a box placed at (0,200) reaches the parent at (5,203).
    moved.SetPosition(event.GetPosition() + GetPosition());
    parent->GetEventHandler()->ProcessEvent(moved);
}

// ---- painting -------------------------------------------------------------

void wxCommentCtrl::OnErase(wxEraseEvent& event)
{
    // If the event supplies a DC, the box paints on it at once; if not, it only schedules a
    // repaint.
    if (wxDC* dc = event.GetDC())
        Paint(*dc);
    else
        Refresh();
}

void wxCommentCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Paint(dc);
}

void wxCommentCtrl::OnSize(wxSizeEvent& event)
{
    // Skip lets the default size handling run. Refresh is needed because the wrapping depends on
    // the width.
    event.Skip();
    Refresh();
}

void wxCommentCtrl::PaintHeader(wxDC& dc, const wxRect& client)
{
    const int w = client.width;
    if (!m_dragBar.IsOk()) {
        dc.SetBrush(wxBrush(kRed));
        dc.SetPen(wxPen(kGreen));
        dc.DrawRectangle(client.x, client.y, w, m_headerHeight);
        return;
    }
    wxMemoryDC src(m_dragBar);
    const int bw = m_dragBar.GetWidth();
    const int bh = m_dragBar.GetHeight();
    // A plain slice tiled across, then the grip from the picture's middle in
    // the middle of the strip.
    for (int x = 0; x < w; x += 20)
        dc.Blit(client.x + x, client.y, 20, bh, &src, 20, 0, wxCOPY, false);
    // The 20-pixel grip is centred in the strip. For example, with w=100 and a 60-pixel picture,
    // it is drawn at x=40 from source x=20.
    dc.Blit(client.x + w / 2 - 10, client.y, 20, bh, &src, bw / 2 - 10, 0, wxCOPY, false);
}

void wxCommentCtrl::PaintBody(wxDC& dc, const wxRect& client)
{
    const int hh = m_headerHeight;
    // The body starts at y=hh and fills the rest of the client height.
    const int bodyHeight = client.height - hh;
    if (!m_noteBg.IsOk()) {
        dc.SetBrush(wxBrush(kYellow));
        dc.SetPen(wxPen(kGreen));
        dc.DrawRectangle(client.x, hh, client.width, bodyHeight);
        return;
    }
    wxMemoryDC src(m_noteBg);
    const int nw = m_noteBg.GetWidth();
    const int nh = m_noteBg.GetHeight();
    // Repeated down the body, and across it when the box is wider.
    for (int y = 0; nh > 0 && y < bodyHeight; y += nh) {
        for (int x = 0; nw > 0 && x < client.width; x += nw)
            dc.Blit(client.x + x, hh + y, std::min(nw, client.width - x), nh, &src, 0, 0, wxCOPY, false);
    }
}

wxArrayString wxCommentCtrl::LayOutComment(wxDC& dc) const
{
    if (m_comment.empty())
        return wxArrayString();
    dc.SetFont(CommentFont());
    // The wrap width leaves kTextLeft on both sides, so a 300-pixel box wraps at 280.
    return BreakLines(m_comment, GetClientSize().GetWidth() - 2 * kTextLeft, dc);
}

void wxCommentCtrl::Paint(wxDC& dc)
{
    const wxRect client(wxPoint(0, 0), GetClientSize());
    PaintHeader(dc, client);
    PaintBody(dc, client);

    const int hh = m_headerHeight;
    dc.SetTextForeground(m_textColour);
    dc.SetFont(TitleFont());
    dc.DrawText(m_title, client.x + kTextLeft, hh + kTitleTop);

    const wxArrayString lines = LayOutComment(dc);
    // The font is set again because LayOutComment returns early, without setting a font, when the
    // comment is empty.
    dc.SetFont(CommentFont());
    // The line step is the font's character height plus 2 pixels.
    const int step = dc.GetCharHeight() + 2;
    int y = hh + kCommentTop;
    for (const wxString& line : lines) {
        dc.DrawText(line, client.x + kTextLeft, y);
        y += step;
    }
}

// ---- line breaking ----------------------------------------------------------

wxArrayString wxCommentCtrl::BreakLines(const wxString& text, int width, wxDC& dc)
{
    // Widths are measured with whatever font is selected into dc when Break runs.
    const LineBreaker breaker([&dc](const wxString& line) { return dc.GetTextExtent(line).GetWidth(); });
    wxArrayString lines;
    // Each paragraph of the comment starts on a line of its own.
    wxStringTokenizer paragraphs(text, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens())
        for (const wxString& line : breaker.Break(paragraphs.GetNextToken(), width))
            lines.Add(line);
    return lines;
}

} // namespace mvx
