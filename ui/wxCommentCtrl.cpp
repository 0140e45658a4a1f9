#include "ui/wxCommentCtrl.h"

#include "app/QVOLanguage.h"
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <functional>

namespace mvx {

const char wxCommentCtrlNameStr[] = "commentctrl";

namespace {

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kYellow(255, 255, 0);

wxFont TitleFont() { return wxFont(wxFontInfo(12)); }
wxFont CommentFont() { return wxFont(wxFontInfo(11).Light()); }

// Breaks `text` into lines: a line takes one character more until it is
// at least width - 10 pixels wide or the text ends. `finish` may change the
// line's end and tells where the next line starts.
using LineEnd = std::function<size_t(const wxString& text, wxString& line, size_t next)>;

int SplitLines(const wxString& text, wxArrayString& lines, unsigned int width, wxDC* dc,
               const LineEnd& finish)
{
    if (!dc)
        return -1;
    // Below 10 pixels there is no limit to reach: one line takes it all.
    const long long limit = static_cast<long long>(width) - 10;
    const size_t n = text.length();
    size_t start = 0;
    while (start < n) {
        size_t len = 0;
        while (start + len < n) {
            ++len;
            wxCoord w = 0, h = 0;
            dc->GetTextExtent(text.Mid(start, len), &w, &h);
            if (limit >= 0 && w >= limit)
                break;
        }
        wxString line = text.Mid(start, len);
        start = finish(text, line, start + len);
        lines.Add(line);
    }
    return 0;
}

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
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE,
                           validator, name))
        return false;
    const wxString folder = g_skinMgr.GetCurrentSkinPath();
    m_noteBg = LoadPicture(folder + wxT("/notebg.bmp"), wxBITMAP_TYPE_BMP);
    m_dragBar = LoadPicture(folder + wxT("/dragbar.bmp"), wxBITMAP_TYPE_BMP);
    return true;
}

void wxCommentCtrl::SetHeaderHeight(int height)
{
    m_headerHeight = m_dragBar.IsOk() ? m_dragBar.GetHeight() : height;
}

wxRect wxCommentCtrl::GetHeaderRect() const
{
    const wxPoint at = GetPosition();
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
    moved.SetPosition(event.GetPosition() + GetPosition());
    parent->GetEventHandler()->ProcessEvent(moved);
}

// ---- painting -------------------------------------------------------------

void wxCommentCtrl::OnErase(wxEraseEvent& event)
{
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
    dc.Blit(client.x + w / 2 - 10, client.y, 20, bh, &src, bw / 2 - 10, 0, wxCOPY, false);
}

void wxCommentCtrl::PaintBody(wxDC& dc, const wxRect& client)
{
    const int hh = m_headerHeight;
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
    wxArrayString lines;
    if (m_comment.empty())
        return lines;
    dc.SetFont(CommentFont());
    const int width = GetClientSize().GetWidth() - 20;
    wxCoord cw = 0, ch = 0;
    dc.GetTextExtent(m_comment, &cw, &ch);
    if (width > cw && !m_comment.Contains(wxT("\n"))) {
        lines.Add(m_comment);
        return lines;
    }
    const wxString code = g_language.GetLangCode();
    const bool english = code.empty() || code == wxT("enu");
    // Each paragraph of the comment starts on a line of its own.
    wxStringTokenizer paragraphs(m_comment, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens()) {
        const wxString paragraph = paragraphs.GetNextToken();
        const unsigned int w = static_cast<unsigned int>(std::max(width, 0));
        const int rc = english ? SplitStringFitCommentWidthEnglish(paragraph, lines, w, &dc)
                               : SplitStringFitCommentWidth(paragraph, lines, w, &dc);
        if (rc != 0)
            return wxArrayString();
    }
    return lines;
}

void wxCommentCtrl::Paint(wxDC& dc)
{
    const wxRect client(wxPoint(0, 0), GetClientSize());
    PaintHeader(dc, client);
    PaintBody(dc, client);

    const int hh = m_headerHeight;
    dc.SetFont(TitleFont());
    dc.DrawText(m_title, client.x + kTextLeft, hh + kTitleTop);

    const wxArrayString lines = LayOutComment(dc);
    dc.SetFont(CommentFont());
    const int step = dc.GetCharHeight() + 2;
    int y = hh + kCommentTop;
    for (const wxString& line : lines) {
        dc.DrawText(line, client.x + kTextLeft, y);
        y += step;
    }
}

// ---- line breaking ----------------------------------------------------------

int wxCommentCtrl::SplitStringFitCommentWidthEnglish(const wxString& text, wxArrayString& lines,
                                                     unsigned int width, wxDC* dc)
{
    return SplitLines(text, lines, width, dc, [](const wxString& all, wxString& line, size_t next) {
        const size_t len = line.length();
        if (len < 2 || next >= all.length())
            return next;
        if (!wxIsalpha(line[len - 1]) || !wxIsalpha(all[next]))
            return next;
        // A word cut between two letters: the line's last letter moves to the
        // next line, leaving a hyphen inside a word or a blank before it.
        line[len - 1] = wxIsalpha(line[len - 2]) ? wxT('-') : wxT(' ');
        return next - 1;
    });
}

int wxCommentCtrl::SplitStringFitCommentWidth(const wxString& text, wxArrayString& lines,
                                              unsigned int width, wxDC* dc)
{
    return SplitLines(text, lines, width, dc,
                      [](const wxString&, wxString&, size_t next) { return next; });
}

} // namespace mvx
