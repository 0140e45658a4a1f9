// The list of the conversion queue: the tree-list control with the queue's
// pictures (check marks and the trimmed mark), removal of rows together with
// the items they carry, and the drop target for files.
//
// Every row hangs directly under the hidden root and carries one
// MediaItemData, which the row owns (and which owns its profile clone).
//
// Threads: GUI thread only.
#pragma once

#include "ui/wxTreeListCtrl.h"

class CMediaListWnd;
class MediaItemData;

class CMediaListCtrl : public mvx::wxTreeListCtrl {
public:
    CMediaListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxT("listCtrl"));

    // Dropped files go to `owner` (the row area takes the drops; the column
    // header does not).
    void SetDropOwner(CMediaListWnd* owner);

    // Removes one row (and anything under it) with its item, frozen.
    void DeleteItem(const wxTreeItemId& item);
    // Removes every row under the root.
    void DeleteAllItems();
    void RemoveItemRecursive(const wxTreeItemId& item);
    // Releases the profile clone of the row's item, if any.
    void OnItemDeleteMediaList(const wxTreeItemId& item);
    // Detaches the row's item without releasing it.
    void ClearItemData(const wxTreeItemId& item);

    // The row's item, or null (invalid row, or a row without item).
    MediaItemData* GetMediaItemData(const wxTreeItemId& item) const;

    // Loads the row pictures from a skin folder. Every slot gets a picture
    // of the list's size, so a missing or odd-sized file never shifts the
    // pictures after it.
    void LoadPictures(const wxString& skinFolder);
};
