// The multi-column tree control of the queue list and the property grid: a
// header window over a row area, with check states, the trimmed mark,
// striped rows and per-row heights. Almost every operation forwards to the
// row area (rows) or the header (columns). Events reach the owner as tree
// and list events carrying this control's id; the right-click and
// activation events carry the column under the pointer in GetInt(), and the
// header's list events the column in GetColumn(). GUI thread only.
#pragma once

#include <functional>
#include <wx/control.h>

#include "ui/TreeListStyle.h"
#include "ui/wxTreeListColumnInfo.h"
#include "ui/wxTreeListHeaderWindow.h"
#include "ui/wxTreeListMainWindow.h"

namespace mvx {

// Default name for new controls; defined as "treelistctrl".
extern const char wxTreeListCtrlNameStr[];

// Owns two child windows, a header and a row area, which exist only after Create. Most members
// below use m_main_win or m_header_win without a null check, so they must not be called before
// Create has succeeded.
class wxTreeListCtrl : public wxControl {
public:
    // Used for two-step creation; the children stay null until Create is called.
    wxTreeListCtrl() = default;
    // Performs all its work through Create; the default style is TR_HAS_BUTTONS.
    wxTreeListCtrl(wxWindow* parent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = TR_HAS_BUTTONS,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxTreeListCtrlNameStr);
    // The header and the row area are wx child windows, so wx destroys them together with this
    // control.
    ~wxTreeListCtrl() override = default;

    // Returns false only when creating the base control fails. TR_NO_HEADER in the style starts
    // the control with its header hidden.
    bool Create(wxWindow* parent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = TR_HAS_BUTTONS,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxTreeListCtrlNameStr);

    // Null until Create has run.
    wxTreeListHeaderWindow* GetHeaderWindow() const { return m_header_win; }
    wxTreeListMainWindow* GetMainWindow() const { return m_main_win; }

    // Hooks for subclasses.
    virtual void OnCheckStateChange(bool) {}
    // Subclass hook; the default returns empty text.
    virtual wxString OnGetItemText(wxTreeItemData* item, long column) const;
    // Subclass hook returning negative, zero or positive. The default compares GetItemText(item)
    // of each item byte by byte over UTF-8.
    virtual int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b);

    // ---- layout ----
    void OnSize(wxSizeEvent& event);
    // Places the header at the top with the full client width and the row area one pixel below it;
    // does nothing before Create.
    void DoHeaderLayout();
    // Measures the header font, stores the needed height and re-lays out only when that height
    // differs from the one in use.
    void CalculateAndSetHeaderHeight();
    // 0 while the header is hidden or before the first layout.
    int GetHeaderHeight() const { return m_headerHeight; }
    // Only sets the flag; the change shows at the next DoHeaderLayout, CalculateAndSetHeaderHeight
    // or resize.
    void HideHeader(bool hide = true) { m_hiddenHeader = hide; }
    // Repaints both children instead of the outer control.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override;
    void SetFocus() override;
    // Sets the header font and the row-area font, and resizes the header to fit the new font.
    bool SetFont(const wxFont& font) override;
    // Applies only to the row area.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    // Draws header and rows into a bitmap of the control's client size,
    // exactly as they are painted on screen.
    wxBitmap Snapshot();

    // ---- style ----
    long GetWindowStyleFlag() const override;
    // Passes the full style to the row area and to the outer control.
    void SetWindowStyleFlag(long style) override;
    // Separate from the window style; kept by the row area and forwarded unchanged.
    long GetFlag() const { return m_main_win->GetFlag(); }
    void SetFlag(long flags) { m_main_win->SetFlag(flags); }
    void EnableMacStyle(bool on) { m_main_win->EnableMacStyle(on); }

    // ---- metrics ----
    unsigned int GetIndent() const { return m_main_win->GetIndent(); }
    // The indent and the line spacing are stored by the row area.
    void SetIndent(unsigned int indent) { m_main_win->SetIndent(indent); }
    unsigned int GetLineSpacing() const { return m_main_win->GetLineSpacing(); }
    void SetLineSpacing(unsigned int spacing) { m_main_win->SetLineSpacing(spacing); }

