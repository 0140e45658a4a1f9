// The row area's tree: creation, rows, their data and attributes, traversal,
// deletion and sorting. Layout and painting are in
// wxTreeListMainWindowLayout.cpp, input in wxTreeListMainWindowInput.cpp.
#include "ui/wxTreeListMainWindow.h"

#include <algorithm>
#include <wx/settings.h>

#include "ui/wxTreeListCtrl.h"

namespace mvx {

namespace {
// The row area being sorted; a sort started from inside another sort's
// comparison does nothing.
wxTreeListMainWindow* s_treeBeingSorted = nullptr;
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxTreeListMainWindow, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(wxTreeListMainWindow, wxScrolledWindow)
    EVT_PAINT(wxTreeListMainWindow::OnPaint)
    EVT_MOUSE_EVENTS(wxTreeListMainWindow::OnMouse)
    EVT_CHAR(wxTreeListMainWindow::OnChar)
    EVT_SET_FOCUS(wxTreeListMainWindow::OnSetFocus)
    EVT_KILL_FOCUS(wxTreeListMainWindow::OnKillFocus)
    EVT_IDLE(wxTreeListMainWindow::OnIdle)
    EVT_MOUSE_CAPTURE_LOST(wxTreeListMainWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

wxTreeListMainWindow::wxTreeListMainWindow() : m_renameTimer(this) {}

wxTreeListMainWindow::wxTreeListMainWindow(wxTreeListCtrl* parent, wxWindowID id,
                                           const wxPoint& pos, const wxSize& size, long style,
                                           const wxValidator& validator, const wxString& name)
    : m_renameTimer(this)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool wxTreeListMainWindow::Create(wxTreeListCtrl* parent, wxWindowID id, const wxPoint& pos,
                                  const wxSize& size, long style, const wxValidator& validator,
                                  const wxString& name)
{
    // The tree flags keep the style without the border bits; the window is created with both
    // scrollbars and wxWANTS_CHARS, so arrow and Tab keys reach OnChar, and with buttons and root
    // lines taken out of its style.
    m_owner = parent;
    m_treeFlags = style & ~kTreeListBorderBits;
    long winStyle = (style & ~(TR_HAS_BUTTONS | TR_LINES_AT_ROOT)) | TR_NO_LINES;
    winStyle |= wxHSCROLL | wxVSCROLL | wxWANTS_CHARS;
    if (!wxScrolledWindow::Create(parent, id, pos, size, winStyle, name))
        return false;
    SetValidator(validator);
    // The system does not erase the background before painting.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    m_normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The bold font is derived from the normal one, so bold rows keep the same face and size.
    m_boldFont = m_normalFont.Bold();
    wxScrolledWindow::SetFont(m_normalFont);
    m_dottedPen = wxPen(wxColour(wxT("grey")), 0, wxPENSTYLE_SOLID);
    m_hilightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_hilightUnfocusedBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    wxScrolledWindow::SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    m_main_column = 0;
    // The drag and find timers get this window as owner here; the rename timer got it in the
    // constructor's initialiser list.
    m_dragTimer.SetOwner(this);
    m_findTimer.SetOwner(this);
    CalculateLineHeight();
    return true;
}

// Timers are stopped and capture released before the rows go, so no timer or mouse event reaches a
// half-destroyed tree; DeleteRoot then sends a delete event for every row.
wxTreeListMainWindow::~wxTreeListMainWindow()
{
    m_dragTimer.Stop();
    m_findTimer.Stop();
    m_renameTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    DeleteRoot();
}

// ---- columns ----

int wxTreeListMainWindow::ColumnCount() const
{
    // With no header there are no columns, and callers see 0.
    return m_header ? m_header->GetColumnCount() : 0;
}

int wxTreeListMainWindow::TotalWidth() const
{
    return m_header ? m_header->GetWidth() : 0;
}

// The main column's left edge is the sum of the widths of the shown columns before it; e.g. widths
// 100, 50 (hidden) and 80 with main column 2 give 100.
int wxTreeListMainWindow::ColumnStart() const
{
    int x = 0;
    for (int i = 0; i < m_main_column && i < ColumnCount(); ++i)
        if (m_header->IsColumnShown(i))
            x += m_header->GetColumnWidth(i);
    return x;
}

void wxTreeListMainWindow::SetMainColumn(int column)
{
    // Out-of-range columns are ignored. The new generation makes IsMeasured false for every row,
    // so the next layout measures all of them against the new main column.
    if (column >= 0 && column < ColumnCount()) {
        m_main_column = column;
        ++m_measureGeneration;
        m_dirty = true;
    }
}

// ---- rows ----

wxTreeListItem* wxTreeListMainWindow::FirstRow() const
{
    if (!m_rootItem)
        return nullptr;
    // A visible root is itself the first row; a hidden root's first child takes its place, and a
    // hidden root without children gives null.
    if (!(m_treeFlags & TR_HIDE_ROOT))
        return m_rootItem.get();
    const auto& children = m_rootItem->GetChildren();
    return children.empty() ? nullptr : children.front().get();
}

void wxTreeListMainWindow::AdoptData(wxTreeListItem* row, wxTreeItemData* data)
{
    // Giving a row the object it already holds does nothing; otherwise the old object's map entry
    // is dropped and the old object is deleted.
    if (row->GetData() == data)
        return;
    ForgetData(row);
    row->SetData(nullptr);  // deletes what the row held
    if (!data)
        return;
    // m_dataOwners maps each data object to the row that owns it, so one object is owned by one
    // row at a time.
    auto it = m_dataOwners.find(data);
    if (it != m_dataOwners.end()) {
        // The object moves: its former row lets go so it is deleted once.
        it->second->ReleaseData();
        it->second = row;
    } else {
        m_dataOwners.emplace(data, row);
    }
    row->SetData(data);
    // The object learns its row's id; DetachItemData clears it again.
    data->SetId(row->GetId());
}

void wxTreeListMainWindow::ForgetData(wxTreeListItem* row)
{
    if (row->GetData())
        m_dataOwners.erase(row->GetData());
}

wxTreeItemId wxTreeListMainWindow::AddRoot(const wxString& text, int image, int selImage,
                                           wxTreeItemData* data)
{
    const int columns = ColumnCount();
    // Gives an invalid id when a root already exists or there are no columns to hold its text.
    if (m_rootItem || columns == 0)
        return wxTreeItemId();
    m_dirty = true;
    wxArrayString texts;
    // One empty text per column, with the given text at the main column.
    texts.Add(wxEmptyString, columns);
    texts[m_main_column] = text;
    m_rootItem = std::make_unique<wxTreeListItem>(this, nullptr, texts, image, selImage);
    AdoptData(m_rootItem.get(), data);
    // A hidden root is expanded and marked as having children, so its children show as the top
    // rows; FirstRow is still null here because the new root has no children yet.
    if (m_treeFlags & TR_HIDE_ROOT) {
        m_rootItem->SetHasPlus(true);
        m_rootItem->Expand();
        m_curItem = FirstRow();
    }
    return m_rootItem->GetId();
}

wxTreeItemId wxTreeListMainWindow::DoInsertItem(wxTreeListItem* parent, size_t index,
                                                const wxString& text, int image, int selImage,
                                                wxTreeItemData* data)
{
    // A null parent, as from an invalid id, gives an invalid id and changes nothing.
    if (!parent)
        return wxTreeItemId();
    m_dirty = true;
    const int columns = ColumnCount();
    wxArrayString texts;
    texts.Add(wxEmptyString, columns);
    // With no columns the texts stay empty and the main text is dropped.
    if (m_main_column < columns)
        texts[m_main_column] = text;
    auto row = std::make_unique<wxTreeListItem>(this, parent, texts, image, selImage);
    wxTreeListItem* raw = row.get();
    auto& children = parent->GetChildren();
    // The index is clamped, so an index of 10 with three children appends at position 3.
    children.insert(children.begin() + std::min(index, children.size()), std::move(row));
    // Data is adopted only once the row is in the tree.
    AdoptData(raw, data);
    return raw->GetId();
}

wxTreeItemId wxTreeListMainWindow::AppendItem(const wxTreeItemId& parent, const wxString& text,
                                              int image, int selImage, wxTreeItemData* data)
{
    wxTreeListItem* p = wxTreeListItem::FromId(parent);
    return DoInsertItem(p, p ? p->GetChildren().size() : 0, text, image, selImage, data);
}

wxTreeItemId wxTreeListMainWindow::PrependItem(const wxTreeItemId& parent, const wxString& text,
                                               int image, int selImage, wxTreeItemData* data)
{
    return DoInsertItem(wxTreeListItem::FromId(parent), 0, text, image, selImage, data);
}

wxTreeItemId wxTreeListMainWindow::InsertItem(const wxTreeItemId& parent,
                                              const wxTreeItemId& previous,
                                              const wxString& text, int image, int selImage,
                                              wxTreeItemData* data)
{
    wxTreeListItem* p = wxTreeListItem::FromId(parent);
    if (!p)
        return wxTreeItemId();
    // A previous row that is not a child of this parent gives -1.
    const int index = p->IndexOf(wxTreeListItem::FromId(previous));
    return DoInsertItem(p, index + 1, text, image, selImage, data);  // -1 gives the front
}

wxTreeItemId wxTreeListMainWindow::InsertItem(const wxTreeItemId& parent, size_t index,
                                              const wxString& text, int image, int selImage,
                                              wxTreeItemData* data)
{
    // An index past the end appends.
    return DoInsertItem(wxTreeListItem::FromId(parent), index, text, image, selImage, data);
}

void wxTreeListMainWindow::SendDeleteEvent(wxTreeListItem* row)
{
    wxTreeEvent event = MakeEvent(wxEVT_TREE_DELETE_ITEM, row);
    SendTreeEvent(event);
}

void wxTreeListMainWindow::DestroyChildren(wxTreeListItem* row)
{
    // Each child's event comes before those of its own children. The rows
    // leave the tree first, so a handler that deletes rows cannot pull them
    // from under this loop.
    wxArrayTreeListItems children = std::move(row->GetChildren());
    // Cleared explicitly, so the parent's vector is empty whatever state the move left it in.
    row->GetChildren().clear();
    // Each row in the moved vector is freed when this function returns, after the recursive call
    // has freed its own children; every pointer that names it is cleared first, so none outlives
    // it.
    for (auto& child : children) {
        SendDeleteEvent(child.get());
        if (m_selectItem == child.get())
            m_selectItem = nullptr;
        if (m_curItem == child.get())
            m_curItem = nullptr;
        if (m_dragItem == child.get())
            m_dragItem = nullptr;
        if (m_editItem == child.get())
            m_editItem = nullptr;
        DestroyChildren(child.get());
        // The data's map entry is dropped; the data object itself is deleted along with its row.
        ForgetData(child.get());
    }
}

void wxTreeListMainWindow::Delete(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // The root is not removed here; DeleteRoot does that. Invalid ids do nothing.
    if (!item || item == m_rootItem.get())
        return;
    m_dirty = true;
    wxTreeListItem* parent = item->GetItemParent();
    const int index = parent->IndexOf(item);
    if (index < 0)
        return;  // already on its way out (deleted from a delete handler)
    // A shift anchor inside the doomed subtree moves up to the parent, or is cleared when the
    // parent is the hidden root, which is not shown as a row.
    if (m_shiftItem && m_shiftItem->IsDescendantOf(item))
        m_shiftItem = IsHiddenRoot(parent) ? nullptr : parent;
    // Pointers into the subtree are cleared before the delete event is sent.
    if (m_curItem && m_curItem->IsDescendantOf(item))
        m_curItem = nullptr;
    if (m_dragItem && m_dragItem->IsDescendantOf(item))
        m_dragItem = nullptr;
    if (m_editItem && m_editItem->IsDescendantOf(item))
        m_editItem = nullptr;
    // Take the row out of the tree first, then report and destroy it.
    auto& siblings = parent->GetChildren();
    // `owned` keeps the row alive until this function returns, so the delete event,
    // DestroyChildren and ForgetData below can still use it after it has left its parent.
    std::unique_ptr<wxTreeListItem> owned = std::move(siblings[index]);
    siblings.erase(siblings.begin() + index);
    SendDeleteEvent(item);
    // Only this row is checked against the selection here; its descendants are checked inside
    // DestroyChildren.
    if (m_selectItem == item)
        m_selectItem = nullptr;
    DestroyChildren(item);
    ForgetData(item);
}

bool wxTreeListMainWindow::IsHiddenRoot(const wxTreeListItem* item) const
{
    return item && item == m_rootItem.get() && (m_treeFlags & TR_HIDE_ROOT);
}

void wxTreeListMainWindow::DeleteChildren(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return;
    m_dirty = true;
    // A shift anchor below the row moves to the row itself, which stays, unless that row is the
    // hidden root.
    if (m_shiftItem && m_shiftItem != item && m_shiftItem->IsDescendantOf(item))
        m_shiftItem = IsHiddenRoot(item) ? nullptr : item;
    DestroyChildren(item);
}

void wxTreeListMainWindow::DeleteRoot()
{
    if (!m_rootItem)
        return;
    m_dirty = true;
    // The root's event comes first, then every pointer is cleared, and then the children are
    // reported and destroyed.
    SendDeleteEvent(m_rootItem.get());
    m_curItem = nullptr;
    m_shiftItem = nullptr;
    m_selectItem = nullptr;
    m_dragItem = nullptr;
    m_editItem = nullptr;
    DestroyChildren(m_rootItem.get());
    ForgetData(m_rootItem.get());
    // Resetting frees the root, and with it the root's data.
    m_rootItem.reset();
}

void wxTreeListMainWindow::CollapseAndReset(const wxTreeItemId& item)
{
    // An invalid id does nothing; a valid row is collapsed first and then emptied.
    if (!item.IsOk())
        return;
    Collapse(item);
    DeleteChildren(item);
}

// ---- row content ----

wxString wxTreeListMainWindow::RowText(const wxTreeListItem* item, int column) const
{
    // In virtual mode the texts come from the owning control, which is asked with the row's data;
    // stored texts are ignored.
    if (m_treeFlags & TR_VIRTUAL)
        return m_owner->OnGetItemText(item->GetData(), column);
    return item->GetText(column);
}

wxString wxTreeListMainWindow::GetItemText(const wxTreeItemId& item) const
{
    return GetItemText(item, m_main_column);
}

wxString wxTreeListMainWindow::GetItemText(const wxTreeItemId& itemId, int column) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? RowText(item, column) : wxString();
}

void wxTreeListMainWindow::SetItemText(const wxTreeItemId& item, const wxString& text)
{
    SetItemText(item, m_main_column, text);
}

void wxTreeListMainWindow::SetItemText(const wxTreeItemId& itemId, int column,
                                       const wxString& text)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item || column < 0 || column >= ColumnCount())
        return;
    // SetText pads the row's texts out to the column count.
    item->SetText(column, text, ColumnCount());
    // Only the main column's text sizes the row, and a pending layout
    // measures every row anyway.
    if (!m_dirty && column == m_main_column)
        CalculateSize(item);
    RefreshLine(item);
}

