/*
 * Builds a composite tree-list control from two child windows: a header window on top and a row
 * area (wxTreeListMainWindow) below it. Create makes the row area first, because the header's
 * constructor takes it, then links the row area back to the header and sizes the header from its
 * font. Layout code keeps three members in step: m_titleHeight (what the font needs),
 * m_hiddenHeader (the style flag) and m_headerHeight (the height actually in use). Column changes
 * go to the header and repaint it, while row, focus and colour calls go to the row area; Snapshot
 * renders both children into one bitmap.
 */
#include "ui/wxTreeListCtrl.h"

#include <wx/dcmemory.h>

namespace mvx {

// Default window name, used by both the constructor and Create.
const char wxTreeListCtrlNameStr[] = "treelistctrl";

namespace {
// The header is never lower than this, and taller when its font needs it.
constexpr int kMinHeaderHeight = 18;
}

wxIMPLEMENT_DYNAMIC_CLASS(wxTreeListCtrl, wxControl);

wxBEGIN_EVENT_TABLE(wxTreeListCtrl, wxControl)
    EVT_SIZE(wxTreeListCtrl::OnSize)
    EVT_MOUSE_EVENTS(wxTreeListCtrl::OnMouse)
wxEND_EVENT_TABLE()

wxTreeListCtrl::wxTreeListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxValidator& validator,
                               const wxString& name)
{
    // Creation is done entirely by Create, so a default-constructed control followed by Create
    // ends up the same as one built here.
    Create(parent, id, pos, size, style, validator, name);
}

bool wxTreeListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                            const wxSize& size, long style, const wxValidator& validator,
                            const wxString& name)
{
    // The flag is set before the children exist so that the CalculateAndSetHeaderHeight call at
    // the end of Create already sees it.
    m_hiddenHeader = (style & TR_NO_HEADER) != 0;
    // The style is split between the two windows: the outer control is created without the
    // kTreeListScrollBits bits, and the row area below without the kTreeListBorderBits bits;
    // GetWindowStyleFlag ORs them back together.
    if (!wxControl::Create(parent, id, pos, size, style & ~kTreeListScrollBits, validator, name))
        return false;
    // The row area is created at the origin with the full size; DoHeaderLayout then moves it below
    // the header.
    m_main_win = new wxTreeListMainWindow(this, -1, wxPoint(0, 0), size,
                                          style & ~kTreeListBorderBits, validator);
    m_header_win = new wxTreeListHeaderWindow(this, -1, m_main_win, wxPoint(0, 0),
                                              wxDefaultSize, wxTAB_TRAVERSAL);
    m_main_win->SetHeaderWindow(m_header_win);
    // m_headerHeight is still 0 here and m_titleHeight comes out at least 18, so a shown header
    // always gets its first layout from this call.
    CalculateAndSetHeaderHeight();
    return true;
}

// The default hook gives empty text for every item and column; subclasses override it to supply
// text.
wxString wxTreeListCtrl::OnGetItemText(wxTreeItemData*, long) const
{
    return wxEmptyString;
}

int wxTreeListCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    // Byte-wise, hence case-sensitive, like strcmp on the UTF-8 texts.
    // The strings must outlive their converted buffers.
    const wxString sa = GetItemText(a);
    const wxString sb = GetItemText(b);
    // Example: "Zed" against "apple" compares 'Z' (0x5A) with 'a' (0x61) and gives a negative
    // result, so every upper-case initial sorts before every lower-case one.
    return strcmp(sa.utf8_str().data(), sb.utf8_str().data());
}

// ---- layout ----

void wxTreeListCtrl::OnSize(wxSizeEvent&)
{
    // The event is not skipped, so no further size handling runs for this control.
    DoHeaderLayout();
}

void wxTreeListCtrl::DoHeaderLayout()
{
    // The children are null on a default-constructed control until Create has made them.
    if (!m_header_win || !m_main_win)
        return;
    int w, h;
    GetClientSize(&w, &h);
    // HideHeader only sets the flag, so the header shows or hides at the next layout. Example: a
    // 300 x 200 client with title height 20 puts the header at (0,0,300,20) and the rows at y 21
    // with height 179; with the header hidden, the rows start at y 1 with height 199.
    m_headerHeight = m_hiddenHeader ? 0 : m_titleHeight;
    m_header_win->SetSize(0, 0, w, m_headerHeight);
    m_header_win->Refresh();
    // The rows start one pixel below the header; max keeps the height at 0 when the client is
    // shorter than the header plus that pixel.
    m_main_win->SetSize(0, m_headerHeight + 1, w, std::max(0, h - m_headerHeight - 1));
}