    // ---- image lists ----
    wxImageList* GetImageList() const { return m_main_win->GetImageList(); }
    wxImageList* GetStateImageList() const { return m_main_win->GetStateImageList(); }
    wxImageList* GetButtonsImageList() const { return m_main_win->GetButtonsImageList(); }
    // The Set and Assign variants pass the list straight to the row area; whether the list changes
    // owner depends on the row area.
    void SetImageList(wxImageList* list) { m_main_win->SetImageList(list); }
    void SetStateImageList(wxImageList* list) { m_main_win->SetStateImageList(list); }
    void SetButtonsImageList(wxImageList* list) { m_main_win->SetButtonsImageList(list); }
    void AssignImageList(wxImageList* list) { m_main_win->AssignImageList(list); }
    void AssignStateImageList(wxImageList* list) { m_main_win->AssignStateImageList(list); }
    void AssignButtonsImageList(wxImageList* list) { m_main_win->AssignButtonsImageList(list); }

    // ---- columns ----
    void AddColumn(const wxString& text, int width = 100, int alignment = 0, int image = -1,
                   bool shown = true, bool editable = false);
    // Adds the column through the header and then re-lays out both windows. An alignment of 0 in
    // the overload above is ALIGN_LEFT.
    void AddColumn(const wxTreeListColumnInfo& col);
    void InsertColumn(int before, const wxString& text, int width = 100, int alignment = 0,
                      int image = -1, bool shown = true, bool editable = false);
    // Inserts before index `before` and repaints only the header; index checks are left to the
    // header.
    void InsertColumn(int before, const wxTreeListColumnInfo& col);
    void RemoveColumn(int column);
    void RemoveAllColumns();
    // The number of columns counts hidden ones too, because a hidden column is only flagged, not
    // removed.
    int GetColumnCount() const { return m_header_win->GetColumnCount(); }
    void SetColumn(int column, const wxTreeListColumnInfo& col);
    const wxTreeListColumnInfo& GetColumn(int column) const { return m_header_win->GetColumn(column); }
    // Returns a reference into the header's own column; changes made through it are not repainted
    // until the next header refresh.
    wxTreeListColumnInfo& GetColumn(int column) { return m_header_win->GetColumn(column); }
    void SetColumnText(int column, const wxString& text);
    wxString GetColumnText(int column) const { return m_header_win->GetColumnText(column); }
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const { return m_header_win->GetColumnWidth(column); }
    void SetColumnImage(int column, int image);
    // Unlike the setters, which ignore bad indices, these getters leave out-of-range handling to
    // the header's GetColumn.
    int GetColumnImage(int column) const { return GetColumn(column).GetImage(); }
    void SetColumnAlignment(int column, int alignment);
    int GetColumnAlignment(int column) const { return GetColumn(column).GetAlignment(); }
    // A request to hide the main column is stored as shown.
    void SetColumnShown(int column, bool shown = true);
    bool IsColumnShown(int column) const { return GetColumn(column).IsShown(); }
    // Does not repaint, because the header draws nothing that depends on this flag.
    void SetColumnEditable(int column, bool editable = true);
    bool IsColumnEditable(int column) const { return GetColumn(column).IsEditable(); }
    // The main column also decides which column the image accessors without a column argument use.
    void SetMainColumn(int column) { m_main_win->SetMainColumn(column); }
    int GetMainColumn() const { return m_main_win->GetMainColumn(); }

