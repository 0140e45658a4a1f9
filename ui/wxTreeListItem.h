// One row of the tree-list control: a text per column, pictures, the row's
// data (owned), its children (owned), attributes, check state, the trimmed
// mark and the position the last layout or paint gave it.
#pragma once

#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/itemattr.h>
#include <wx/treebase.h>

namespace mvx {

class wxTreeListMainWindow;
class wxTreeListItem;

using wxTreeItemAttr = wxItemAttr;
using wxArrayTreeListItems = std::vector<std::unique_ptr<wxTreeListItem>>;

class wxTreeListItem {
public:
    // The image flag value that marks a trimmed row.
    static constexpr int kTrimmedMark = 4;

    wxTreeListItem(wxTreeListMainWindow* owner, wxTreeListItem* parent,
                   const wxArrayString& texts, int image, int selImage);
    ~wxTreeListItem();
    wxTreeListItem(const wxTreeListItem&) = delete;
    wxTreeListItem& operator=(const wxTreeListItem&) = delete;

    wxTreeItemId GetId() { return wxTreeItemId(this); }
    static wxTreeListItem* FromId(const wxTreeItemId& id)
    {
        return static_cast<wxTreeListItem*>(id.GetID());
    }

    // texts
    const wxArrayString& GetTexts() const { return m_texts; }
    wxString GetText(int column) const;
    // Sets one text; grows the texts to `columnCount` first when needed.
    void SetText(int column, const wxString& text, int columnCount);
    void SetText(const wxString& text);  // the first text

    // pictures of the main column, by wxTreeItemIcon, and of other columns
    int GetImage(wxTreeItemIcon which = wxTreeItemIcon_Normal) const { return m_images[which]; }
    void SetImage(int image, wxTreeItemIcon which) { m_images[which] = static_cast<short>(image); }
    int GetColumnImage(int column) const;
    void SetColumnImage(int column, int image, int columnCount);
    // The picture the main column shows in the row's present state.
    int GetCurrentImage() const;

    // data: the row owns it
    wxTreeItemData* GetData() const { return m_data.get(); }
    void SetData(wxTreeItemData* data) { m_data.reset(data); }
    wxTreeItemData* ReleaseData() { return m_data.release(); }

    // tree links
    wxArrayTreeListItems& GetChildren() { return m_children; }
    const wxArrayTreeListItems& GetChildren() const { return m_children; }
    wxTreeListItem* GetItemParent() const { return m_parent; }
    bool HasChildren() const { return !m_children.empty(); }
    bool HasPlus() const { return m_hasPlus || HasChildren(); }
    void SetHasPlus(bool has) { m_hasPlus = has; }
    int IndexOf(const wxTreeListItem* child) const;  // -1 when not a child
    size_t GetChildrenCount(bool recursively) const;
    bool IsDescendantOf(const wxTreeListItem* ancestor) const;  // true for itself

    // attributes
    wxTreeItemAttr* GetAttributes() const { return m_attr.get(); }
    wxTreeItemAttr& Attr();  // creates them when missing; the row is measured again

    // state bits
    bool IsExpanded() const { return !m_collapsed; }
    void Expand() { m_collapsed = false; }
    void Collapse() { m_collapsed = true; }
    bool IsSelected() const { return m_selected; }
    void SetHilight(bool on) { m_selected = on; }
    bool IsBold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; m_measuredIn = 0; }

    // the system's additions
    int GetCheckState() const { return m_checkState; }
    void SetCheckState(int state) { m_checkState = state; }
    int GetImageFlag() const { return m_imageFlag; }
    void SetImageFlag(int flag) { m_imageFlag = flag == -1 ? -1 : kTrimmedMark; }
    bool IsTopRoot() const { return m_topRoot != 0; }
    void TagTopRoot() { m_topRoot = 1; }

    // geometry
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetX(int x) { m_x = x; }
    void SetY(int y) { m_y = y; }
    int GetTextX() const { return m_textX; }
    void SetTextX(int x) { m_textX = x; }
    int GetWidth() const { return m_width; }
    void SetWidth(int w) { m_width = w; }
    // The row's own height. Kept as a full int: heights above 255 are real.
    int GetHeight() const { return m_height; }
    void SetHeight(int h) { m_height = h; }
    // Whether width and height were measured in the owner's current
    // measuring generation (its fonts and pictures) since the row's texts,
    // weight or attributes last changed: a layout pass measures only the
    // rows that are not, so adding rows to a long list stays cheap.
    bool IsMeasured(unsigned generation) const { return m_measuredIn == generation; }
    void SetMeasured(unsigned generation) { m_measuredIn = generation; }

private:
    int m_checkState = 0;
    int m_topRoot = 0;
    int m_imageFlag = -1;
    wxTreeListMainWindow* m_owner;
    wxArrayString m_texts;
    std::unique_ptr<wxTreeItemData> m_data;
    wxArrayTreeListItems m_children;
    wxTreeListItem* m_parent;
    std::unique_ptr<wxTreeItemAttr> m_attr;
    short m_images[wxTreeItemIcon_Max];
    std::vector<short> m_colImages;
    int m_x = 0;
    int m_y = 0;
    int m_textX = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned m_measuredIn = 0;  // never a generation
    bool m_collapsed = true;
    bool m_selected = false;
    bool m_hasPlus = false;
    bool m_bold = false;
};

} // namespace mvx
