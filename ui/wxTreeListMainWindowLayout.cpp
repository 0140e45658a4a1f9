// The row area's layout, painting and geometry queries.
#include "ui/wxTreeListMainWindow.h"

#include <algorithm>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "ui/Contrast.h"
#include "ui/wxTreeListCtrl.h"

namespace mvx {

namespace {
const wxColour kStripeColour(237, 243, 254);

// The stripe of the Mac style: light blue on a light list, a shade lighter
// than a dark one.
wxColour StripeOn(const wxColour& background)
{
    // The Mac-style stripe colour is derived from the window's background colour each time the
    // stripes or the row text are painted.
    return BandOn(background, kStripeColour, 8);
}
// The stripe height used when there are no rows to take a height from.
constexpr int kEmptyStripeHeight = 20;
// A clipping height that reaches below the rows drawn after the clipped one.
constexpr int kBigClip = 10000;
// Space between the trimmed mark and the text after it.
constexpr int kMarkGap = 3;
// Space kept free between a cell's text and the column's right edge.
constexpr int kCellEndGap = 4;

int GrowHeight(int h)
{
    // Small heights get 2 pixels and larger ones a tenth: 20 becomes 22, 29 becomes 31, 30 becomes
    // 33 and 50 becomes 55.
    return h <= 29 ? h + 2 : h + h / 10;
}

wxPen LightPen()
{
    // A 1-pixel solid pen in the system's light 3D colour, used for row lines, column separators
    // and the current row's outline.
    return wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), 1, wxPENSTYLE_SOLID);
}

// Swaps in a new image list; the row area deletes the one it owned.
void ReplaceList(wxImageList*& current, std::unique_ptr<wxImageList>& owned, wxImageList* list,
                 bool own)
{
    // Passing the current list again only takes ownership, when asked and not already owned; it is
    // never deleted here.
    if (list == current) {
        if (own && !owned)
            owned.reset(list);
        return;
    }
    // A different list drops the owned one, deleting it, before the new pointer is stored; the new
    // list is owned only when asked.
    owned.reset();
    current = list;
    if (own)
        owned.reset(list);
}
} // namespace

// ---- style and metrics ----

void wxTreeListMainWindow::SetWindowStyle(long style)
{
    // Scrollbars and wxWANTS_CHARS are always added, so the arrow and other special keys reach
    // OnChar.
    wxScrolledWindow::SetWindowStyleFlag(style | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS);
    m_dirty = true;
}

void wxTreeListMainWindow::SetIndent(unsigned int indent)
{
    // Indents below 16 are raised to 16; MeasureImages later overrides this value whenever buttons
    // are shown.
    m_indent = std::max(16u, indent);
    m_dirty = true;
}

void wxTreeListMainWindow::SetLineSpacing(unsigned int spacing)
{
    m_linespacing = spacing;
    m_dirty = true;
    // The line height is recomputed at once because it includes the spacing.
    CalculateLineHeight();
}

int wxTreeListMainWindow::GetLineHeight(wxTreeListItem* item) const
{
    // With variable heights each row uses the height CalculateSize measured for it; otherwise
    // every row uses the shared line height.
    if (GetWindowStyleFlag() & TR_VARIABLE_HEIGHT)
        return item->GetHeight();
    return m_lineHeight;
}

bool wxTreeListMainWindow::SetFont(const wxFont& font)
{
    wxScrolledWindow::SetFont(font);
    m_normalFont = font;
    // The bold font copies size, family, style, underline and face from the new font.
    m_boldFont = wxFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(),
                        wxFONTWEIGHT_BOLD, font.GetUnderlined(), font.GetFaceName());
    CalculateLineHeight();
    m_dirty = true;
    // Line height and layout follow the new font; the return is always true.
    return true;
}

bool wxTreeListMainWindow::SetBackgroundColour(const wxColour& colour)
{
    // Nothing is repainted when the base class rejects the colour.
    if (!wxScrolledWindow::SetBackgroundColour(colour))
        return false;
    Refresh();
    return true;
}

bool wxTreeListMainWindow::SetForegroundColour(const wxColour& colour)
{
    if (!wxScrolledWindow::SetForegroundColour(colour))
        return false;
    Refresh();
    return true;
}

// ---- image lists ----

void wxTreeListMainWindow::SetImageList(wxImageList* list)
{
    // Set... keeps the caller's ownership; Assign... below hands ownership to this window.
    ReplaceList(m_imageListNormal, m_ownedNormal, list, false);
    m_dirty = true;
    CalculateLineHeight();
}

void wxTreeListMainWindow::AssignImageList(wxImageList* list)
{
    ReplaceList(m_imageListNormal, m_ownedNormal, list, true);
    m_dirty = true;
    CalculateLineHeight();
}

void wxTreeListMainWindow::SetStateImageList(wxImageList* list)
{
    // State images do not take part in the line height, so only the layout is marked.
    ReplaceList(m_imageListState, m_ownedState, list, false);
    m_dirty = true;
}