int wxTreeListMainWindow::GetItemImage(const wxTreeItemId& itemId, int column,
                                       wxTreeItemIcon which) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return -1;
    // The main column has a picture for each state; every other column has a single picture.
    if (column == m_main_column)
        return item->GetImage(which);
    return item->GetColumnImage(column);
}

void wxTreeListMainWindow::SetItemImage(const wxTreeItemId& itemId, int column, int image,
                                        wxTreeItemIcon which)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item || column < 0 || column >= ColumnCount())
        return;
    if (column == m_main_column)
        item->SetImage(image, which);
    else
        item->SetColumnImage(column, image, ColumnCount());
    // Any picture change measures the row again at once, unless a layout is already pending.
    if (!m_dirty)
        CalculateSize(item);
    RefreshLine(item);
}

wxTreeItemData* wxTreeListMainWindow::GetItemData(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? item->GetData() : nullptr;
}

void wxTreeListMainWindow::SetItemData(const wxTreeItemId& itemId, wxTreeItemData* data)
{
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId))
        AdoptData(item, data);
}

wxTreeItemData* wxTreeListMainWindow::DetachItemData(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return nullptr;
    ForgetData(item);
    // Releasing hands the object to the caller without deleting it, and its id is reset so it no
    // longer names this row.
    wxTreeItemData* data = item->ReleaseData();
    if (data)
        data->SetId(wxTreeItemId());
    return data;
}

