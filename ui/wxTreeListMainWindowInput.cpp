// The row area's input: hit tests, mouse and keyboard handling, selection,
// expansion, drags, incremental search, and the tree events they send.
#include "ui/wxTreeListMainWindow.h"

#include "ui/wxTreeListCtrl.h"

namespace mvx {

namespace {
// Delay of the one-shot timer that the first drag motion starts; no drag begins while this timer
// is still running.
constexpr int kDragDelayMs = 250;
// Delay of the rename timer that a left press on an editable cell of the current row starts.
constexpr int kRenameDelayMs = 30;
// Keys typed within this many milliseconds of the previous one extend the search string instead of
// starting a new one.
constexpr int kSearchWindowMs = 500;
// Drag motions counted before a drag may begin; the drag starts on a later motion, and only once
// the drag timer has stopped.
constexpr int kDragMotionsBeforeStart = 2;
} // namespace

// ---- events ----

wxTreeEvent wxTreeListMainWindow::MakeEvent(wxEventType type, wxTreeListItem* item) const
{
    // The event carries the owner control's id and the owner as its object, so handlers bound on
    // the control see it as coming from there; a null item gives an invalid id.
    wxTreeEvent event(type, m_owner->GetId());
    event.SetEventObject(m_owner);
    event.SetItem(item ? item->GetId() : wxTreeItemId());
    return event;
}

bool wxTreeListMainWindow::SendTreeEvent(wxTreeEvent& event)
{
    // The return value of ProcessEvent is ignored: an event no handler touched still counts as
    // allowed, and only a Veto makes this return false.
    m_owner->GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

// ---- hit test ----

wxTreeItemId wxTreeListMainWindow::HitTest(const wxPoint& point, int& flags, int& column)
{
    // Edge flags are combined, so a point at (-5, 300) in a 200-pixel-high client gives
    // TLHT_TO_LEFT | TLHT_BELOW with no item; a point exactly on the right or bottom edge still
    // counts as inside.
    flags = 0;
    column = -1;
    const wxSize client = GetClientSize();
    if (point.x < 0)
        flags |= TLHT_TO_LEFT;
    if (point.x > client.x)
        flags |= TLHT_TO_RIGHT;
    if (point.y < 0)
        flags |= TLHT_ABOVE;
    if (point.y > client.y)
        flags |= TLHT_BELOW;
    if (flags)
        return wxTreeItemId();
    wxTreeListItem* hit = nullptr;
    if (m_rootItem)
        hit = HitTestRow(m_rootItem.get(), CalcUnscrolledPosition(point), flags, column, 0);
    if (!hit) {
        // Any miss inside the client area reports TLHT_NOWHERE, replacing whatever flags the row
        // search left behind.
        flags = TLHT_NOWHERE;
        column = -1;
        return wxTreeItemId();
    }
    return hit->GetId();
}

wxTreeListItem* wxTreeListMainWindow::HitTestRow(wxTreeListItem* item, const wxPoint& pt,
                                                 int& flags, int& column, int level)
{
    // The hidden root has no row of its own: its children are tried at level 1 and nothing is
    // tested against the root itself.
    if (level == 0 && (m_treeFlags & TR_HIDE_ROOT)) {
        for (auto& child : item->GetChildren())
            if (wxTreeListItem* hit = HitTestRow(child.get(), pt, flags, column, 1))
                return hit;
        return nullptr;
    }
    // Each visited row resets the outputs, so a search that finds nothing leaves flags 0 and
    // column -1 for the caller to replace.
    flags = 0;
    column = -1;
    // Points beyond the summed column widths hit no row, even when the row lies at that height.
    if (pt.x > TotalWidth())
        return nullptr;
    const int h = GetLineHeight(item);
    const int y = item->GetY();
    // A row covers [y, y + h): its bottom pixel row is the next row's top.
    if (pt.y < y || pt.y >= y + h) {
        // A collapsed row's children are not on screen, so only an expanded row's children are
        // searched, one after another in order.
        if (!item->IsExpanded())
            return nullptr;
        for (auto& child : item->GetChildren())
            if (wxTreeListItem* hit = HitTestRow(child.get(), pt, flags, column, level + 1))
                return hit;
        return nullptr;
    }

    column = m_main_column;
    // The half is decided by the row's middle: with y = 100 and h = 20, pt.y 109 is the upper part
    // and 110 the lower.
    flags = pt.y < y + h / 2 ? TLHT_UPPER_PART : TLHT_LOWER_PART;
    const int ym = y + h / 2;
    const int x = item->GetX();
    if (item->HasPlus() && HasButtons()) {
        const int bx = x - m_btnWidth2, by = ym - m_btnHeight2;
        // The button box is centred on the row's x and middle; its edges count as inside.
        if (pt.x >= bx && pt.x <= bx + m_btnWidth && pt.y >= by && pt.y <= by + m_btnHeight) {
            flags |= TLHT_ON_BUTTON;
            return item;
        }
    }
    if (m_imgWidth > 0) {
        // The picture sits just left of the text start, with a 2-pixel gap and centred vertically
        // on the row.
        const int ix = item->GetTextX() - m_imgWidth - 2, iy = ym - m_imgHeight2;
        if (pt.x >= ix && pt.x <= ix + m_imgWidth && pt.y >= iy && pt.y <= iy + m_imgHeight) {
            flags |= TLHT_ON_IMAGE;
            return item;
        }
    }
    // Any x from the row area's left edge up to the row's measured width counts as the label,
    // checked before the indent and right tests.
    if (pt.x >= 0 && pt.x <= item->GetWidth()) {
        flags |= TLHT_ON_LABEL;
        return item;
    }
    if (pt.x < x) {
        flags |= TLHT_ON_INDENT;
        // The indent reports no column, although the main column was assumed above.
        column = -1;
        return item;
    }
    column = -1;
    int mainRight = 0;
    // The main column's right edge sums the widths of columns 0 through the main column, counting
    // hidden columns too.
    for (int i = 0; i <= m_main_column && i < ColumnCount(); ++i)
        mainRight += m_header->GetColumnWidth(i);
    if (pt.x > item->GetTextX() + item->GetWidth() && pt.x <= mainRight) {
        flags |= TLHT_ON_RIGHT;
        return item;
    }
    int xs = 0;
    // Otherwise the shown column under x is found; hitting the main column adds no column flag and
    // keeps column -1, and an x past the last column returns the row the same way.
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!m_header->IsColumnShown(i))
            continue;
        const int w = m_header->GetColumnWidth(i);
        if (pt.x >= xs && pt.x < xs + w) {
            if (i != m_main_column) {
                flags |= TLHT_ON_COLUMN;
                column = i;
            }
            break;
        }
        xs += w;
    }
    return item;
}