void wxTreeListMainWindow::AssignStateImageList(wxImageList* list)
{
    ReplaceList(m_imageListState, m_ownedState, list, true);
    m_dirty = true;
}

void wxTreeListMainWindow::SetButtonsImageList(wxImageList* list)
{
    ReplaceList(m_imageListButtons, m_ownedButtons, list, false);
    m_dirty = true;
    CalculateLineHeight();
}

void wxTreeListMainWindow::AssignButtonsImageList(wxImageList* list)
{
    ReplaceList(m_imageListButtons, m_ownedButtons, list, true);
    m_dirty = true;
    CalculateLineHeight();
}

void wxTreeListMainWindow::SetOurImageList(wxImageList* list)
{
    // This list is never owned here but still counts toward the line height.
    m_imageListOur = list;
    m_dirty = true;
    CalculateLineHeight();
}

// ---- layout ----

bool wxTreeListMainWindow::HasButtons() const
{
    // Buttons are shown with a buttons image list, or when either button style is set.
    return m_imageListButtons || (m_treeFlags & (TR_HAS_BUTTONS | TR_TWIST_BUTTONS));
}

void wxTreeListMainWindow::MeasureImages()
{
    // Button size comes from the first image of the buttons list, else 9 by 9 for drawn buttons,
    // else 0; halves round down, so 9 gives 4.
    m_btnWidth = m_btnHeight = 0;
    if (m_imageListButtons && m_imageListButtons->GetImageCount() > 0)
        m_imageListButtons->GetSize(0, m_btnWidth, m_btnHeight);
    else if (m_treeFlags & (TR_HAS_BUTTONS | TR_TWIST_BUTTONS))
        m_btnWidth = m_btnHeight = 9;
    m_btnWidth2 = m_btnWidth / 2;
    m_btnHeight2 = m_btnHeight / 2;

    m_imgWidth = m_imgHeight = 0;
    if (m_imageListNormal && m_imageListNormal->GetImageCount() > 0)
        m_imageListNormal->GetSize(0, m_imgWidth, m_imgHeight);
    m_imgWidth2 = m_imgWidth / 2;
    m_imgHeight2 = m_imgHeight / 2;

    // The indent grows to fit the button: a 20-pixel button image gives 22; drawn 9-pixel buttons
    // give 14, raised to 16.
    if (m_imageListButtons)
        m_indent = std::max(16, m_btnWidth + 2);
    else if (m_treeFlags & (TR_HAS_BUTTONS | TR_TWIST_BUTTONS))
        m_indent = std::max(16, m_btnWidth + 5);
}

void wxTreeListMainWindow::CalculateLineHeight()
{
    // The line height starts afresh: every row's own height counts again.
    ++m_measureGeneration;
    int w = 0, h = 0;
    // The base height is that of "Hg" in the normal font plus the spacing; the tallest image of
    // the three lists raises it. Text 15 and spacing 2 give 17; a 24-pixel image gives 26, grown
    // to 28.
    GetTextExtent(wxT("Hg"), &w, &h, nullptr, nullptr, &m_normalFont);
    m_lineHeight = h + static_cast<int>(m_linespacing);
    for (wxImageList* list : {m_imageListNormal, m_imageListButtons, m_imageListOur}) {
        if (!list)
            continue;
        for (int i = 0; i < list->GetImageCount(); ++i) {
            int iw = 0, ih = 0;
            list->GetSize(i, iw, ih);
            if (ih > m_lineHeight)
                m_lineHeight = ih + static_cast<int>(m_linespacing);
        }
    }
    m_lineHeight = GrowHeight(m_lineHeight);
}

wxFont wxTreeListMainWindow::RowFont(const wxTreeListItem* item) const
{
    // A font in the row's attributes wins over the bold flag.
    const wxTreeItemAttr* attr = item->GetAttributes();
    if (attr && attr->HasFont())
        return attr->GetFont();
    return item->IsBold() ? m_boldFont : m_normalFont;
}

void wxTreeListMainWindow::CalculateSize(wxTreeListItem* item, wxDC* dc)
{
    // Only the main column's text is measured; other columns do not affect a row's width or
    // height.
    const wxString text = RowText(item, m_main_column);
    const wxFont font = RowFont(item);
    wxCoord w = 0, h = 0;
    if (dc) {
        dc->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
    } else {
        int iw = 0, ih = 0;
        GetTextExtent(text, &iw, &ih, nullptr, nullptr, &font);
        w = iw;
        h = ih;
    }
    // The height is at least the picture height, then grown as the shared line height is.
    h = std::max<wxCoord>(h, m_imgHeight);
    const int measured = GrowHeight(h);
    item->SetHeight(measured);
    // The shared line height only grows here; it shrinks only when CalculateLineHeight starts
    // over.
    if (measured > m_lineHeight)
        m_lineHeight = measured;
    // The width includes the picture and its 2-pixel gap; without pictures it is the text width
    // plus 2.
    item->SetWidth(w + m_imgWidth + 2);
    item->SetMeasured(m_measureGeneration);
}