bool wxTreeListMainWindow::GetItemBold(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item && item->IsBold();
}

void wxTreeListMainWindow::SetItemBold(const wxTreeItemId& itemId, bool bold)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // Nothing happens when the weight is already right; SetBold also marks the row to be measured
    // again.
    if (item && item->IsBold() != bold) {
        item->SetBold(bold);
        RefreshLine(item);
    }
}

wxTreeItemAttr* wxTreeListMainWindow::AttrOf(const wxTreeItemId& itemId) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // This goes through Attr(), so even a read creates the attributes when missing and marks the
    // row to be measured again.
    return item ? &item->Attr() : nullptr;
}

void wxTreeListMainWindow::ChangeAttr(const wxTreeItemId& itemId,
                                      const std::function<void(wxTreeItemAttr&)>& change)
{
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId)) {
        // The change is applied to attributes created on demand, and then the row repaints.
        change(item->Attr());
        RefreshLine(item);
    }
}

wxColour wxTreeListMainWindow::GetItemTextColour(const wxTreeItemId& itemId) const
{
    const wxTreeItemAttr* attr = AttrOf(itemId);
    // Gives wxNullColour for an invalid id; otherwise whatever the attributes hold.
    return attr ? attr->GetTextColour() : wxNullColour;
}

void wxTreeListMainWindow::SetItemTextColour(const wxTreeItemId& itemId, const wxColour& colour)
{
    ChangeAttr(itemId, [&](wxTreeItemAttr& attr) { attr.SetTextColour(colour); });
}

