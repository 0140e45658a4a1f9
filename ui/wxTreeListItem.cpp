/*
 * Holds one row's per-column texts and pictures, works out which picture the main column shows in
 * the row's present state, and walks its owned children and its parent chain for counts, positions
 * and ancestry.
 */
#include "ui/wxTreeListItem.h"

namespace mvx {

wxTreeListItem::wxTreeListItem(wxTreeListMainWindow* owner, wxTreeListItem* parent,
                               const wxArrayString& texts, int image, int selImage)
    : m_owner(owner), m_texts(texts), m_parent(parent)
{
    // Only the normal and selected pictures come from the caller; -1 for the expanded ones makes
    // GetCurrentImage fall back to the normal picture.
    m_images[wxTreeItemIcon_Normal] = static_cast<short>(image);
    m_images[wxTreeItemIcon_Selected] = static_cast<short>(selImage);
    m_images[wxTreeItemIcon_Expanded] = -1;
    m_images[wxTreeItemIcon_SelectedExpanded] = -1;
}

wxTreeListItem::~wxTreeListItem() = default;

wxString wxTreeListItem::GetText(int column) const
{
    // The texts may be shorter than the column count, since SetText grows them only when needed;
    // missing ones read as empty.
    if (column < 0 || static_cast<size_t>(column) >= m_texts.GetCount())
        return wxEmptyString;
    return m_texts[column];
}

void wxTreeListItem::SetText(int column, const wxString& text, int columnCount)
{
    if (column < 0 || column >= columnCount)
        return;
    // E.g. with two texts, columnCount 4 and column 3, two empty texts are added and then the
    // fourth is set.
    while (m_texts.GetCount() < static_cast<size_t>(columnCount))
        m_texts.Add(wxEmptyString);
    m_texts[column] = text;
    // 0 is never a generation, so the next layout measures this row again.
    m_measuredIn = 0;
}

void wxTreeListItem::SetText(const wxString& text)
{
    if (m_texts.IsEmpty())
        m_texts.Add(text);
    else
        m_texts[0] = text;
    m_measuredIn = 0;
}

int wxTreeListItem::GetColumnImage(int column) const
{
    if (column < 0 || static_cast<size_t>(column) >= m_colImages.size())
        return -1;
    return m_colImages[column];
}

void wxTreeListItem::SetColumnImage(int column, int image, int columnCount)
{
    if (column < 0 || column >= columnCount)
        return;
    // Growing fills the new columns with -1, meaning no picture.
    if (m_colImages.size() < static_cast<size_t>(columnCount))
        m_colImages.resize(columnCount, -1);
    m_colImages[column] = static_cast<short>(image);
}

int wxTreeListItem::GetCurrentImage() const
{
    int image;
    if (IsExpanded())
        image = m_images[IsSelected() ? wxTreeItemIcon_SelectedExpanded : wxTreeItemIcon_Expanded];
    else
        image = m_images[IsSelected() ? wxTreeItemIcon_Selected : wxTreeItemIcon_Normal];
    // -1 falls back to the normal picture; e.g. an expanded, selected row with no SelectedExpanded
    // picture shows the normal one, not the selected one.
    return image == -1 ? m_images[wxTreeItemIcon_Normal] : image;
}

int wxTreeListItem::IndexOf(const wxTreeListItem* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

size_t wxTreeListItem::GetChildrenCount(bool recursively) const
{
    size_t count = m_children.size();
    if (recursively)
        for (const auto& child : m_children)
            count += child->GetChildrenCount(true);
    return count;
}

bool wxTreeListItem::IsDescendantOf(const wxTreeListItem* ancestor) const
{
    // The walk starts at the row itself, so a row counts as its own descendant.
    for (const wxTreeListItem* p = this; p; p = p->m_parent)
        if (p == ancestor)
            return true;
    return false;
}

wxTreeItemAttr& wxTreeListItem::Attr()
{
    if (!m_attr)
        m_attr = std::make_unique<wxTreeItemAttr>();
    m_measuredIn = 0;  // the font may be about to change
    return *m_attr;
}

} // namespace mvx