int wxTreeListMainWindow::RowX(int level) const
{
    // With TR_LINES_AT_ROOT, column start 0 and 9-pixel buttons: 7 + (9 - 4) = 12 at depth 0; each
    // further level adds an indent, so depth 1 with indent 16 gives 28.
    int x = ColumnStart() + ((m_treeFlags & TR_LINES_AT_ROOT) ? 7 : 2);
    x += HasButtons() ? m_btnWidth - m_btnWidth2 : static_cast<int>(m_indent - m_indent / 2);
    // Under a hidden root the root's children sit at depth 0.
    const int depth = (m_treeFlags & TR_HIDE_ROOT) ? level - 1 : level;
    return x + static_cast<int>(m_indent) * depth;
}

// Lays rows out in display order, y growing by each row's height; collapsed rows' children are not
// visited and keep their old positions.
void wxTreeListMainWindow::CalculateLevel(wxTreeListItem* item, int level, int& y, int xOrigin,
                                          wxDC& dc)
{
    const bool hiddenRoot = level == 0 && (m_treeFlags & TR_HIDE_ROOT);
    if (!hiddenRoot) {
        // Rows are measured only when not yet measured in the current generation.
        if (!item->IsMeasured(m_measureGeneration))
            CalculateSize(item, &dc);
        item->SetX(RowX(level));
        item->SetY(y);
        // Where painting will put the text, so hit tests on the picture and
        // editor rectangles are right before the first paint.
        if (m_main_column < ColumnCount()) {
            int image, xp;
            // The text width given is the measured width minus the picture and its gap, matching
            // what CellTextX gets when painting.
            item->SetTextX(CellTextX(item, m_main_column, xOrigin,
                                     item->GetWidth() - m_imgWidth - 2, image, xp));
        }
        y += GetLineHeight(item);
        if (!item->IsExpanded())
            return;
    }
    for (auto& child : item->GetChildren())
        CalculateLevel(child.get(), level + 1, y, xOrigin, dc);
}

void wxTreeListMainWindow::CalculatePositions()
{
    if (!m_rootItem)
        return;
    // Rows' widths include the picture width, so a change of picture size starts a new generation
    // and every row is measured again.
    const int imgWidth = m_imgWidth;
    const int imgHeight = m_imgHeight;
    MeasureImages();
    if (m_imgWidth != imgWidth || m_imgHeight != imgHeight)
        ++m_measureGeneration;
    // Rows start at y = 0, exactly where painting puts them, so hit tests
    // agree with what is on screen before the next paint.
    // One measuring context for the whole pass is much cheaper than one
    // text layout per row.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(m_normalFont);
    int y = 0;
    CalculateLevel(m_rootItem.get(), 0, y, ColumnStart(), dc);
}

// Layout is deferred to idle time: changes mark the window dirty, and the line and subtree
// refreshes do nothing until this pass has recomputed positions and repainted everything.
void wxTreeListMainWindow::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_dirty)
        return;
    m_dirty = false;
    CalculatePositions();
    Refresh();
    AdjustMyScrollbars();
}

int wxTreeListMainWindow::MaxBottom(wxTreeListItem* item) const
{
    // Recurses only into the last child of each expanded row, since that child's subtree is
    // painted lowest.
    int bottom = 0;
    const bool hiddenRoot = item == m_rootItem.get() && (m_treeFlags & TR_HIDE_ROOT);
    if (!hiddenRoot) {
        bottom = item->GetY() + GetLineHeight(item);
        if (!item->IsExpanded())
            return bottom;
    }
    // Children are laid out in order: the last one reaches lowest.
    if (!item->GetChildren().empty())
        bottom = std::max(bottom, MaxBottom(item->GetChildren().back().get()));
    return bottom;
}

void wxTreeListMainWindow::AdjustMyScrollbars()
{
    if (!m_rootItem) {
        SetScrollbars(0, 0, 0, 0);
        return;
    }
    int xUnit, yUnit;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    // Scroll units default to the character width and the line height when none are set yet.
    if (xUnit == 0)
        xUnit = GetCharWidth();
    if (yUnit == 0)
        yUnit = m_lineHeight;
    // One scroll unit plus 2 pixels stays free below the last row: bottom 400 with 20-pixel units
    // gives 422 pixels, which is 21 units.
    const int height = MaxBottom(m_rootItem.get()) + yUnit + 2;
    const int width = TotalWidth() + 2;
    int x, y;
    GetViewStart(&x, &y);
    const int clientWidth = GetClientSize().x;
    // When the content is narrower than the client, the horizontal position goes back to 0; the
    // vertical position is kept.
    SetScrollbars(xUnit, yUnit, width / xUnit, height / yUnit, width < clientWidth ? 0 : x, y);
}

void wxTreeListMainWindow::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxScrolledWindow::ScrollWindow(dx, dy, rect);
    // On horizontal scrolls the header is repainted at once, so its columns line up with the rows.
    if (dx != 0 && m_header) {
        m_header->Refresh();
        m_header->Update();
    }
}