wxColour wxTreeListMainWindow::GetItemBackgroundColour(const wxTreeItemId& itemId) const
{
    const wxTreeItemAttr* attr = AttrOf(itemId);
    return attr ? attr->GetBackgroundColour() : wxNullColour;
}

void wxTreeListMainWindow::SetItemBackgroundColour(const wxTreeItemId& itemId,
                                                   const wxColour& colour)
{
    ChangeAttr(itemId, [&](wxTreeItemAttr& attr) { attr.SetBackgroundColour(colour); });
}

wxFont wxTreeListMainWindow::GetItemFont(const wxTreeItemId& itemId) const
{
    const wxTreeItemAttr* attr = AttrOf(itemId);
    return attr ? attr->GetFont() : wxNullFont;
}

void wxTreeListMainWindow::SetItemFont(const wxTreeItemId& itemId, const wxFont& font)
{
    ChangeAttr(itemId, [&](wxTreeItemAttr& attr) { attr.SetFont(font); });
}

void wxTreeListMainWindow::SetItemHasChildren(const wxTreeItemId& itemId, bool has)
{
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId)) {
        // The plus can be forced on for a row that has no children yet, and HasChildren reports it
        // too.
        item->SetHasPlus(has);
        RefreshLine(item);
    }
}

bool wxTreeListMainWindow::HasChildren(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item && item->HasPlus();
}

