// The row area of the tree-list control: holds the tree of rows, lays it out
// lazily at idle time, paints it (Mac-style stripes, highlights, pictures,
// the trimmed mark, buttons and lines) and turns mouse and keyboard input
// into selection, expansion, check changes, drags and tree events sent to
// the owning control with the control's id.
//
// Threads: everything runs on the GUI thread, including the three timers.
// Implementation: wxTreeListMainWindow.cpp (tree and rows),
// wxTreeListMainWindowLayout.cpp (layout, painting, geometry) and
// wxTreeListMainWindowInput.cpp (mouse, keys, selection, search).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include "ui/TreeListStyle.h"
#include "ui/wxTreeListItem.h"
#include "ui/wxTreeListRenameTimer.h"

namespace mvx {

class wxTreeListCtrl;
class wxTreeListHeaderWindow;

class wxTreeListMainWindow : public wxScrolledWindow {
public:
    wxTreeListMainWindow();
    wxTreeListMainWindow(wxTreeListCtrl* parent, wxWindowID id = -1,
                         const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = 0,
                         const wxValidator& validator = wxDefaultValidator,
                         const wxString& name = wxT("wxtreelistmainwindow"));
    ~wxTreeListMainWindow() override;

    bool Create(wxTreeListCtrl* parent, wxWindowID id = -1,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxT("wxtreelistmainwindow"));

    void SetHeaderWindow(wxTreeListHeaderWindow* header) { m_header = header; }

    // ---- style, metrics, appearance ----
    long GetFlag() const { return m_treeFlags; }
    void SetFlag(long flags) { m_treeFlags = flags; m_dirty = true; }
    void SetWindowStyle(long style);
    void EnableMacStyle(bool on) { m_macStyle = on; Refresh(); }
    bool IsMacStyle() const { return m_macStyle; }
    // Keeps room for the trimmed mark at the left edge of every row, so the
    // mark never covers the first cell's text.
    void ReserveMarkRoom(bool on) { m_markRoom = on; m_dirty = true; }
    bool IsMarkRoomReserved() const { return m_markRoom; }
    // Where the trimmed mark is drawn, from the row's left edge.
    static constexpr int kMarkLeft = 2;
    unsigned int GetIndent() const { return m_indent; }
    void SetIndent(unsigned int indent);
    unsigned int GetLineSpacing() const { return m_linespacing; }
    void SetLineSpacing(unsigned int spacing);
    int GetLineHeight() const { return m_lineHeight; }
    int GetLineHeight(wxTreeListItem* item) const;  // the height a row is painted with
    bool SetFont(const wxFont& font) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetFocus() override;

    // ---- image lists ----
    wxImageList* GetImageList() const { return m_imageListNormal; }
    wxImageList* GetStateImageList() const { return m_imageListState; }
    wxImageList* GetButtonsImageList() const { return m_imageListButtons; }
    void SetImageList(wxImageList* list);
    void SetStateImageList(wxImageList* list);
    void SetButtonsImageList(wxImageList* list);
    void AssignImageList(wxImageList* list);
    void AssignStateImageList(wxImageList* list);
    void AssignButtonsImageList(wxImageList* list);
    void SetOurImageList(wxImageList* list);

    // ---- columns ----
    int GetMainColumn() const { return m_main_column; }
    void SetMainColumn(int column);