void wxTreeListMainWindow::ScrollTo(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return;
    if (m_dirty)
        CalculatePositions();
    int vx, vy, xUnit, yUnit;
    GetViewStart(&vx, &vy);
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    const int top = vy * yUnit;
    const int clientHeight = GetClientSize().y;
    const int y = item->GetY();
    const int h = GetLineHeight(item);
    int newY;
    // A row above the view, or within 3 pixels of its top, is scrolled to the top; a row below is
    // brought just into view at the bottom. With 20-pixel units, a 200-pixel client, top 0 and a
    // row at 220 of height 20, (220 + 20 + 20 - 200 + 2) / 20 = 3, so the view starts at 60.
    if (y < top + 3)
        newY = yUnit ? y / yUnit : 0;
    else if (y + h > top + clientHeight)
        newY = yUnit ? (y + yUnit + h - clientHeight + 2) / yUnit : 0;
    else
        return;
    const int height = m_rootItem ? MaxBottom(m_rootItem.get()) + yUnit + 2 : 0;
    // Zero scroll units keep position 0 instead of dividing by zero; a row already in view changes
    // nothing.
    SetScrollbars(xUnit, yUnit, xUnit ? TotalWidth() / xUnit : 0, yUnit ? height / yUnit : 0,
                  xUnit ? vx : 0, yUnit ? newY : 0);
}

void wxTreeListMainWindow::EnsureVisible(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return;
    // Every ancestor is expanded, each of which may be vetoed; ScrollTo then recalculates
    // positions if they are stale.
    for (wxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        Expand(p->GetId());
    ScrollTo(itemId);
    RefreshLine(item);
}

// ---- refreshing ----

void wxTreeListMainWindow::RefreshLine(wxTreeListItem* item)
{
    // While the layout is dirty row positions are stale, so nothing is refreshed; the idle pass
    // repaints everything.
    if (m_dirty || !item)
        return;
    int x, y;
    CalcScrolledPosition(0, item->GetY(), &x, &y);
    // The rectangle spans the wider of the virtual and client widths, so cells scrolled out of
    // view are covered.
    const int width = std::max(GetVirtualSize().x, GetClientSize().x);
    RefreshRect(wxRect(0, y, width, GetLineHeight(item)));
}

void wxTreeListMainWindow::RefreshSelected()
{
    if (!m_rootItem)
        return;
    // Each row GetNext yields is checked, not just the rows in view.
    for (wxTreeItemId id = GetRootItem(); id.IsOk(); id = GetNext(id)) {
        wxTreeListItem* item = wxTreeListItem::FromId(id);
        if (item->IsSelected())
            RefreshLine(item);
    }
}

void wxTreeListMainWindow::RefreshSubtree(wxTreeListItem* item)
{
    if (m_dirty || !item)
        return;
    int x, y;
    // Everything from 2 pixels above the row down to the client's bottom is repainted, and the
    // scrollbars are adjusted for the changed height.
    CalcScrolledPosition(0, item->GetY() - 2, &x, &y);
    const wxSize client = GetClientSize();
    RefreshRect(wxRect(0, y, client.x, std::max(0, client.y - y)));
    AdjustMyScrollbars();
}

// ---- painting ----

void wxTreeListMainWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    wxRect update = GetUpdateRegion().GetBox();
    // The update box is moved into unscrolled coordinates, the ones row positions use.
    CalcUnscrolledPosition(update.x, update.y, &update.x, &update.y);
    Render(dc, update);
}

void wxTreeListMainWindow::Render(wxDC& dc, const wxRect& update)
{
    // m_paintedRows counts only rows inside the update rectangle.
    m_paintedRows = 0;
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(update);

    wxTreeListItem* first = FirstRow();
    if (m_rootItem && ColumnCount() > 0 && first) {
        // Images are measured again because painting relies on the button and picture sizes.
        MeasureImages();
        dc.SetFont(m_normalFont);
        dc.SetPen(m_dottedPen);
        // The stripes go down first so the rows paint over them; their height is that of the first
        // row.
        if (m_macStyle)
            PaintStripes(dc, GetLineHeight(first), update);
        int y = 0;
        // Painting places every visited row again from y = 0, as CalculatePositions does.
        PaintLevel(m_rootItem.get(), dc, 0, y, ColumnStart(), update);
    } else if (m_macStyle) {
        PaintStripes(dc, kEmptyStripeHeight, update);
    }

    if (m_header && m_header->IsResizing()) {
        // The resize line goes on below the header, one pixel to the left.
        const int x = m_header->GetResizeLineX() - 1;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
        dc.DrawLine(x, update.y, x, update.GetBottom() + 1);
    }
}