    // ---- rows ----
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selImage = -1,
                         wxTreeItemData* data = nullptr)
    { return m_main_win->AddRoot(text, image, selImage, data); }
    // All row creation is forwarded to the row area, which receives the data pointer as given.
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                            int selImage = -1, wxTreeItemData* data = nullptr)
    { return m_main_win->AppendItem(parent, text, image, selImage, data); }
    wxTreeItemId PrependItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                             int selImage = -1, wxTreeItemData* data = nullptr)
    { return m_main_win->PrependItem(parent, text, image, selImage, data); }
    // Inserts after the sibling `previous`; the overload below inserts at a child index instead.
    wxTreeItemId InsertItem(const wxTreeItemId& parent, const wxTreeItemId& previous,
                            const wxString& text, int image = -1, int selImage = -1,
                            wxTreeItemData* data = nullptr)
    { return m_main_win->InsertItem(parent, previous, text, image, selImage, data); }
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t index, const wxString& text,
                            int image = -1, int selImage = -1, wxTreeItemData* data = nullptr)
    { return m_main_win->InsertItem(parent, index, text, image, selImage, data); }
    // Deletion happens entirely in the row area, including what happens to the item's data.
    void Delete(const wxTreeItemId& item) { m_main_win->Delete(item); }
    void DeleteChildren(const wxTreeItemId& item) { m_main_win->DeleteChildren(item); }
    void DeleteRoot() { m_main_win->DeleteRoot(); }
    void CollapseAndReset(const wxTreeItemId& item) { m_main_win->CollapseAndReset(item); }

    // ---- row content ----
    wxString GetItemText(const wxTreeItemId& item) const { return m_main_win->GetItemText(item); }
    // Per-column text; the overload without a column leaves the choice of column to the row area.
    wxString GetItemText(const wxTreeItemId& item, int column) const
    { return m_main_win->GetItemText(item, column); }
    void SetItemText(const wxTreeItemId& item, const wxString& text)
    { m_main_win->SetItemText(item, text); }
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text)
    { m_main_win->SetItemText(item, column, text); }
    // Uses GetMainColumn(), so the result changes when SetMainColumn picks another column.
    int GetItemImage(const wxTreeItemId& item, wxTreeItemIcon which = wxTreeItemIcon_Normal) const
    { return m_main_win->GetItemImage(item, GetMainColumn(), which); }
    int GetItemImage(const wxTreeItemId& item, int column,
                     wxTreeItemIcon which = wxTreeItemIcon_Normal) const
    { return m_main_win->GetItemImage(item, column, which); }
    // Sets the image in the main column current at the time of the call.
    void SetItemImage(const wxTreeItemId& item, int image,
                      wxTreeItemIcon which = wxTreeItemIcon_Normal)
    { m_main_win->SetItemImage(item, GetMainColumn(), image, which); }
    void SetItemImage(const wxTreeItemId& item, int column, int image,
                      wxTreeItemIcon which = wxTreeItemIcon_Normal)
    { m_main_win->SetItemImage(item, column, image, which); }
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const { return m_main_win->GetItemData(item); }
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data) { m_main_win->SetItemData(item, data); }
    // Takes the data pointer out of the item in the row area and returns it.
    wxTreeItemData* DetachItemData(const wxTreeItemId& item) { return m_main_win->DetachItemData(item); }
    bool GetItemBold(const wxTreeItemId& item) const { return m_main_win->GetItemBold(item); }
    // The same call as GetItemBold.
    bool IsBold(const wxTreeItemId& item) const { return m_main_win->GetItemBold(item); }
    void SetItemBold(const wxTreeItemId& item, bool bold = true) { m_main_win->SetItemBold(item, bold); }
    wxColour GetItemTextColour(const wxTreeItemId& item) const { return m_main_win->GetItemTextColour(item); }
    void SetItemTextColour(const wxTreeItemId& item, const wxColour& c) { m_main_win->SetItemTextColour(item, c); }
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const
    { return m_main_win->GetItemBackgroundColour(item); }
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& c)
    { m_main_win->SetItemBackgroundColour(item, c); }
    wxFont GetItemFont(const wxTreeItemId& item) const { return m_main_win->GetItemFont(item); }
    void SetItemFont(const wxTreeItemId& item, const wxFont& f) { m_main_win->SetItemFont(item, f); }
    // Marks the item as expandable, whether or not any children have been added yet.
    void SetItemHasChildren(const wxTreeItemId& item, bool has = true)
    { m_main_win->SetItemHasChildren(item, has); }
    bool HasChildren(const wxTreeItemId& item) const { return m_main_win->HasChildren(item); }

    // ---- the system's additions ----
    bool IsChecked(const wxTreeItemId& item) const { return m_main_win->IsChecked(item); }
    // Check states are stored per item by the row area; CheckAll and UnCheckAll call its CheckAll
    // with true and false.
    void SetCheck(const wxTreeItemId& item, bool checked = true) { m_main_win->SetCheck(item, checked); }
    void CheckAll() { m_main_win->CheckAll(true); }
    void UnCheckAll() { m_main_win->CheckAll(false); }
    // Forwarded to the row area unchanged.
    void SetImageFlag(const wxTreeItemId& item, int flag) { m_main_win->SetImageFlag(item, flag); }
    int GetImageFlag(const wxTreeItemId& item) const { return m_main_win->GetImageFlag(item); }
    void TagTopRoot(const wxTreeItemId& item) { m_main_win->TagTopRoot(item); }
    // Row height is set per item, so rows can differ in height.
    int GetItemHeight(const wxTreeItemId& item) const { return m_main_win->GetItemHeight(item); }
    void SetItemHeight(const wxTreeItemId& item, int height) { m_main_win->SetItemHeight(item, height); }

    // ---- state queries ----
    bool IsExpanded(const wxTreeItemId& item) const { return m_main_win->IsExpanded(item); }
    bool IsSelected(const wxTreeItemId& item) const { return m_main_win->IsSelected(item); }
    // fullRow is forwarded to the row area, which decides how it changes the test.
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false) const
    { return m_main_win->IsVisible(item, fullRow); }
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly = false) const
    { return m_main_win->GetBoundingRect(item, rect, textOnly); }
    // Not const, unlike the other rectangle query.
    wxRect GetItemRect(const wxTreeItemId& item, int column) { return m_main_win->GetItemRect(item, column); }
    // `point` in the control's client coordinates.
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column);
    // The same hit test with the column result thrown away.
    wxTreeItemId HitTest(const wxPoint& point, int& flags)
    { int column; return HitTest(point, flags, column); }

    // ---- traversal ----
    wxTreeItemId GetRootItem() const { return m_main_win->GetRootItem(); }
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const { return m_main_win->GetItemParent(item); }
    // `cookie` is filled in by GetFirstChild or GetLastChild and moved on by GetNextChild or
    // GetPrevChild; the same variable has to be passed along the whole walk.
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, long& cookie) const
    { return m_main_win->GetFirstChild(item, cookie); }
    wxTreeItemId GetNextChild(const wxTreeItemId& item, long& cookie) const
    { return m_main_win->GetNextChild(item, cookie); }
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, long& cookie) const
    { return m_main_win->GetPrevChild(item, cookie); }
    wxTreeItemId GetLastChild(const wxTreeItemId& item, long& cookie) const
    { return m_main_win->GetLastChild(item, cookie); }
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const { return m_main_win->GetNextSibling(item); }
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const { return m_main_win->GetPrevSibling(item); }
    // GetNext and GetPrev walk the whole tree in order, whereas the Expanded and Visible variants
    // below skip items the row area treats as hidden.
    wxTreeItemId GetNext(const wxTreeItemId& item) const { return m_main_win->GetNext(item); }
    wxTreeItemId GetPrev(const wxTreeItemId& item) const { return m_main_win->GetPrev(item); }
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const { return m_main_win->GetNextExpanded(item); }
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const { return m_main_win->GetPrevExpanded(item); }
    wxTreeItemId GetFirstExpandedItem() const { return m_main_win->GetFirstExpandedItem(); }
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false) const
    { return m_main_win->GetNextVisible(item, fullRow); }
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false) const
    { return m_main_win->GetPrevVisible(item, fullRow); }
    wxTreeItemId GetFirstVisibleItem(bool fullRow = false) const
    { return m_main_win->GetFirstVisibleItem(fullRow); }
    // Counts all descendants unless recursively is false.
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const
    { return m_main_win->GetChildrenCount(item, recursively); }
    size_t GetCount() const { return m_main_win->GetCount(); }

    // ---- expansion ----
    void Expand(const wxTreeItemId& item) { m_main_win->Expand(item); }
    // Expansion state is kept by the row area; Toggle switches it, and EnsureVisible and ScrollTo
    // move the view.
    void Collapse(const wxTreeItemId& item) { m_main_win->Collapse(item); }
    void Toggle(const wxTreeItemId& item) { m_main_win->Toggle(item); }
    void ExpandAll(const wxTreeItemId& item) { m_main_win->ExpandAll(item); }
    void EnsureVisible(const wxTreeItemId& item) { m_main_win->EnsureVisible(item); }
    void ScrollTo(const wxTreeItemId& item) { m_main_win->ScrollTo(item); }

    // ---- selection ----
    void SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(),
                    bool unselectOthers = true)
    { m_main_win->SelectItem(item, last, unselectOthers); }
    // Selection is kept by the row area; with the default arguments, SelectItem clears the other
    // selected items.
    void SelectAll() { m_main_win->SelectAll(); }
    void Unselect() { m_main_win->Unselect(); }
    void UnselectAll() { m_main_win->UnselectAll(); }
    wxTreeItemId GetSelection() const { return m_main_win->GetSelection(); }
    size_t GetSelections(wxArrayTreeItemIds& array) const { return m_main_win->GetSelections(array); }
    // Called without an argument, this passes an invalid id to the row area.
    void SetDragItem(const wxTreeItemId& item = wxTreeItemId()) { m_main_win->SetDragItem(item); }

    // ---- search, sort, rename ----
    wxTreeItemId FindItem(const wxTreeItemId& start, const wxString& text, int flags = 0) const
    { return m_main_win->FindItem(start, text, flags); }
    // Sorting is done by the row area.
    void SortChildren(const wxTreeItemId& item) { m_main_win->SortChildren(item); }
    // The default column of -1 is passed unchanged; the row area decides which column it stands
    // for.
    void EditLabel(const wxTreeItemId& item, int column = -1) { m_main_win->EditLabel(item, column); }