// ---- mouse ----

void wxTreeListMainWindow::EndDrag(wxTreeListItem* item, const wxPoint& pos)
{
    // Drag state is cleared before the event goes out, so a handler sees no drag in progress; the
    // selected rows are repainted because they were drawn muted while the drag ran.
    m_isDragging = false;
    m_dragCount = 0;
    if (HasCapture())
        ReleaseMouse();
    RefreshSelected();
    wxTreeEvent event = MakeEvent(wxEVT_TREE_END_DRAG, item);
    event.SetPoint(pos);
    // The item may be null, as when capture is lost; the handler's answer is ignored.
    SendTreeEvent(event);
}

void wxTreeListMainWindow::OnMouse(wxMouseEvent& event)
{
    // The parent window sees every mouse event over the rows first.
    m_owner->GetEventHandler()->ProcessEvent(event);
    if (!m_rootItem)
        return;

    // Only these kinds are handled here; plain motion, middle-button events and the like go back
    // to the owner, which has then seen them twice.
    const bool handled = event.LeftDown() || event.LeftUp() || event.RightDown() ||
                         event.RightUp() || event.LeftDClick() || event.Dragging() ||
                         event.GetWheelRotation() != 0;
    if (!handled) {
        m_owner->GetEventHandler()->ProcessEvent(event);
        return;
    }

    int flags = 0, column = -1;
    wxTreeListItem* item = HitTestRow(m_rootItem.get(), CalcUnscrolledPosition(event.GetPosition()),
                                      flags, column, 0);
    // The current column is updated on every handled event and is -1 whenever the pointer is over
    // no row.
    if (!item)
        column = -1;
    m_curColumn = column;

    // A left press on a row's picture flips its check state (0 or 1) and uses that same number as
    // the row's normal image index; the owner learns whether the row is now checked.
    if (event.LeftDown() && item && (flags & TLHT_ON_IMAGE) && !m_macStyle) {
        const int state = item->GetCheckState() ? 0 : 1;
        item->SetCheckState(state);
        item->SetImage(state, wxTreeItemIcon_Normal);
        RefreshLine(item);
        m_owner->OnCheckStateChange(state != 0);
    }

    // The first motion starts the drag timer; with motions at 0, 10 and 20 ms the count reaches 3
    // but the timer still runs, so the drag begins on the next motion after 250 ms. Motions over
    // no row are not counted.
    if (event.Dragging()) {
        event.Skip();
        if (m_isDragging || !item)
            return;
        if (m_dragCount == 0)
            m_dragTimer.StartOnce(kDragDelayMs);
        if (++m_dragCount <= kDragMotionsBeforeStart || m_dragTimer.IsRunning())
            return;
        m_dragCount = 0;
        m_isDragging = true;
        // The mouse is captured so the release ends the drag even outside the window, and
        // OnCaptureLost ends it if capture is taken away.
        CaptureMouse();
        RefreshSelected();
        wxTreeEvent drag = MakeEvent(
            event.LeftIsDown() ? wxEVT_TREE_BEGIN_DRAG : wxEVT_TREE_BEGIN_RDRAG, item);
        drag.SetPoint(event.GetPosition());
        drag.Veto();  // no drop handling: the answer is not consulted
        SendTreeEvent(drag);
        return;
    }

    // Any handled event other than motion ends a running drag, passing the row under the pointer,
    // which may be null.
    if (m_isDragging)
        EndDrag(item, event.GetPosition());
    else
        m_dragCount = 0;
    if (!item) {
        // A press or release over no row changes nothing here and goes to the owner.
        m_owner->GetEventHandler()->ProcessEvent(event);
        return;
    }

    const bool multiple = (m_treeFlags & TR_MULTIPLE) != 0;
    // In multi-selection mode the first Shift click anchors the range at the current row; the
    // anchor is kept while Shift stays down and dropped otherwise.
    if (!multiple || !event.ShiftDown())
        m_shiftItem = nullptr;
    else if (!m_shiftItem)
        m_shiftItem = m_curItem;
    // Other rows stay selected only in multi-selection mode with Shift, Ctrl or Cmd held.
    const bool unselectOthers =
        !(multiple && (event.ShiftDown() || event.ControlDown() || event.CmdDown()));
    const bool onButton = (flags & TLHT_ON_BUTTON) && item->HasPlus();

    // A right click acts on release; it reports the column and the window-relative point, and the
    // selection is changed at the press.
    if (event.RightUp()) {
        SetFocus();
        wxTreeEvent click = MakeEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, item);
        click.SetInt(m_curColumn);
        click.SetPoint(event.GetPosition());
        SendTreeEvent(click);
    } else if (event.LeftUp()) {
        // A release on the button does nothing, since the press already toggled the row.
        if (onButton)
            return;
        // A row selected by its own press is not selected again on release. A press on an already
        // selected row acts here instead, so a Ctrl click on a selected row deselects it when the
        // button comes up.
        if (m_selectedOnPress) {
            m_selectedOnPress = false;
            return;
        }
        SelectItem(item->GetId(), wxTreeItemId(m_shiftItem), unselectOthers);
        EnsureVisible(item->GetId());
        m_curItem = item;
    } else if (event.LeftDown() || event.RightDown() || event.LeftDClick()) {
        const bool press = !event.LeftDClick();
        if (press) {
            SetFocus();
            m_selectedOnPress = false;
            // Renaming is only armed by a left press on the row that was already current, over a
            // label or column cell whose column is editable.
            if (event.LeftDown() && item == m_curItem && m_curColumn >= 0 &&
                m_header->IsColumnEditable(m_curColumn) &&
                (flags & (TLHT_ON_LABEL | TLHT_ON_COLUMN)))
                m_renameTimer.StartOnce(kRenameDelayMs);
            m_pressOnCurrent = item == m_curItem;
        }
        // A left press on the button toggles expansion; a right press there neither selects nor
        // toggles.
        if (onButton) {
            if (event.LeftDown())
                Toggle(item->GetId());
            return;
        }
        // An unselected row is selected at the press and the flag stops the release from selecting
        // it again; a selected row keeps its selection until the release.
        if (!item->IsSelected()) {
            SelectItem(item->GetId(), wxTreeItemId(m_shiftItem), unselectOthers);
            EnsureVisible(item->GetId());
            m_curItem = item;
            m_selectedOnPress = true;
        }
        if (event.LeftDClick()) {
            // A double click cancels the rename that its first press may have armed.
            m_renameTimer.Stop();
            m_pressOnCurrent = false;
            wxTreeEvent activate = MakeEvent(wxEVT_TREE_ITEM_ACTIVATED, item);
            activate.SetInt(m_curColumn);
            activate.SetPoint(event.GetPosition());
            // Expansion toggles only when no handler processed the activation and the row can
            // expand.
            if (!m_owner->GetEventHandler()->ProcessEvent(activate) && item->HasPlus())
                Toggle(item->GetId());
        }
    } else {
        // Wheel events reach here as well; skipping lets the scrolled window scroll.
        event.Skip();  // wheel: the scrolled window scrolls
    }
}

void wxTreeListMainWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag ends with no row, at the pointer's current position in client coordinates.
    if (m_isDragging)
        EndDrag(nullptr, ScreenToClient(wxGetMousePosition()));
}

// ---- focus ----

void wxTreeListMainWindow::SetFocus()
{
    wxScrolledWindow::SetFocus();
}

void wxTreeListMainWindow::OnSetFocus(wxFocusEvent& event)
{
    // The selected rows and the current row are repainted because PaintItem draws them differently
    // with and without the focus.
    m_hasFocus = true;
    RefreshSelected();
    RefreshLine(m_curItem);
    event.Skip();
}

void wxTreeListMainWindow::OnKillFocus(wxFocusEvent& event)
{
    m_hasFocus = false;
    RefreshSelected();
    RefreshLine(m_curItem);
    event.Skip();
}

// ---- selection ----

bool wxTreeListMainWindow::DoUnselectAll(wxTreeListItem* item)
{
    // Clears the highlight of every selected row in the subtree and repaints it; returns true when
    // the remembered single selection was among them and was forgotten.
    bool forgot = false;
    if (item->IsSelected()) {
        item->SetHilight(false);
        RefreshLine(item);
        if (item == m_selectItem) {
            m_selectItem = nullptr;
            forgot = true;
        }
    }
    for (auto& child : item->GetChildren())
        forgot = DoUnselectAll(child.get()) || forgot;
    return forgot;
}