// ---- the system's additions ----

bool wxTreeListMainWindow::IsChecked(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // Any non-zero check state counts as checked.
    return item && item->GetCheckState() != 0;
}

void wxTreeListMainWindow::SetCheck(const wxTreeItemId& itemId, bool checked)
{
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId)) {
        // Pictures 0 and 1 of the normal list are the unchecked and checked boxes.
        item->SetCheckState(checked ? 1 : 0);
        // This overwrites the row's normal picture.
        item->SetImage(checked ? 1 : 0, wxTreeItemIcon_Normal);
    }
}

void wxTreeListMainWindow::CheckAll(bool checked)
{
    // The walk starts after the root, so the root's own state is left alone; rows under collapsed
    // rows are reached too, since GetNext ignores expansion.
    for (wxTreeItemId id = GetNext(GetRootItem()); id.IsOk(); id = GetNext(id))
        SetCheck(id, checked);
}

void wxTreeListMainWindow::SetImageFlag(const wxTreeItemId& itemId, int flag)
{
    // The row keeps -1 or kTrimmedMark; any other flag becomes kTrimmedMark.
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId))
        item->SetImageFlag(flag);
}

int wxTreeListMainWindow::GetImageFlag(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? item->GetImageFlag() : -1;
}

void wxTreeListMainWindow::TagTopRoot(const wxTreeItemId& itemId)
{
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId))
        item->TagTopRoot();
}