protected:
    // A fixed 200 x 200 preferred size, whatever the columns and rows are.
    wxSize DoGetBestSize() const override { return wxSize(200, 200); }

private:
    // Hands mouse events over the control to the parent's event handler.
    void OnMouse(wxMouseEvent& event);
    // Repaints the header only; it is used after column changes that do not alter the layout.
    void RefreshHeader();
    // Copies column `column`, lets `edit` change the copy, writes it back, and repaints the header
    // only when `refresh` is true.
    void EditColumn(int column, const std::function<void(wxTreeListColumnInfo&)>& edit,
                    bool refresh);

    // Both child pointers are set in Create and are null before it.
    wxTreeListHeaderWindow* m_header_win = nullptr;
    wxTreeListMainWindow* m_main_win = nullptr;
    // The header height in use, set by DoHeaderLayout: 0 while hidden, otherwise m_titleHeight.
    // The rows start one pixel below it.
    int m_headerHeight = 0;
    int m_titleHeight = 18;  // what the header font needs (see CalculateAndSetHeaderHeight)
    // Set from TR_NO_HEADER in Create and by HideHeader; read only by the layout methods.
    bool m_hiddenHeader = false;

    // Enables wx runtime type information and dynamic creation through the default constructor.
    wxDECLARE_DYNAMIC_CLASS(wxTreeListCtrl);
    // Sends size and all mouse events to OnSize and OnMouse.
    wxDECLARE_EVENT_TABLE();
};

} // namespace mvx