void wxTreeListMainWindow::UnselectAll()
{
    if (m_rootItem)
        DoUnselectAll(m_rootItem.get());
}

void wxTreeListMainWindow::Unselect()
{
    // Clears only the remembered single selection, which is all single-selection mode keeps track
    // of.
    if (m_selectItem) {
        m_selectItem->SetHilight(false);
        RefreshLine(m_selectItem);
        m_selectItem = nullptr;
    }
}

void wxTreeListMainWindow::SelectRange(wxTreeListItem* from, wxTreeListItem* to)
{
    // From the higher row down, in display order, skipping collapsed subtrees.
    if (to->GetY() < from->GetY())
        std::swap(from, to);
    for (wxTreeItemId id = from->GetId(); id.IsOk(); id = GetNextExpanded(id)) {
        wxTreeListItem* row = wxTreeListItem::FromId(id);
        // The hidden root is stepped over but never highlighted.
        if (!IsHiddenRoot(row)) {
            row->SetHilight(true);
            RefreshLine(row);
        }
        if (row == to)
            return;
    }
    // The lower row is out of reach (under a collapsed row): every expanded
    // row from the root on ends up selected.
    for (wxTreeItemId id = GetRootItem(); id.IsOk(); id = GetNextExpanded(id)) {
        wxTreeListItem* row = wxTreeListItem::FromId(id);
        if (IsHiddenRoot(row))
            continue;
        row->SetHilight(true);
        RefreshLine(row);
    }
}