void wxTreeListMainWindow::SetItemHeight(const wxTreeItemId& itemId, const int& height)
{
    // The height is only stored; no measuring or repaint is requested.
    if (wxTreeListItem* item = wxTreeListItem::FromId(itemId))
        item->SetHeight(height);
}

int wxTreeListMainWindow::GetItemHeight(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? item->GetHeight() : -1;
}

bool wxTreeListMainWindow::IsExpanded(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item && item->IsExpanded();
}

bool wxTreeListMainWindow::IsSelected(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item && item->IsSelected();
}

// ---- traversal ----

wxTreeItemId wxTreeListMainWindow::GetItemParent(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? wxTreeItemId(item->GetItemParent()) : wxTreeItemId();
}

namespace {
wxTreeItemId ChildAt(const wxTreeListItem* item, long index)
{
    // An out-of-range index gives an invalid id, which ends the cookie loops.
    const auto& children = item->GetChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size())
        return wxTreeItemId();
    return wxTreeItemId(children[index].get());
}
} // namespace

wxTreeItemId wxTreeListMainWindow::GetFirstChild(const wxTreeItemId& itemId, long& cookie) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    // The cookie holds the index of the last child returned and moves only when a child is found,
    // so a failed step can be repeated.
    cookie = 0;
    return ChildAt(item, 0);
}

wxTreeItemId wxTreeListMainWindow::GetNextChild(const wxTreeItemId& itemId, long& cookie) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    const wxTreeItemId next = ChildAt(item, cookie + 1);
    if (next.IsOk())
        ++cookie;
    return next;
}

wxTreeItemId wxTreeListMainWindow::GetPrevChild(const wxTreeItemId& itemId, long& cookie) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    const wxTreeItemId prev = ChildAt(item, cookie - 1);
    if (prev.IsOk())
        --cookie;
    return prev;
}

wxTreeItemId wxTreeListMainWindow::GetLastChild(const wxTreeItemId& itemId, long& cookie) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    // With no children the cookie becomes -1 and the id is invalid.
    cookie = static_cast<long>(item->GetChildren().size()) - 1;
    return ChildAt(item, cookie);
}

wxTreeItemId wxTreeListMainWindow::GetNextSibling(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // The root has no siblings.
    if (!item || !item->GetItemParent())
        return wxTreeItemId();
    const wxTreeListItem* parent = item->GetItemParent();
    return ChildAt(parent, parent->IndexOf(item) + 1);
}

wxTreeItemId wxTreeListMainWindow::GetPrevSibling(const wxTreeItemId& itemId) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item || !item->GetItemParent())
        return wxTreeItemId();
    const wxTreeListItem* parent = item->GetItemParent();
    return ChildAt(parent, parent->IndexOf(item) - 1);
}

namespace {
// The sibling `step` rows away (+1 next, -1 previous) of the row or of its
// nearest ancestor that has one.
wxTreeItemId SiblingOutward(wxTreeListItem* item, int step)
{
    // The loop stops at the root, which has no parent, so the walk never leaves the tree.
    for (wxTreeListItem* p = item; p && p->GetItemParent(); p = p->GetItemParent()) {
        const wxTreeListItem* parent = p->GetItemParent();
        const wxTreeItemId sibling = ChildAt(parent, parent->IndexOf(p) + step);
        if (sibling.IsOk())
            return sibling;
    }
    return wxTreeItemId();
}
} // namespace

wxTreeItemId wxTreeListMainWindow::GetNext(const wxTreeItemId& itemId) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    // Children come before siblings: with A holding B and C and followed by D, GetNext gives B
    // after A, C after B and D after C.
    if (item->HasChildren())
        return wxTreeItemId(item->GetChildren().front().get());
    return SiblingOutward(item, +1);
}

