/*
 * Keeps the column descriptions with a running total of their widths, paints them as native header
 * buttons scrolled in step with the row area, and turns mouse input into column resizing and list
 * events. Every change to the columns goes through ColumnsChanged, which updates the total and
 * tells the owning row area to readjust its scrollbars and lay out again. Mouse positions are
 * moved into unscrolled coordinates with XOffset before FindColumnAt picks the column. A left
 * press on a border captures the mouse and moves the resize line until release, when EndResize
 * applies the new width.
 */
#include "ui/wxTreeListHeaderWindow.h"

#include "ui/Contrast.h"

#include <cstdlib>
#include <wx/dcbuffer.h>
#include <wx/listbase.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "ui/wxTreeListCtrl.h"
#include "ui/wxTreeListMainWindow.h"

namespace mvx {

namespace {
// A press this close to a column's right edge, and this high up, grabs the border.
constexpr int kBorderSlack = 2;
constexpr int kBorderMaxY = 21;
// The narrowest width a drag can leave a column: the resize line is never let closer than this to
// the column's left edge.
constexpr int kMinResizeWidth = 7;
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxTreeListHeaderWindow, wxWindow);

wxBEGIN_EVENT_TABLE(wxTreeListHeaderWindow, wxWindow)
    EVT_PAINT(wxTreeListHeaderWindow::OnPaint)
    EVT_ERASE_BACKGROUND(wxTreeListHeaderWindow::OnErase)
    EVT_MOUSE_EVENTS(wxTreeListHeaderWindow::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(wxTreeListHeaderWindow::OnCaptureLost)
    EVT_SET_FOCUS(wxTreeListHeaderWindow::OnSetFocus)
wxEND_EVENT_TABLE()

wxTreeListHeaderWindow::wxTreeListHeaderWindow() : m_resizeCursor(wxCURSOR_SIZEWE) {}

wxTreeListHeaderWindow::wxTreeListHeaderWindow(wxWindow* parent, wxWindowID id,
                                               wxTreeListMainWindow* owner, const wxPoint& pos,
                                               const wxSize& size, long style,
                                               const wxString& name)
    : wxWindow(parent, id, pos, size, style, name), m_owner(owner),
      m_resizeCursor(wxCURSOR_SIZEWE)
{
    // With a paint-only background and the empty OnErase handler, the system does not erase first;
    // Render fills the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

// The window must not keep the mouse captured once it is gone, which would otherwise happen if it
// is destroyed in the middle of a resize.
wxTreeListHeaderWindow::~wxTreeListHeaderWindow()
{
    if (HasCapture())
        ReleaseMouse();
}

// ---- columns ----

void wxTreeListHeaderWindow::ColumnsChanged(int widthDelta)
{
    // m_total_col_width is the sum of every column's width, hidden ones included; each change
    // passes only its difference, e.g. a width of 120 becoming 80 passes -40.
    m_total_col_width += widthDelta;
    // Without an owner only the total changes; with one, its scrollbars follow the new width and
    // its rows are laid out again.
    if (m_owner) {
        m_owner->AdjustMyScrollbars();
        m_owner->MarkDirty();
    }
}

void wxTreeListHeaderWindow::AddColumn(const wxTreeListColumnInfo& col)
{
    m_columns.push_back(col);
    ColumnsChanged(col.GetWidth());
}

void wxTreeListHeaderWindow::InsertColumn(int before, const wxTreeListColumnInfo& col)
{
    // IsValid rejects before == count, so a column can be put at the end only through AddColumn.
    if (!IsValid(before))
        return;
    m_columns.insert(m_columns.begin() + before, col);
    ColumnsChanged(col.GetWidth());
}

void wxTreeListHeaderWindow::RemoveColumn(int column)
{
    if (!IsValid(column))
        return;
    // The width is read before the erase destroys the element, so the total can be reduced by it
    // afterwards.
    const int width = m_columns[column].GetWidth();
    m_columns.erase(m_columns.begin() + column);
    ColumnsChanged(-width);
}

void wxTreeListHeaderWindow::RemoveAllColumns()
{
    // Goes backwards from the last index so each removal leaves the lower indices in place; every
    // removal reports its own width change.
    for (int i = GetColumnCount() - 1; i >= 0; --i)
        RemoveColumn(i);
}

void wxTreeListHeaderWindow::SetColumn(int column, const wxTreeListColumnInfo& info)
{
    if (!IsValid(column))
        return;
    // The difference is taken before the assignment overwrites the old width.
    const int delta = info.GetWidth() - m_columns[column].GetWidth();
    m_columns[column] = info;
    ColumnsChanged(delta);
}

const wxTreeListColumnInfo& wxTreeListHeaderWindow::GetColumn(int column) const
{
    // An invalid index yields the shared invalid column description, so the alignment, image,
    // shown and editable accessors below read its values instead of failing.
    return IsValid(column) ? m_columns[column] : wxInvalidTreeListColumnInfo;
}

wxTreeListColumnInfo& wxTreeListHeaderWindow::GetColumn(int column)
{
    if (IsValid(column))
        return m_columns[column];
    // Writes through an index that does not exist land here and are lost.
    static wxTreeListColumnInfo scratch;
    scratch = wxInvalidTreeListColumnInfo;
    return scratch;
}

void wxTreeListHeaderWindow::SetColumnWidth(int column, int width)
{
    if (!IsValid(column))
        return;
    const int delta = width - m_columns[column].GetWidth();
    m_columns[column].SetWidth(width);
    ColumnsChanged(delta);
}

void wxTreeListHeaderWindow::SetColumnText(int column, const wxString& text)
{
    // A text change leaves the total width alone, so the owner is not told.
    if (IsValid(column))
        m_columns[column].SetText(text);
}

wxString wxTreeListHeaderWindow::GetColumnText(int column) const
{
    return IsValid(column) ? m_columns[column].GetText() : wxString();
}

int wxTreeListHeaderWindow::GetColumnWidth(int column) const
{
    // -1 marks an index that does not exist.
    return IsValid(column) ? m_columns[column].GetWidth() : -1;
}

int wxTreeListHeaderWindow::GetColumnAlignment(int column) const
{
    return GetColumn(column).GetAlignment();
}

int wxTreeListHeaderWindow::GetColumnImage(int column) const
{
    return GetColumn(column).GetImage();
}

bool wxTreeListHeaderWindow::IsColumnShown(int column) const
{
    return GetColumn(column).IsShown();
}

bool wxTreeListHeaderWindow::IsColumnEditable(int column) const
{
    return GetColumn(column).IsEditable();
}

// ---- painting ----

int wxTreeListHeaderWindow::XOffset() const
{
    // Without an owner the header is treated as unscrolled.
    if (!m_owner)
        return 0;
    int vx, vy, ux, uy;
    m_owner->GetViewStart(&vx, &vy);
    m_owner->GetScrollPixelsPerUnit(&ux, &uy);
    // The view start is in scroll units; e.g. a view start of 5 at 10 pixels per unit gives 50
    // pixels.
    return vx * ux;
}

void wxTreeListHeaderWindow::OnPaint(wxPaintEvent&)
{
    // Buffered, so the full repaint in Render is not shown half done.
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void wxTreeListHeaderWindow::Render(wxDC& dc)
{
    int w, h;
    GetClientSize(&w, &h);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, w, h);

    const wxPoint origin = dc.GetDeviceOrigin();
    const int offset = XOffset();
    // Shifting the device origin left by the scroll lets the columns be drawn at their unscrolled
    // x and still line up with the scrolled rows; the origin is put back at the end so the
    // caller's dc is left as it came.
    dc.SetDeviceOrigin(origin.x - offset, origin.y);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(Contrasting(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), GetBackgroundColour()));

    const int right = w + offset;  // client width in unscrolled coordinates
    wxImageList* images = m_owner ? m_owner->GetImageList() : nullptr;
    // Buttons start one pixel in from the left edge.
    int x = 1;
    const int count = GetColumnCount();
    // lastShown ends as the index of the last shown column, or -1 when none is shown.
    int lastShown = -1;
    for (int i = 0; i < count; ++i)
        if (m_columns[i].IsShown())
            lastShown = i;
    // Columns that start at or beyond `right` are off to the right of the client area and are not
    // drawn.
    for (int i = 0; i < count && x < right; ++i) {
        const wxTreeListColumnInfo& col = m_columns[i];
        if (!col.IsShown())
            continue;
        const int cw = col.GetWidth();
        dc.SetPen(*wxGREY_PEN);
        // The last button also covers the space after the columns.
        const wxRect button(x, 1, i == lastShown ? 2 * cw : cw + 1, h);
        wxRendererNative::Get().DrawHeaderButton(this, dc, button);

        // iw starts at -2 so the "+ iw + 2" and "- iw - 2" terms below drop out when the column
        // has no picture.
        int iw = -2, ih = 0;
        const int image = col.GetImage();
        if (image != -1 && images)
            images->GetSize(image, iw, ih);
        wxCoord tw, th;
        dc.GetTextExtent(col.GetText(), &tw, &th);

        int textX, imageX, clipWidth;
        // Worked example for x = 1, cw = 100, tw = 40 and no picture: right alignment gives textX
        // 55, center gives 31, left gives 5.
        switch (col.GetAlignment()) {
        case wxTreeListColumnInfo::ALIGN_RIGHT:
            textX = x + cw - tw - 6;
            imageX = x;
            clipWidth = cw;
            break;
        case wxTreeListColumnInfo::ALIGN_CENTER:
            textX = x + (cw - tw) / 2 + iw + 2;
            imageX = x + (cw - tw - iw - 2) / 2 - 2;
            clipWidth = cw;
            break;
        case wxTreeListColumnInfo::ALIGN_LEFT:
            textX = x + 4;
            imageX = x + cw - iw - 1;
            clipWidth = cw - iw - 2;
            break;
        default:
            textX = x;
            imageX = x + cw - iw - 1;
            clipWidth = cw;
            break;
        }
        // A picture is drawn only when the image list reports a positive width for it.
        if (image != -1 && images && iw > 0)
            images->Draw(image, dc, imageX, (h - ih - 4) / 2 + 1, wxIMAGELIST_DRAW_TRANSPARENT);

        // Titles sit in the middle of the header, whatever its height.
        dc.SetClippingRegion(x, 1, std::max(0, clipWidth), h);
        dc.DrawText(col.GetText(), textX, std::max(0, (h - th) / 2));
        dc.DestroyClippingRegion();
        // x advances by the column width alone, so the one extra pixel of each button overlaps the
        // next button.
        x += cw;
    }

    if (m_isDragging) {
        // The resize line; the row area draws its continuation.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
        // m_currentX is in the same unscrolled coordinates as the columns, so the line lands under
        // the pointer whatever the scroll.
        dc.DrawLine(m_currentX, 0, m_currentX, h);
    }
    dc.SetDeviceOrigin(origin.x, origin.y);
}

// ---- mouse ----

void wxTreeListHeaderWindow::FindColumnAt(int x, int y, int& column, bool& onBorder,
                                          int& leftEdge) const
{
    // The outputs are reset on every call; column stays -1 when no shown column is reached.
    column = -1;
    onBorder = false;
    leftEdge = 0;
    int xpos = 0;
    // Hidden columns take no space. Positions start at 0 and xpos becomes each column's right
    // edge; e.g. widths 100 and 80 with x = 101, y = 10 find column 0 on its border, while x = 150
    // finds column 1 with left edge 100.
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (!m_columns[i].IsShown())
            continue;
        const int left = xpos;
        xpos += m_columns[i].GetWidth();
        column = i;
        leftEdge = left;
        if (std::abs(x - xpos) <= kBorderSlack && y <= kBorderMaxY) {
            onBorder = true;
            return;
        }
        // A point past every column leaves the last shown column reported, not on its border.
        if (xpos > x)
            return;
    }
}

void wxTreeListHeaderWindow::SendListEvent(wxEventType type, const wxPoint& pos)
{
    // Events go to the parent window's handler with the parent's id, as if the parent raised them.
    wxWindow* control = GetParent();
    if (!control)
        return;
    wxListEvent event(type, control->GetId());
    event.SetEventObject(control);
    const int headerHeight = GetClientSize().y;
    // The drag point's y is shifted up by the header's height; x is passed as received, without
    // the scroll offset.
    event.m_pointDrag = wxPoint(pos.x, pos.y - headerHeight);
    // m_column is whatever the last FindColumnAt call or the running resize left there.
    event.m_col = m_column;
    control->GetEventHandler()->ProcessEvent(event);
}

void wxTreeListHeaderWindow::EndResize(bool apply)
{
    // Dragging is cleared and capture released before the width changes, so the repaints below no
    // longer draw the resize line.
    m_isDragging = false;
    if (HasCapture())
        ReleaseMouse();
    if (apply)
        SetColumnWidth(m_column, m_currentX - m_minX);
    if (m_owner)
        m_owner->Refresh();
    Refresh();
}

void wxTreeListHeaderWindow::OnMouse(wxMouseEvent& event)
{
    // Only the horizontal scroll is added, so x matches the coordinates used by FindColumnAt and
    // m_currentX.
    const int x = event.GetX() + XOffset();
    const int y = event.GetY();

    if (m_isDragging) {
        // While a resize is under way, every mouse event is first reported as a drag step.
        SendListEvent(wxEVT_LIST_COL_DRAGGING, event.GetPosition());
        // A release, or any event with no button down, ends the resize and keeps the new width.
        if (event.ButtonUp() || !event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
            EndResize(true);
            SendListEvent(wxEVT_LIST_COL_END_DRAG, event.GetPosition());
            return;
        }
        // The line may not come nearer than kMinResizeWidth to the left edge; e.g. m_minX 100 and
        // a pointer at 103 put it at 107.
        m_currentX = std::max(m_minX + kMinResizeWidth, x);
        Refresh();
        if (m_owner)
            m_owner->Refresh();
        return;
    }

    bool onBorder;
    // Outside a resize, every event moves m_column and m_minX to the column under the pointer,
    // which the events below then report.
    FindColumnAt(x, y, m_column, onBorder, m_minX);

    if (event.LeftDown()) {
        if (onBorder) {
            m_isDragging = true;
            // Capture keeps move and release events coming here while the pointer is outside the
            // header.
            CaptureMouse();
            m_currentX = x;
            Refresh();
            if (m_owner)
                m_owner->Refresh();
            SendListEvent(wxEVT_LIST_COL_BEGIN_DRAG, event.GetPosition());
        } else {
            SendListEvent(wxEVT_LIST_COL_CLICK, event.GetPosition());
        }
    } else if (event.RightUp()) {
        SendListEvent(wxEVT_LIST_COL_RIGHT_CLICK, event.GetPosition());
    } else if (event.LeftDClick() && onBorder) {
        if (m_owner)
            SetColumnWidth(m_column, m_owner->GetBestColumnWidth(m_column));
        Refresh();
    } else if (event.Moving()) {
        // Cursors are compared by address and m_currentCursor starts null, so the first move
        // always sets one and later moves set one only on a change.
        const wxCursor* wanted = onBorder ? &m_resizeCursor : &wxNullCursor;
        if (wanted != m_currentCursor) {
            m_currentCursor = wanted;
            SetCursor(*wanted);
        }
    }
}

void wxTreeListHeaderWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the width stays as it was.
    if (m_isDragging) {
        // END_DRAG still follows, so listeners see every started drag end.
        EndResize(false);
        SendListEvent(wxEVT_LIST_COL_END_DRAG, ScreenToClient(wxGetMousePosition()));
    }
}

void wxTreeListHeaderWindow::OnSetFocus(wxFocusEvent&)
{
    // Focus is handed to the row area, so keyboard input goes there rather than to the header.
    if (m_owner)
        m_owner->SetFocus();
}

} // namespace mvx