// The CHANGING event may veto; only afterwards are other rows cleared, the range or toggle
// applied, and CHANGED sent with the same event.
void wxTreeListMainWindow::SelectItem(const wxTreeItemId& itemId, const wxTreeItemId& lastId,
                                      bool unselectOthers)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // Invalid ids and the hidden root are ignored, and no event is sent.
    if (!item || IsHiddenRoot(item))
        return;
    const bool multiple = (m_treeFlags & TR_MULTIPLE) != 0;
    // Single-selection mode always clears the previous selection.
    if (!multiple)
        unselectOthers = true;

    wxTreeEvent event = MakeEvent(wxEVT_TREE_SEL_CHANGING, item);
    event.SetOldItem(wxTreeItemId(m_curItem));
    if (!SendTreeEvent(event))
        return;

    // Multi-selection mode clears every row; single-selection mode clears only the remembered one.
    if (unselectOthers) {
        if (multiple)
            UnselectAll();
        else
            Unselect();
    }
    wxTreeListItem* last = wxTreeListItem::FromId(lastId);
    // A range replaces the whole selection even with Ctrl held: anchor row 3 and clicked row 7
    // leave only rows 3 to 7 selected.
    if (last && last != item) {
        if (!unselectOthers)
            UnselectAll();
        if (m_dirty)
            CalculatePositions();
        SelectRange(last, item);
    } else {
        // The row's state flips. After others were cleared this always selects it; with others
        // kept, as with Ctrl, a selected row becomes unselected.
        item->SetHilight(!item->IsSelected());
        RefreshLine(item);
        if (unselectOthers)
            m_selectItem = item->IsSelected() ? item : nullptr;
    }

    // The same event object goes out again as CHANGED; its answer is ignored.
    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendTreeEvent(event);
}

void wxTreeListMainWindow::SelectAll()
{
    // Works only in multi-selection mode and with a root; the CHANGING event names the root as its
    // item.
    if (!(m_treeFlags & TR_MULTIPLE) || !m_rootItem)
        return;
    wxTreeEvent event = MakeEvent(wxEVT_TREE_SEL_CHANGING, m_rootItem.get());
    event.SetOldItem(wxTreeItemId(m_curItem));
    if (!SendTreeEvent(event))
        return;
    auto& children = m_rootItem->GetChildren();
    if (!children.empty()) {
        if (m_dirty)
            CalculatePositions();
        // The range runs in display order from the root's first child to its last child; rows
        // selected before are not cleared.
        SelectRange(children.front().get(), children.back().get());
    }
    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendTreeEvent(event);
}

void wxTreeListMainWindow::SetDragItem(const wxTreeItemId& itemId)
{
    wxTreeListItem* previous = m_dragItem;
    // An invalid id clears the drag row; both the old and the new row are repainted.
    m_dragItem = wxTreeListItem::FromId(itemId);
    RefreshLine(previous);
    RefreshLine(m_dragItem);
}

// ---- expansion ----

void wxTreeListMainWindow::Expand(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // A row that is already expanded, or has no plus, is left alone and no event is sent.
    if (!item || item->IsExpanded() || !item->HasPlus())
        return;
    wxTreeEvent event = MakeEvent(wxEVT_TREE_ITEM_EXPANDING, item);
    if (!SendTreeEvent(event))
        return;
    // The layout is only marked dirty; OnIdle recomputes positions and repaints.
    item->Expand();
    m_dirty = true;
    event.SetEventType(wxEVT_TREE_ITEM_EXPANDED);
    SendTreeEvent(event);
}

void wxTreeListMainWindow::Collapse(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // A collapsed row, or one without a plus, is left alone and no event is sent.
    if (!item || !item->IsExpanded() || !item->HasPlus())
        return;
    wxTreeEvent event = MakeEvent(wxEVT_TREE_ITEM_COLLAPSING, item);
    if (!SendTreeEvent(event))
        return;
    // Positions are recomputed later in OnIdle.
    item->Collapse();
    m_dirty = true;
    event.SetEventType(wxEVT_TREE_ITEM_COLLAPSED);
    SendTreeEvent(event);
}

void wxTreeListMainWindow::Toggle(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return;
    if (item->IsExpanded())
        Collapse(itemId);
    else
        Expand(itemId);
}

void wxTreeListMainWindow::ExpandAll(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return;
    // A vetoed or impossible expansion stops the descent into that subtree; otherwise every child
    // is expanded depth-first.
    Expand(itemId);
    if (!item->IsExpanded())
        return;
    for (auto& child : item->GetChildren())
        ExpandAll(child->GetId());
}

// ---- keyboard ----

void wxTreeListMainWindow::MoveCurrent(wxTreeListItem* newItem, bool controlDown, bool shiftDown,
                                       bool cmdDown)
{
    // With Ctrl the current row moves without touching the selection; Shift selects a range from
    // the anchor, and in multi-selection mode Cmd keeps other rows selected.
    if (!controlDown) {
        const bool unselectOthers =
            !((m_treeFlags & TR_MULTIPLE) && (shiftDown || cmdDown));
        SelectItem(newItem->GetId(), wxTreeItemId(m_shiftItem), unselectOthers);
    }
    EnsureVisible(newItem->GetId());
    wxTreeListItem* previous = m_curItem;
    m_curItem = newItem;
    // The previous row is repainted to drop its current-row outline; EnsureVisible has already
    // repainted the new one.
    RefreshLine(previous);
}