wxTreeItemId wxTreeListMainWindow::GetPrev(const wxTreeItemId& itemId) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    // With children it steps to the last child; otherwise it steps to the previous sibling of the
    // row or of its nearest ancestor that has one.
    if (item->HasChildren())
        return wxTreeItemId(item->GetChildren().back().get());
    return SiblingOutward(item, -1);
}

wxTreeItemId wxTreeListMainWindow::GetNextExpanded(const wxTreeItemId& itemId) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    // Like GetNext, but the children of a collapsed row are skipped.
    if (item->HasChildren() && item->IsExpanded())
        return wxTreeItemId(item->GetChildren().front().get());
    return SiblingOutward(item, +1);
}

wxTreeItemId wxTreeListMainWindow::GetPrevExpanded(const wxTreeItemId& itemId) const
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    if (!item)
        return wxTreeItemId();
    if (item->HasChildren() && item->IsExpanded())
        return wxTreeItemId(item->GetChildren().back().get());
    return SiblingOutward(item, -1);
}

wxTreeItemId wxTreeListMainWindow::GetNextVisible(const wxTreeItemId& item, bool fullRow) const
{
    // Steps through expanded rows until IsVisible accepts one or the rows run out; the start row
    // itself is never returned.
    wxTreeItemId id = GetNextExpanded(item);
    while (id.IsOk() && !IsVisible(id, fullRow))
        id = GetNextExpanded(id);
    return id;
}

wxTreeItemId wxTreeListMainWindow::GetPrevVisible(const wxTreeItemId& item, bool fullRow) const
{
    // Steps with GetPrev, which does not skip collapsed rows, until IsVisible accepts one.
    wxTreeItemId id = GetPrev(item);
    while (id.IsOk() && !IsVisible(id, fullRow))
        id = GetPrev(id);
    return id;
}

wxTreeItemId wxTreeListMainWindow::GetFirstVisibleItem(bool fullRow) const
{
    // The search starts after the root, so the root itself is never the answer, even when it is
    // shown.
    return GetNextVisible(GetRootItem(), fullRow);
}

size_t wxTreeListMainWindow::GetChildrenCount(const wxTreeItemId& itemId, bool recursively) const
{
    const wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    return item ? item->GetChildrenCount(recursively) : 0;
}

size_t wxTreeListMainWindow::GetCount() const
{
    // Every row below the root is counted; the root itself is not.
    return m_rootItem ? m_rootItem->GetChildrenCount(true) : 0;
}

void wxTreeListMainWindow::FillSelections(wxTreeListItem* item, wxArrayTreeItemIds& array) const
{
    // Pre-order: a row is listed before its children.
    if (item->IsSelected())
        array.Add(item->GetId());
    for (auto& child : item->GetChildren())
        FillSelections(child.get(), array);
}

size_t wxTreeListMainWindow::GetSelections(wxArrayTreeItemIds& array) const
{
    // The array is emptied first, so it holds only this call's result.
    array.Empty();
    if (m_rootItem)
        FillSelections(m_rootItem.get(), array);
    return array.GetCount();
}

// ---- sorting ----

int wxTreeListMainWindow::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    return m_owner->OnCompareItems(a, b);
}

void wxTreeListMainWindow::SortChildren(const wxTreeItemId& itemId)
{
    wxTreeListItem* item = wxTreeListItem::FromId(itemId);
    // Does nothing for invalid ids, for fewer than two children, or while any sort is running,
    // which blocks sorts started from inside a comparison.
    if (!item || s_treeBeingSorted || item->GetChildren().size() < 2)
        return;
    m_dirty = true;
    s_treeBeingSorted = this;
    auto& children = item->GetChildren();
    // Stable and bounds-safe even when a comparison is not a strict order.
    std::stable_sort(children.begin(), children.end(),
              [this](const std::unique_ptr<wxTreeListItem>& a,
                     const std::unique_ptr<wxTreeListItem>& b) {
                  // A row goes first when the owner's comparison returns a negative value.
                  return OnCompareItems(a->GetId(), b->GetId()) < 0;
              });
    s_treeBeingSorted = nullptr;
}

} // namespace mvx