    // ---- rows ----
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selImage = -1,
                         wxTreeItemData* data = nullptr);
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                            int selImage = -1, wxTreeItemData* data = nullptr);
    wxTreeItemId PrependItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                             int selImage = -1, wxTreeItemData* data = nullptr);
    wxTreeItemId InsertItem(const wxTreeItemId& parent, const wxTreeItemId& previous,
                            const wxString& text, int image = -1, int selImage = -1,
                            wxTreeItemData* data = nullptr);
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t index, const wxString& text,
                            int image = -1, int selImage = -1, wxTreeItemData* data = nullptr);
    void Delete(const wxTreeItemId& item);
    void DeleteChildren(const wxTreeItemId& item);
    void DeleteRoot();
    void CollapseAndReset(const wxTreeItemId& item);

    // ---- row content ----
    wxString GetItemText(const wxTreeItemId& item) const;
    wxString GetItemText(const wxTreeItemId& item, int column) const;
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text);
    void SetItemText(const wxTreeItemId& item, const wxString& text);
    int GetItemImage(const wxTreeItemId& item, int column,
                     wxTreeItemIcon which = wxTreeItemIcon_Normal) const;
    void SetItemImage(const wxTreeItemId& item, int column, int image,
                      wxTreeItemIcon which = wxTreeItemIcon_Normal);
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const;
    // The row takes the data; the data it held before is deleted. A data
    // object still held by another row moves here instead of being shared.
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data);
    // Hands the row's data to the caller, who then owns it.
    wxTreeItemData* DetachItemData(const wxTreeItemId& item);
    bool GetItemBold(const wxTreeItemId& item) const;
    void SetItemBold(const wxTreeItemId& item, bool bold = true);
    wxColour GetItemTextColour(const wxTreeItemId& item) const;
    void SetItemTextColour(const wxTreeItemId& item, const wxColour& colour);
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const;
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& colour);
    wxFont GetItemFont(const wxTreeItemId& item) const;
    void SetItemFont(const wxTreeItemId& item, const wxFont& font);
    void SetItemHasChildren(const wxTreeItemId& item, bool has = true);
    bool HasChildren(const wxTreeItemId& item) const;

    // ---- the system's additions ----
    bool IsChecked(const wxTreeItemId& item) const;
    void SetCheck(const wxTreeItemId& item, bool checked);
    void CheckAll(bool checked = true);
    void SetImageFlag(const wxTreeItemId& item, int flag);
    int GetImageFlag(const wxTreeItemId& item) const;
    void TagTopRoot(const wxTreeItemId& item);
    virtual void SetItemHeight(const wxTreeItemId& item, const int& height);
    int GetItemHeight(const wxTreeItemId& item) const;

    // ---- state queries and geometry ----
    bool IsExpanded(const wxTreeItemId& item) const;
    bool IsSelected(const wxTreeItemId& item) const;
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false) const;
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly = false) const;
    wxRect GetItemRect(const wxTreeItemId& item, int column);
    int GetItemWidth(int column, wxTreeListItem* item) const;
    int GetBestColumnWidth(int column, wxTreeItemId parent = wxTreeItemId()) const;
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column);
    int GetCurrentColumn() const { return m_curColumn; }

    // ---- traversal ----
    wxTreeItemId GetRootItem() const { return m_rootItem ? m_rootItem->GetId() : wxTreeItemId(); }
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, long& cookie) const;
    wxTreeItemId GetNextChild(const wxTreeItemId& item, long& cookie) const;
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, long& cookie) const;
    wxTreeItemId GetLastChild(const wxTreeItemId& item, long& cookie) const;
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetNext(const wxTreeItemId& item) const;
    wxTreeItemId GetPrev(const wxTreeItemId& item) const;
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstExpandedItem() const { return GetNextExpanded(GetRootItem()); }
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false) const;
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false) const;
    wxTreeItemId GetFirstVisibleItem(bool fullRow = false) const;
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const;
    size_t GetCount() const;
    size_t GetSelections(wxArrayTreeItemIds& array) const;
    wxTreeItemId GetSelection() const { return wxTreeItemId(m_selectItem); }
    wxTreeItemId GetCurrentItem() const { return wxTreeItemId(m_curItem); }
    wxTreeItemId GetAnchorItem() const { return wxTreeItemId(m_shiftItem); }

    // ---- expansion ----
    void Expand(const wxTreeItemId& item);
    void Collapse(const wxTreeItemId& item);
    void Toggle(const wxTreeItemId& item);
    void ExpandAll(const wxTreeItemId& item);
    void EnsureVisible(const wxTreeItemId& item);
    void ScrollTo(const wxTreeItemId& item);

    // ---- selection ----
    void SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(),
                    bool unselectOthers = true);
    void SelectAll();
    void Unselect();
    void UnselectAll();
    void SetDragItem(const wxTreeItemId& item = wxTreeItemId());

    // ---- search, sort, rename ----
    wxTreeItemId FindItem(const wxTreeItemId& start, const wxString& text, int flags = 0) const;
    void SortChildren(const wxTreeItemId& item);
    virtual int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b);
    void EditLabel(const wxTreeItemId&, int) {}

    // ---- layout and painting ----
    void CalculateLineHeight();
    void CalculatePositions();
    void AdjustMyScrollbars();
    bool IsDirty() const { return m_dirty; }
    void MarkDirty() { m_dirty = true; }
    void RefreshLine(wxTreeListItem* item);
    void RefreshSelected();
    void RefreshSubtree(wxTreeListItem* item);
    // Draws the rows into `dc` (already prepared for scrolling) for the
    // `update` rectangle given in unscrolled coordinates.
    void Render(wxDC& dc, const wxRect& update);
    // Rows PaintItem drew in the last Render; shows that painting is bounded
    // by what is visible.
    size_t GetLastPaintedRowCount() const { return m_paintedRows; }

    wxTreeListCtrl* GetOwner() const { return m_owner; }