void wxTreeListMainWindow::IncrementalSearch(int unicodeKey, wxTreeListItem*& newItem)
{
    // After a pause longer than the search window the string starts over; each key restarts the
    // window.
    if (!m_findTimer.IsRunning())
        m_findStr.clear();
    m_findStr.Append(static_cast<wxUniChar>(unicodeKey));
    m_findTimer.StartOnce(kSearchWindowMs);
    const int flags = TL_FIND_EXPANDED | TL_FIND_PARTIAL | TL_FIND_NOCASE;
    // The search starts after the current row, among expanded rows, by case-insensitive prefix of
    // the main column's text.
    wxTreeItemId found = FindItem(wxTreeItemId(m_curItem), m_findStr, flags);
    // On a miss trailing characters are dropped until something matches or one character is left:
    // typing x after "ab" with no "abx" row searches "ab" again, keeps "ab" as the string and
    // moves to the next row starting with it.
    while (!found.IsOk() && m_findStr.length() > 1) {
        m_findStr.RemoveLast();
        found = FindItem(wxTreeItemId(m_curItem), m_findStr, flags);
    }
    if (found.IsOk())
        newItem = wxTreeListItem::FromId(found);
}

void wxTreeListMainWindow::OnChar(wxKeyEvent& event)
{
    wxTreeEvent keyEvent = MakeEvent(wxEVT_TREE_KEY_DOWN, nullptr);
    keyEvent.SetKeyEvent(event);
    // A handler that processes the key event takes the key completely: no navigation happens.
    if (m_owner->GetEventHandler()->ProcessEvent(keyEvent))
        return;

    bool justSet = false;
    if (!m_curItem) {
        // With no current row the first row becomes current; justSet makes Down select that row
        // instead of skipping past it.
        m_curItem = FirstRow();
        if (!m_curItem)
            return;
        justSet = true;
    }
    const bool multiple = (m_treeFlags & TR_MULTIPLE) != 0;
    // The range anchor follows the same rule as Shift clicks.
    if (multiple && event.ShiftDown()) {
        if (!m_shiftItem)
            m_shiftItem = m_curItem;
    } else {
        m_shiftItem = nullptr;
    }

    const bool hiddenRoot = (m_treeFlags & TR_HIDE_ROOT) != 0;
    wxTreeListItem* r = m_curItem;
    wxTreeListItem* parent = r->GetItemParent();
    wxTreeListItem* newItem = nullptr;
    // Backspace and Left on a collapsed row: up to the parent; under a
    // hidden root, to the previous sibling.
    auto toParent = [&]() -> wxTreeListItem* {
        // Under a hidden root the previous sibling may not exist, and then the key does nothing.
        if (!parent)
            return nullptr;
        if (parent == m_rootItem.get() && hiddenRoot)
            return wxTreeListItem::FromId(GetPrevSibling(r->GetId()));
        return parent;
    };

    const int code = event.GetKeyCode();
    switch (code) {
    case '*':
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
        // '*' collapses an expanded row, or otherwise expands the row and all its descendants.
        if (r->HasPlus()) {
            if (r->IsExpanded())
                Collapse(r->GetId());
            else
                ExpandAll(r->GetId());
        }
        break;
    case '+':
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        if (r->HasPlus() && !r->IsExpanded())
            Expand(r->GetId());
        break;
    case '-':
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        if (r->HasPlus() && r->IsExpanded())
            Collapse(r->GetId());
        break;
    case WXK_BACK:
        newItem = toParent();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        wxTreeEvent activate = MakeEvent(wxEVT_TREE_ITEM_ACTIVATED, r);
        // The activation's answer is ignored, unlike a double click, which toggles expansion when
        // no handler processes it.
        SendTreeEvent(activate);
        break;
    }
    case WXK_SPACE:
        // Space toggles the current row's selection; other rows stay selected only in
        // multi-selection mode.
        SelectItem(r->GetId(), wxTreeItemId(), false);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        // End goes to the root's last child, not to the lowest row shown beneath it.
        if (m_rootItem && m_rootItem->HasChildren())
            newItem = m_rootItem->GetChildren().back().get();
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        newItem = FirstRow();
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (r->IsExpanded() && r->HasPlus())
            Collapse(r->GetId());
        else
            newItem = toParent();
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP: {
        wxTreeListItem* prev = wxTreeListItem::FromId(GetPrevSibling(r->GetId()));
        if (prev) {
            // Up goes to the deepest last row shown under the previous sibling, or else to the
            // parent, unless that parent is the hidden root.
            while (prev->IsExpanded() && prev->HasChildren())
                prev = prev->GetChildren().back().get();
            newItem = prev;
        } else if (parent && !(parent == m_rootItem.get() && hiddenRoot)) {
            newItem = parent;
        }
        break;
    }
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // Right expands a collapsed row; on an expanded row it moves to the first child.
        if (r->HasPlus() && !r->IsExpanded())
            Expand(r->GetId());
        else if (r->IsExpanded() && r->HasChildren())
            newItem = r->GetChildren().front().get();
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (justSet)
            newItem = r;
        else if (r->IsExpanded() && r->HasChildren())
            newItem = r->GetChildren().front().get();
        else
            newItem = wxTreeListItem::FromId(GetNextExpanded(r->GetId()));
        break;
    default: {
        // Only real characters search; special keys (PageUp and the like)
        // carry no character and are left to other handlers. A character
        // held with Alt, Ctrl or Meta is a menu's key or a shortcut: it goes
        // on to the menus without moving the current row first.
        const wxChar ch = event.GetUnicodeKey();
        const bool shortcut = event.AltDown() || event.ControlDown() || event.RawControlDown() ||
                              event.MetaDown();
        // Characters below 32 and Delete are excluded; the event is still skipped after a search
        // so other handlers see the key.
        if (!shortcut && ch != WXK_NONE && ch >= 32 && ch != WXK_DELETE)
            IncrementalSearch(ch, newItem);
        event.Skip();
        break;
    }
    }

    if (newItem)
        MoveCurrent(newItem, event.ControlDown(), event.ShiftDown(), event.CmdDown());
}