void wxTreeListMainWindow::PaintStripes(wxDC& dc, int stripeHeight, const wxRect& update)
{
    if (stripeHeight <= 0)
        return;
    dc.SetBrush(wxBrush(StripeOn(GetBackgroundColour())));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize virt = GetVirtualSize();
    // The stripes are twice the wider of the virtual and client widths, and stop at the update's
    // bottom.
    const int width = 2 * std::max(virt.x, GetClientSize().x);
    const int limit = std::min(GetClientSize().y + virt.y, update.GetBottom() + 1);
    // Bands 0, 2, 4, ... are striped; begin with the first one that reaches the update.
    const int period = 2 * stripeHeight;
    // With 20-pixel stripes the period is 40; an update starting at 95 begins at 80, so stripes
    // fall at 80, 120 and so on.
    for (int y = std::max(0, update.y) / period * period; y < limit; y += period)
        dc.DrawRectangle(0, y, width, stripeHeight);
}

// Places and paints rows in display order; every visited row gets its position, even outside the
// update, so hit tests stay right. A collapsed row's children are not visited.
void wxTreeListMainWindow::PaintLevel(wxTreeListItem* item, wxDC& dc, int level, int& y,
                                      int xOrigin, const wxRect& update)
{
    if (level == 0 && (m_treeFlags & TR_HIDE_ROOT)) {
        for (auto& child : item->GetChildren())
            PaintLevel(child.get(), dc, 1, y, xOrigin, update);
        return;
    }
    const int x = RowX(level);
    item->SetX(x);
    item->SetY(y);
    const int h = GetLineHeight(item);
    const int y0 = y;
    y += h;
    // Rows outside the update are only placed, not painted.
    const bool inUpdate = y0 <= update.GetBottom() && y0 + h > update.y;
    if (inUpdate) {
        if (m_treeFlags & TR_ROW_LINES) {
            dc.SetPen(GetBackgroundColour() == *wxWHITE ? LightPen() : *wxWHITE_PEN);
            const int total = TotalWidth();
            // Row lines go along both the top and the bottom edge of each row.
            dc.DrawLine(0, y0, total, y0);
            dc.DrawLine(0, y0 + h, total, y0 + h);
        }
        PaintItem(item, dc);
        ++m_paintedRows;
        PaintButtonAndLines(item, dc, xOrigin);
        // The brush, pen and text colour that PaintItem changed are reset before the next row.
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(m_dottedPen);
        dc.SetTextForeground(*wxBLACK);
    }
    if (!item->IsExpanded())
        return;

    const int ym = y0 + h / 2;
    // The vertical connector starts below the parent's picture, or at the parent's bottom edge
    // when there are no pictures.
    int yl = m_imgWidth > 0 ? ym + m_imgHeight2 : ym + h / 2;
    const bool lines = !(m_treeFlags & TR_NO_LINES);
    const int mainWidth = m_header ? m_header->GetColumnWidth(m_main_column) : 0;
    for (auto& child : item->GetChildren()) {
        // Taken before the child is painted, while y is still the child's top, so yc is the
        // child's middle for rows of equal height.
        const int yc = y + h / 2;
        PaintLevel(child.get(), dc, level + 1, y, xOrigin, update);
        // Each segment runs from the previous child's middle to this one's, at the parent's x,
        // clipped to the main column and drawn only when it reaches into the update.
        if (lines && yc >= update.y && yl <= update.GetBottom()) {
            dc.SetClippingRegion(xOrigin, y0, std::max(0, mainWidth), kBigClip);
            dc.SetPen(m_dottedPen);
            dc.DrawLine(x, yl, x, yc);
            dc.DestroyClippingRegion();
        }
        yl = yc;
    }
}