private:
    friend class wxTreeListCtrl;

    // tree helpers
    wxTreeItemId DoInsertItem(wxTreeListItem* parent, size_t index, const wxString& text,
                              int image, int selImage, wxTreeItemData* data);
    void AdoptData(wxTreeListItem* row, wxTreeItemData* data);
    wxTreeItemAttr* AttrOf(const wxTreeItemId& item) const;  // created when missing
    void ChangeAttr(const wxTreeItemId& item, const std::function<void(wxTreeItemAttr&)>& change);
    void ForgetData(wxTreeListItem* row);
    void DestroyChildren(wxTreeListItem* row);  // sends delete events, depth first
    void SendDeleteEvent(wxTreeListItem* row);
    wxTreeListItem* FirstRow() const;  // the root, or its first child when hidden
    int ColumnCount() const;
    int ColumnStart() const;
    int TotalWidth() const;
    bool HasButtons() const;
    int RowX(int level) const;
    void CalculateSize(wxTreeListItem* item, wxDC* dc = nullptr);
    void CalculateLevel(wxTreeListItem* item, int level, int& y, int xOrigin, wxDC& dc);
    int MaxBottom(wxTreeListItem* item) const;
    void MeasureImages();
    wxFont RowFont(const wxTreeListItem* item) const;
    wxString RowText(const wxTreeListItem* item, int column) const;

    // painting
    void OnPaint(wxPaintEvent& event);
    void PaintStripes(wxDC& dc, int stripeHeight, const wxRect& update);
    void PaintLevel(wxTreeListItem* item, wxDC& dc, int level, int& y, int xOrigin,
                    const wxRect& update);
    void PaintItem(wxTreeListItem* item, wxDC& dc);
    // Where a cell's text starts; `xp` is where its picture goes and
    // `image` the picture, -1 for none.
    int CellTextX(const wxTreeListItem* item, int column, int xc, int textWidth, int& image,
                  int& xp) const;
    void PaintButtonAndLines(wxTreeListItem* item, wxDC& dc, int xOrigin);
    void OnIdle(wxIdleEvent& event);
    // Every scroll ends here; the header follows horizontal ones.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // input
    void OnMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    wxTreeListItem* HitTestRow(wxTreeListItem* item, const wxPoint& point, int& flags,
                               int& column, int level);
    // The root row when the tree hides it: it is never selected or an anchor.
    bool IsHiddenRoot(const wxTreeListItem* item) const;
    void SelectRange(wxTreeListItem* from, wxTreeListItem* to);
    bool DoUnselectAll(wxTreeListItem* item);
    void FillSelections(wxTreeListItem* item, wxArrayTreeItemIds& array) const;
    bool SendTreeEvent(wxTreeEvent& event);  // true when allowed
    wxTreeEvent MakeEvent(wxEventType type, wxTreeListItem* item) const;
    void EndDrag(wxTreeListItem* item, const wxPoint& pos);
    void IncrementalSearch(int unicodeKey, wxTreeListItem*& newItem);
    void MoveCurrent(wxTreeListItem* newItem, bool controlDown, bool shiftDown, bool cmdDown);

    wxTreeListCtrl* m_owner = nullptr;
    wxTreeListHeaderWindow* m_header = nullptr;
    int m_main_column = 0;
    wxFont m_normalFont;
    wxFont m_boldFont;
    std::unique_ptr<wxTreeListItem> m_rootItem;
    wxTreeListItem* m_curItem = nullptr;    // keyboard focus row
    wxTreeListItem* m_shiftItem = nullptr;  // anchor of a shift range
    wxTreeListItem* m_editItem = nullptr;
    wxTreeListItem* m_selectItem = nullptr; // remembered selection
    int m_curColumn = -1;
    int m_btnWidth = 0, m_btnWidth2 = 0;
    int m_btnHeight = 0, m_btnHeight2 = 0;
    int m_imgWidth = 0, m_imgWidth2 = 0;
    int m_imgHeight = 0, m_imgHeight2 = 0;
    unsigned int m_indent = 16;
    int m_lineHeight = 10;
    // Raised whenever what sizes every row changes (fonts, pictures, the
    // main column); rows measured in an older generation are measured again.
    unsigned m_measureGeneration = 1;
    unsigned int m_linespacing = 4;
    wxPen m_dottedPen;
    wxBrush m_hilightBrush;
    wxBrush m_hilightUnfocusedBrush;
    bool m_hasFocus = false;
    bool m_dirty = false;
    long m_treeFlags = 0;
    wxImageList* m_imageListNormal = nullptr;
    wxImageList* m_imageListButtons = nullptr;
    wxImageList* m_imageListState = nullptr;
    wxImageList* m_imageListOur = nullptr;
    std::unique_ptr<wxImageList> m_ownedNormal;
    std::unique_ptr<wxImageList> m_ownedButtons;
    std::unique_ptr<wxImageList> m_ownedState;
    bool m_macStyle = false;
    bool m_markRoom = false;
    bool m_isDragging = false;
    int m_dragCount = 0;
    wxTimer m_dragTimer;
    wxTreeListItem* m_dragItem = nullptr;
    wxTreeListRenameTimer m_renameTimer;
    wxString m_renameRes;
    wxTimer m_findTimer;
    wxString m_findStr;
    bool m_selectedOnPress = false;
    bool m_pressOnCurrent = false;
    size_t m_paintedRows = 0;
    // Which row owns which data object: a data object has one owner, so it
    // is deleted exactly once even when handed to a second row.
    std::unordered_map<wxTreeItemData*, wxTreeListItem*> m_dataOwners;

    wxDECLARE_DYNAMIC_CLASS(wxTreeListMainWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace mvx