// ---- search ----

wxTreeItemId wxTreeListMainWindow::FindItem(const wxTreeItemId& startId, const wxString& text,
                                            int flags) const
{
    // The flags choose the stepping, in this order of precedence: siblings, then visible rows,
    // then expanded rows, then every row.
    auto step = [this, flags](const wxTreeItemId& id) {
        if (flags & TL_FIND_SIBLING)
            return GetNextSibling(id);
        if (flags & TL_FIND_VISIBLE)
            return GetNextVisible(id, false);
        if (flags & TL_FIND_EXPANDED)
            return GetNextExpanded(id);
        return GetNext(id);
    };
    auto matches = [&](const wxTreeListItem* item) {
        wxString itemText = RowText(item, m_main_column);
        // A partial search cuts the row text to the search length: "Apple" becomes "Ap" and
        // matches "ap" when case is ignored.
        if (flags & TL_FIND_PARTIAL)
            itemText = itemText.Left(text.length());
        return (flags & TL_FIND_NOCASE) ? itemText.CmpNoCase(text) == 0 : itemText == text;
    };

    wxTreeListItem* start = wxTreeListItem::FromId(startId);
    wxTreeListItem* first = FirstRow();
    // The search begins after the start row; with no start row it begins at the first row and
    // never wraps.
    wxTreeItemId id = start ? step(startId) : wxTreeItemId();
    // The search wraps to the first row once; a second wrap means the start
    // row cannot be reached by stepping, and every row has been seen.
    bool wrapped = false;
    if (!id.IsOk()) {
        id = wxTreeItemId(first);
        wrapped = start != nullptr;
    }
    while (id.IsOk()) {
        wxTreeListItem* item = wxTreeListItem::FromId(id);
        // Coming back to the start row means no other row matches; the start row itself is never
        // reported.
        if (item == start)
            return wxTreeItemId();
        if (matches(item))
            return id;
        id = step(id);
        if (!id.IsOk()) {
            // Without a start row the end of the rows ends the search; with one, the search wraps
            // to the first row once.
            if (!start || wrapped)
                return wxTreeItemId();
            wrapped = true;
            id = wxTreeItemId(first);
        }
    }
    return wxTreeItemId();
}

} // namespace mvx