void wxTreeListMainWindow::PaintButtonAndLines(wxTreeListItem* item, wxDC& dc, int xOrigin)
{
    const int x = item->GetX();
    const int h = GetLineHeight(item);
    const int y0 = item->GetY();
    const int ym = y0 + h / 2;
    const int mainWidth = m_header ? m_header->GetColumnWidth(m_main_column) : 0;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(m_dottedPen);
    // Lines and buttons stay within the main column plus 20 pixels.
    dc.SetClippingRegion(xOrigin, y0, std::max(0, mainWidth + 20), kBigClip);

    if (!(m_treeFlags & TR_NO_LINES)) {
        // The horizontal line begins one indent to the left of the row, but never before 2 pixels
        // into the main column.
        const int xs = std::max(x - static_cast<int>(m_indent), xOrigin + 2);
        if (HasButtons()) {
            const int xb = x + m_btnWidth - m_btnWidth2;
            if (item->HasPlus()) {
                // With a button the line is broken around it and continues 5 pixels past it.
                dc.DrawLine(xs, ym, x - m_btnWidth2, ym);
                dc.DrawLine(xb, ym, xb + 5, ym);
            } else {
                dc.DrawLine(xs, ym, xb + 5, ym);
            }
        } else {
            dc.DrawLine(xs, ym, x - static_cast<int>(m_indent / 2), ym);
        }
    }

    if (item->HasPlus()) {
        if (m_imageListButtons) {
            // Button images are 0 collapsed, 1 collapsed and selected, 2 expanded, 3 expanded and
            // selected; a list with too few images draws no button.
            const int image = (item->IsExpanded() ? 2 : 0) + (item->IsSelected() ? 1 : 0);
            if (image < m_imageListButtons->GetImageCount())
                m_imageListButtons->Draw(image, dc, x - m_btnWidth2 + 2, ym - m_btnHeight2,
                                         wxIMAGELIST_DRAW_TRANSPARENT);
        } else if (m_treeFlags & TR_TWIST_BUTTONS) {
            const int bw = m_btnWidth, bh = m_btnHeight, bw2 = m_btnWidth2, bh2 = m_btnHeight2;
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(m_hilightBrush);
            wxPoint corners[3];
            // The twist button points right when collapsed and down when expanded.
            if (!item->IsExpanded()) {
                corners[0] = wxPoint(x - bw / 3, ym - bh2 - 1);
                corners[1] = wxPoint(x - bw / 3, ym + bh2 + 1);
                corners[2] = wxPoint(x - bw / 3 + bw2 + 1, ym);
            } else {
                corners[0] = wxPoint(x - bw2 - 1, ym - bh / 3);
                corners[1] = wxPoint(x + bw2 + 1, ym - bh / 3);
                corners[2] = wxPoint(x, ym - bh / 3 + bh2 + 1);
            }
            dc.DrawPolygon(3, corners);
        } else if (m_treeFlags & TR_HAS_BUTTONS) {
            // The platform's own tree button, marked expanded when the row is.
            wxRendererNative::Get().DrawTreeItemButton(
                this, dc, wxRect(x - m_btnWidth2, ym - m_btnHeight2, m_btnWidth, m_btnHeight),
                item->IsExpanded() ? int(wxCONTROL_EXPANDED) : 0);
        }
    }
    dc.DestroyClippingRegion();
}

// Returns the text's x and sets the picture index and its x (xp). The main column starts from the
// row's x plus room for the button; other columns start 2 pixels into the cell.
int wxTreeListMainWindow::CellTextX(const wxTreeListItem* item, int column, int xc,
                                    int textWidth, int& image, int& xp) const
{
    if (column == m_main_column) {
        // With no lines, leaf rows start at the cell's edge instead of their own x.
        const int xt = ((m_treeFlags & TR_NO_LINES) && !item->HasChildren())
                           ? xc + 2 : item->GetX() + 2;
        if (m_treeFlags & TR_NO_LEAF_BUTTON_ROOM)
            xp = item->HasChildren() ? xt + (m_btnWidth - m_btnWidth2) + 5 : xt + 2;
        else if (HasButtons())
            xp = xt + (m_btnWidth - m_btnWidth2) + 5;
        else
            xp = xt - static_cast<int>(m_indent / 2);
        image = m_imageListNormal ? item->GetCurrentImage() : -1;
    } else {
        xp = xc + 2;
        image = m_imageListNormal ? item->GetColumnImage(column) : -1;
    }
    // The cell at the row's left edge starts after the trimmed mark.
    if (m_markRoom && xc == 0)
        xp = std::max(xp, kMarkLeft + m_imgWidth + kMarkGap);
    int pw = image != -1 ? m_imgWidth + 2 : 0;
    const int room = m_header->GetColumnWidth(column) - pw - textWidth - 2;
    const int alignment = m_header->GetColumnAlignment(column);
    // Alignment uses the leftover room only when it is not negative: width 100, picture 16 + 2 and
    // text 40 leave 40, so right alignment adds 40 and centring adds 20.
    if (alignment == wxTreeListColumnInfo::ALIGN_RIGHT && room >= 0)
        xp += room;
    else if (alignment == wxTreeListColumnInfo::ALIGN_CENTER && room >= 0)
        xp += room / 2;
    // The top root's text goes where its picture would be.
    if (item->IsTopRoot())
        pw = 0;
    return xp + pw;
}