void wxTreeListCtrl::CalculateAndSetHeaderHeight()
{
    if (!m_header_win)
        return;
    // With the header hidden, m_titleHeight keeps its last value and the layout always runs.
    if (m_hiddenHeader) {
        m_headerHeight = 0;
        DoHeaderLayout();
        return;
    }
    // The titles' full height (descenders included) and room for the
    // native header button's frame.
    int w, h;
    m_header_win->GetTextExtent(wxT("Hg"), &w, &h);
    // Example: a text height of 15 gives 21; a text height of 10 gives 16, which is raised to the
    // minimum of 18.
    m_titleHeight = std::max(kMinHeaderHeight, h + 6);
    // This compares against the height in use, so a change in font size, or a header that was
    // hidden until now, triggers a new layout.
    if (m_titleHeight != m_headerHeight)
        DoHeaderLayout();
}

// Only the two children are repainted, with the same arguments; the base Refresh is not called.
void wxTreeListCtrl::Refresh(bool erase, const wxRect* rect)
{
    if (m_main_win)
        m_main_win->Refresh(erase, rect);
    if (m_header_win)
        m_header_win->Refresh(erase, rect);
}

void wxTreeListCtrl::SetFocus()
{
    // Focus always goes to the row area, never to the outer control.
    if (m_main_win)
        m_main_win->SetFocus();
}

// Returns false until Create has made the children. The header font is set first because
// CalculateAndSetHeaderHeight measures text in the header window; the result returned is the row
// area's.
bool wxTreeListCtrl::SetFont(const wxFont& font)
{
    if (!m_header_win || !m_main_win)
        return false;
    m_header_win->SetHeaderFont(font);
    CalculateAndSetHeaderHeight();
    m_header_win->Refresh();
    return m_main_win->SetFont(font);
}

bool wxTreeListCtrl::SetBackgroundColour(const wxColour& colour)
{
    // Colours reach only the row area; the header keeps its own colours.
    return m_main_win ? m_main_win->SetBackgroundColour(colour) : false;
}

bool wxTreeListCtrl::SetForegroundColour(const wxColour& colour)
{
    return m_main_win ? m_main_win->SetForegroundColour(colour) : false;
}

wxBitmap wxTreeListCtrl::Snapshot()
{
    int w, h;
    GetClientSize(&w, &h);
    // Each dimension is at least 1, so a control that has not been sized yet still gets a valid
    // 24-bit bitmap.
    wxBitmap bmp(std::max(1, w), std::max(1, h), 24);
    wxMemoryDC dc(bmp);
    // Clearing to the parent's colour fills any pixels that neither child draws, such as the
    // one-pixel row between the header and the rows.
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour()
                                         : m_main_win->GetBackgroundColour()));
    dc.Clear();
    // The header is drawn only when the last layout gave it a height.
    if (m_headerHeight > 0) {
        dc.SetDeviceOrigin(0, 0);
        dc.SetClippingRegion(0, 0, w, m_headerHeight);
        m_header_win->Render(dc);
        dc.DestroyClippingRegion();
    }
    const wxPoint at = m_main_win->GetPosition();
    const wxSize size = m_main_win->GetClientSize();
    // Prepared for scrolling the way the paint handler is.
    int vx, vy, ux, uy;
    m_main_win->GetViewStart(&vx, &vy);
    m_main_win->GetScrollPixelsPerUnit(&ux, &uy);
    // Example: rows at (0,21), view start (0,5) and 10 pixels per unit give a device origin of
    // (0,-29), so logical y 50, the first visible row pixel, lands at y 21 in the bitmap.
    dc.SetDeviceOrigin(at.x - vx * ux, at.y - vy * uy);
    dc.SetClippingRegion(vx * ux, vy * uy, size.x, size.y);
    m_main_win->Render(dc, wxRect(vx * ux, vy * uy, size.x, size.y));
    // The bitmap is deselected from the memory DC before it is returned, which wx requires before
    // the bitmap can be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

// ---- style ----

long wxTreeListCtrl::GetWindowStyleFlag() const
{
    // Create split the style between the two windows, so the OR here gives back the combined set.
    long style = wxControl::GetWindowStyleFlag();
    if (m_main_win)
        style |= m_main_win->GetWindowStyleFlag();
    return style;
}

