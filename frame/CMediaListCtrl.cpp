/*
 * Builds the queue list's picture lists from the current skin, and removes rows so that each row's
 * item first lets go of its profile clone. LoadPictures turns every named file into a picture of
 * one shared size through FirstPictureSize, BuildList and PictureOfSize. Every removal call ends
 * in RemoveItemRecursive, which walks a row's children, releases profiles through
 * OnItemDeleteMediaList and then deletes the row.
 */
#include "frame/CMediaListCtrl.h"

#include "app/CProfile.h"
#include "frame/CDndFile.h"
#include "frame/MediaItemData.h"
#include "ui/CSkinMgr.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>

namespace {

// A picture of exactly `size`: the file when it loads at that size, scaled
// when it loads at another, transparent when it does not load.
wxBitmap PictureOfSize(const wxString& path, const wxSize& size)
{
    wxImage image;
    if (wxFileName::FileExists(path)) {
        wxLogNull quiet;
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    // A missing file, or one that does not load as PNG, becomes a fully transparent picture, so
    // its slot in the list still exists.
    if (!image.IsOk()) {
        image.Create(size.GetWidth(), size.GetHeight());
        image.InitAlpha();
        memset(image.GetAlpha(), 0, size.GetWidth() * size.GetHeight());
        return wxBitmap(image);
    }
    // For example, a 20x20 file in a 16x16 list is scaled down to 16x16.
    if (image.GetSize() != size)
        image.Rescale(size.GetWidth(), size.GetHeight(), wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

// The size of the first picture that loads, else `fallback`.
wxSize FirstPictureSize(const wxString& folder, const wxArrayString& names, const wxSize& fallback)
{
    wxLogNull quiet;
    for (const wxString& name : names) {
        wxImage image;
        // Example: if unchecked.png is missing and checked.png loads at 18x18, every row picture
        // is made 18x18; 16x16 applies only when none of them loads.
        if (wxFileName::FileExists(folder + name) && image.LoadFile(folder + name, wxBITMAP_TYPE_PNG))
            return image.GetSize();
    }
    return fallback;
}

wxImageList* BuildList(const wxString& folder, const wxArrayString& names, const wxSize& size)
{
    // Every name adds exactly one picture, so picture index n always belongs to names[n].
    auto* list = new wxImageList(size.GetWidth(), size.GetHeight(), true, static_cast<int>(names.size()));
    for (const wxString& name : names)
        list->Add(PictureOfSize(folder + name, size));
    return list;
}

} // namespace

CMediaListCtrl::CMediaListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style, const wxValidator& validator, const wxString& name)
    : mvx::wxTreeListCtrl(parent, id, pos, size, style, validator, name)
{
    LoadPictures(g_skinMgr.GetCurrentSkinPath());
    GetMainWindow()->ReserveMarkRoom(true);
}

void CMediaListCtrl::LoadPictures(const wxString& folder)
{
    wxArrayString rows;
    // Slot 4 is the trimmed mark that the queue panel's SetTrimMark shows; slot 5 repeats the same
    // file.
    for (const char* n : {"/unchecked.png", "/checked.png", "/unchecked_dis.png", "/checked_dis.png",
                          "/trimed.png", "/trimed.png"})
        rows.Add(n);
    wxArrayString buttons;
    // Plus twice, then minus twice, fills four button slots at a fixed 9x9.
    for (const char* n : {"/plus.png", "/plus.png", "/minus.png", "/minus.png"})
        buttons.Add(n);

    // The list owns both image lists and releases each once.
    AssignImageList(BuildList(folder, rows, FirstPictureSize(folder, rows, wxSize(16, 16))));
    AssignButtonsImageList(BuildList(folder, buttons, wxSize(9, 9)));
}

void CMediaListCtrl::SetDropOwner(CMediaListWnd* owner)
{
    GetMainWindow()->SetDropTarget(new CDndFile(owner));
}

MediaItemData* CMediaListCtrl::GetMediaItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    // Data of any other type attached to a row gives null here rather than a wrongly typed
    // pointer.
    return dynamic_cast<MediaItemData*>(GetItemData(item));
}

void CMediaListCtrl::OnItemDeleteMediaList(const wxTreeItemId& item)
{
    if (MediaItemData* data = GetMediaItemData(item))
        data->SetProfile(nullptr);
}

void CMediaListCtrl::ClearItemData(const wxTreeItemId& item)
{
    if (item.IsOk())
        SetItemData(item, nullptr);
}

void CMediaListCtrl::RemoveItemRecursive(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return;
    long cookie = 0;
    wxTreeItemId child = GetFirstChild(item, cookie);
    // A child with no item, or with children of its own, is removed through the recursion, which
    // deletes it, so the walk starts again from the first child. A plain leaf only has its profile
    // released; it stays in place for the Delete below.
    while (child.IsOk()) {
        if (!GetMediaItemData(child) || HasChildren(child)) {
            RemoveItemRecursive(child);
            child = GetFirstChild(item, cookie);
        } else {
            OnItemDeleteMediaList(child);
            child = GetNextChild(item, cookie);
        }
    }
    OnItemDeleteMediaList(item);
    // Deleting the row also deletes the leaf children left in place above.
    Delete(item);
}

void CMediaListCtrl::DeleteItem(const wxTreeItemId& item)
{
    Freeze();
    RemoveItemRecursive(item);
    Thaw();
}

void CMediaListCtrl::DeleteAllItems()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    long cookie = 0;
    // Each pass removes the first child, so the loop starts again from the new first child until
    // the root has none; unlike DeleteItem, this does not freeze the list.
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetFirstChild(root, cookie))
        RemoveItemRecursive(child);
}