// Paints one row's background, pictures, texts, trimmed mark and column separators, clipped cell
// by cell.
void wxTreeListMainWindow::PaintItem(wxTreeListItem* item, wxDC& dc)
{
    dc.SetFont(RowFont(item));
    const wxTreeItemAttr* attr = item->GetAttributes();
    const wxColour colText = attr && attr->HasTextColour() ? attr->GetTextColour()
                                                            : GetForegroundColour();
    const wxColour colTextHilight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const int h = GetLineHeight(item);
    const int y0 = item->GetY();
    const int rl = (m_treeFlags & TR_ROW_LINES) ? 1 : 0;
    const int total = TotalWidth();
    const wxString mainText = RowText(item, m_main_column);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(mainText, &tw, &th);
    const wxBrush rowBrush(attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour()
                                                                : GetBackgroundColour());

    // The row's look: brush, pen and text colour, and whether its
    // rectangle is filled at all.
    wxBrush brush = rowBrush;
    wxPen pen = *wxTRANSPARENT_PEN;
    wxColour textColour = colText;
    bool highlighted = false;
    // The drag row wins over selection and current-row looks.
    if (item == m_dragItem) {
        brush = m_hilightBrush;
        textColour = colTextHilight;
        highlighted = true;
    } else if (item->IsSelected()) {
        // Without the focus the selection is muted and keeps the row's own
        // text colour: the highlight text colour is meant for the strong
        // highlight and reads poorly on the muted one.
        const bool muted = m_isDragging || !m_hasFocus;
        brush = muted ? m_hilightUnfocusedBrush : m_hilightBrush;
        textColour = muted ? colText : colTextHilight;
        highlighted = true;
    } else if (item == m_curItem) {
        // The current row gets only an outline, and only while the window has the focus.
        pen = m_hasFocus ? LightPen() : *wxTRANSPARENT_PEN;
    }
    // Theme colours are not always readable together: a highlight gives way
    // to its text, and plain text gives way to what lies behind it.
    if (highlighted) {
        wxColour back = brush.GetColour();
        MakeReadable(back, textColour);
        brush = wxBrush(back);
    } else {
        textColour = Contrasting(textColour, rowBrush.GetColour());
        if (m_macStyle && !(attr && attr->HasBackgroundColour()))
            textColour = Contrasting(Contrasting(textColour, StripeOn(GetBackgroundColour())), GetBackgroundColour());
    }

    const bool fullRow = (m_treeFlags & TR_FULL_ROW_HIGHLIGHT) != 0;
    // A full-row highlight covers all columns and 20 pixels beyond; otherwise only the main text
    // gets a box.
    if (fullRow) {
        // In the Mac style plain rows leave the stripes showing.
        if (highlighted || !m_macStyle) {
            dc.SetBrush(brush);
            dc.SetPen(pen);
            dc.DrawRectangle(0, y0 + rl, total + 20, h - rl);
        }
        dc.SetTextForeground(textColour);
    }

    // The text is centred vertically: a 22-pixel row with 15-pixel text starts it 3 pixels down.
    const int textY = h > th ? y0 + (h - th) / 2 : y0;
    const int imageY = h > m_imgHeight ? y0 + (h - m_imgHeight) / 2 : y0;
    const int columns = ColumnCount();
    // Parent rows with TR_PARENT_ONE_CELL draw only their first shown column, spread over the
    // whole width.
    const bool oneCell = (m_treeFlags & TR_PARENT_ONE_CELL) && item->HasChildren();
    bool firstShown = true;
    int xc = 0;
    for (int i = 0; i < columns; ++i) {
        if (!m_header->IsColumnShown(i))
            continue;
        const int cw = m_header->GetColumnWidth(i);
        dc.SetClippingRegion(xc, y0, oneCell ? total : cw, h);

        int xp, image;
        wxCoord cellTextWidth = tw;
        const wxString text = i == m_main_column ? mainText : RowText(item, i);
        if (i != m_main_column)
            dc.GetTextExtent(text, &cellTextWidth, nullptr);
        const int textX = CellTextX(item, i, xc, cellTextWidth, image, xp);

        if (!fullRow) {
            if (i == m_main_column) {
                item->SetTextX(textX);
                dc.SetBrush(brush);
                dc.SetPen(pen);
                // The box is as wide as the main text only, not the cell.
                dc.DrawRectangle(textX, y0 + rl, tw, h - rl);
                dc.SetTextForeground(textColour);
            } else {
                // Other columns keep the row's own colour, made to contrast with its background.
                dc.SetTextForeground(Contrasting(colText, rowBrush.GetColour()));
            }
        } else if (i == m_main_column) {
            item->SetTextX(textX);
        }

        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // A picture index beyond the list is not drawn, and the top root never draws its picture.
        if (image != -1 && !item->IsTopRoot() && image < m_imageListNormal->GetImageCount())
            m_imageListNormal->Draw(image, dc, xp, imageY, wxIMAGELIST_DRAW_TRANSPARENT);
        // A text wider than its cell ends in an ellipsis instead of being
        // cut at the column's edge.
        const int textRoom = (oneCell ? total : xc + cw) - kCellEndGap - textX;
        if (cellTextWidth > textRoom)
            dc.DrawText(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(textRoom, 0),
                                                  wxELLIPSIZE_FLAGS_NONE), textX, textY);
        else
            dc.DrawText(text, textX, textY);

        // The trimmed mark sits at the row's left edge, inside the first cell.
        if (firstShown && item->GetImageFlag() != -1 && m_imageListNormal &&
            m_imageListNormal->GetImageCount() > wxTreeListItem::kTrimmedMark)
            m_imageListNormal->Draw(wxTreeListItem::kTrimmedMark, dc, m_markRoom ? kMarkLeft : 0, imageY,
                                    wxIMAGELIST_DRAW_TRANSPARENT);

        // Separators are drawn only without a header, and not after the last column.
        if ((m_treeFlags & TR_NO_HEADER) && !(m_treeFlags & TR_PARENT_ONE_CELL) &&
            i < columns - 1) {
            dc.SetPen(GetBackgroundColour() == *wxWHITE ? LightPen() : *wxWHITE_PEN);
            dc.DrawLine(xc + cw - 2, textY, xc + cw - 2, textY + h);
        }
        dc.DestroyClippingRegion();
        if (oneCell)
            break;
        firstShown = false;
        xc += cw;
    }
    // The normal font is restored because later drawing assumes it.
    dc.SetFont(m_normalFont);
}