void wxTreeListCtrl::SetWindowStyleFlag(long style)
{
    // The full style goes to the row area first and then to the outer control; the row area is not
    // stripped of kTreeListBorderBits here the way it is in Create.
    if (m_main_win)
        m_main_win->SetWindowStyle(style);
    wxControl::SetWindowStyleFlag(style);
}

// ---- columns ----

void wxTreeListCtrl::RefreshHeader()
{
    if (m_header_win)
        m_header_win->Refresh();
}

void wxTreeListCtrl::AddColumn(const wxString& text, int width, int alignment, int image,
                               bool shown, bool editable)
{
    AddColumn(wxTreeListColumnInfo(text, width, alignment, image, shown, editable));
}

void wxTreeListCtrl::AddColumn(const wxTreeListColumnInfo& col)
{
    // Of the column changes, only adding a column re-runs the full layout; the others below only
    // repaint the header. m_header_win is used without a check, so every column method needs a
    // successful Create first.
    m_header_win->AddColumn(col);
    DoHeaderLayout();
}

void wxTreeListCtrl::InsertColumn(int before, const wxString& text, int width, int alignment,
                                  int image, bool shown, bool editable)
{
    InsertColumn(before, wxTreeListColumnInfo(text, width, alignment, image, shown, editable));
}

void wxTreeListCtrl::InsertColumn(int before, const wxTreeListColumnInfo& col)
{
    m_header_win->InsertColumn(before, col);
    RefreshHeader();
}

void wxTreeListCtrl::RemoveColumn(int column)
{
    m_header_win->RemoveColumn(column);
    RefreshHeader();
}

void wxTreeListCtrl::RemoveAllColumns()
{
    m_header_win->RemoveAllColumns();
    RefreshHeader();
}

void wxTreeListCtrl::SetColumn(int column, const wxTreeListColumnInfo& col)
{
    m_header_win->SetColumn(column, col);
    RefreshHeader();
}

void wxTreeListCtrl::SetColumnText(int column, const wxString& text)
{
    m_header_win->SetColumnText(column, text);
    RefreshHeader();
}

void wxTreeListCtrl::SetColumnWidth(int column, int width)
{
    m_header_win->SetColumnWidth(column, width);
    RefreshHeader();
}

void wxTreeListCtrl::EditColumn(int column, const std::function<void(wxTreeListColumnInfo&)>& edit,
                                bool refresh)
{
    // Indices outside 0..count-1 are ignored silently. The column is copied, edited and written
    // back through the header's SetColumn, so the header sees the change through its own setter.
    if (column < 0 || column >= GetColumnCount())
        return;
    wxTreeListColumnInfo info = m_header_win->GetColumn(column);
    edit(info);
    m_header_win->SetColumn(column, info);
    if (refresh)
        RefreshHeader();
}

void wxTreeListCtrl::SetColumnImage(int column, int image)
{
    EditColumn(column, [&](wxTreeListColumnInfo& info) { info.SetImage(image); }, true);
}

void wxTreeListCtrl::SetColumnAlignment(int column, int alignment)
{
    EditColumn(column, [&](wxTreeListColumnInfo& info) { info.SetAlignment(alignment); }, true);
}

void wxTreeListCtrl::SetColumnShown(int column, bool shown)
{
    // The tree column stays shown.
    const bool show = column == GetMainColumn() || shown;
    EditColumn(column, [&](wxTreeListColumnInfo& info) { info.SetShown(show); }, true);
}

void wxTreeListCtrl::SetColumnEditable(int column, bool editable)
{
    // Editability is stored without repainting the header.
    EditColumn(column, [&](wxTreeListColumnInfo& info) { info.SetEditable(editable); }, false);
}

// ---- input ----

wxTreeItemId wxTreeListCtrl::HitTest(const wxPoint& point, int& flags, int& column)
{
    // Converts from the control's client coordinates to the row area's. Example: with a 20-pixel
    // header the rows sit at y 21, so the point (5,40) is tested as (5,19).
    return m_main_win->HitTest(point - m_main_win->GetPosition(), flags, column);
}

void wxTreeListCtrl::OnMouse(wxMouseEvent& event)
{
    // Mouse events over the control reach its parent first: that is how a
    // panel around the list follows the pointer.
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(event);
}

} // namespace mvx