// ---- geometry ----

bool wxTreeListMainWindow::GetBoundingRect(const wxTreeItemId& itemId, wxRect& rect,
                                           bool) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return false;
    int vx, vy, xUnit, yUnit;
    GetViewStart(&vx, &vy);
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    // The rectangle is relative to the view, from the row's x over its measured width; the last
    // argument is ignored.
    rect = wxRect(item->GetX() - vx * xUnit, item->GetY() - vy * yUnit, item->GetWidth(),
                  GetLineHeight(item));
    return true;
}

bool wxTreeListMainWindow::IsVisible(const wxTreeItemId& itemId, bool fullRow) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return false;
    // A row under a collapsed ancestor is not visible; the ancestor check stops at a hidden root.
    for (wxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent()) {
        if (p == m_rootItem.get() && (m_treeFlags & TR_HIDE_ROOT))
            break;
        if (!p->IsExpanded())
            return false;
    }
    wxRect rect;
    GetBoundingRect(itemId, rect);
    // With fullRow a zero width is allowed and the horizontal position is not checked.
    if (rect.height == 0 || (rect.width == 0 && !fullRow))
        return false;
    const wxSize client = GetClientSize();
    if (rect.GetBottom() < 0 || rect.y > client.y)
        return false;
    if (fullRow)
        return true;
    return !(rect.GetRight() < 0 || rect.x > client.x);
}

wxRect wxTreeListMainWindow::GetItemRect(const wxTreeItemId& itemId, int column)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // A bad item or column gives an empty rectangle.
    if (!item || column < 0 || column >= ColumnCount())
        return wxRect(0, 0, 0, 0);
    if (m_dirty)
        CalculatePositions();
    int x, width;
    if (column == m_main_column) {
        // The main column's rectangle starts 2 pixels left of the text and is cut at the total
        // column width.
        x = item->GetTextX() - 2;
        width = std::min(item->GetWidth(), TotalWidth() - x);
    } else {
        x = 0;
        // Other columns start at the sum of the widths before them, hidden columns included.
        for (int i = 0; i < column; ++i)
            x += m_header->GetColumnWidth(i);
        width = m_header->GetColumnWidth(column);
    }
    int dx, dy;
    CalcScrolledPosition(x, item->GetY() + 1, &dx, &dy);
    // The rectangle starts one pixel below the row's top and uses the row's own height, whatever
    // the height style.
    return wxRect(dx, dy, width, item->GetHeight());
}

int wxTreeListMainWindow::GetItemWidth(int column, wxTreeListItem* item) const
{
    if (!item)
        return 0;
    const wxFont font = RowFont(item);
    int w = 0, h = 0;
    GetTextExtent(RowText(item, column), &w, &h, nullptr, nullptr, &font);
    // Other columns add 8 pixels of padding to the text.
    if (column != m_main_column)
        return w + 8;
    // The main column adds padding, button, picture and an indent for each ancestor below a hidden
    // root: text 50 + 15 + (9 + 5) + 16 + 2 × 16 = 127.
    w += (m_treeFlags & TR_LINES_AT_ROOT) ? 15 : 10;
    if (HasButtons())
        w += m_btnWidth + 5;
    if (m_imageListNormal && item->GetCurrentImage() != -1)
        w += m_imgWidth;
    int ancestors = 0;
    for (wxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        if (!(p == m_rootItem.get() && (m_treeFlags & TR_HIDE_ROOT)))
            ++ancestors;
    return w + static_cast<int>(m_indent) * ancestors;
}

int wxTreeListMainWindow::GetBestColumnWidth(int column, wxTreeItemId parentId) const
{
    // An invalid id means the whole tree.
    wxTreeListItem* parent = parentId.IsOk() ? wxTreeListItem::FromId(parentId)
                                             : m_rootItem.get();
    if (!parent)
        return 0;
    const int clientWidth = GetClientSize().x;
    int best = 0;
    // Depth-first without entering collapsed rows; stops at the client width.
    std::vector<wxTreeListItem*> todo{parent};
    while (!todo.empty()) {
        wxTreeListItem* item = todo.back();
        todo.pop_back();
        if (!(item == m_rootItem.get() && (m_treeFlags & TR_HIDE_ROOT))) {
            const int w = GetItemWidth(column, item);
            // A row wider than the client ends the search at once with the client width.
            if (w > clientWidth)
                return clientWidth;
            best = std::max(best, w);
        }
        // Only expanded rows' children are measured; children come off the stack in reverse order,
        // which does not change the maximum.
        if (item->IsExpanded())
            for (auto& child : item->GetChildren())
                todo.push_back(child.get());
    }
    return best;
}

} // namespace mvx
