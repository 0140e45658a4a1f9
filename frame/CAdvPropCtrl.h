// The profile property grid's panel: the grid (CDRMListCtrl) above a comment
// box that explains the selected row. Dragging the comment box's header
// moves the border between the two; every resize puts the box back to
// twelve header heights.
//
// Use from a host window (the profile panel):
//
//     auto* grid = new CAdvPropCtrl(parent);      // a child of `parent`
//     grid->SetProfile(current);                  // no queue row selected
//     grid->RefreshProfileList(&clones);          // the selected rows' clones
//     grid->SetReadOnly(encoding);                // on wxEVT_ENCODING_STATE_CHANGED
//     grid->RefreshLanguage();                    // after a change of language
//
// The panel never owns the profiles it shows: keep them alive while they
// are listed, and hand it the new list (or the current profile) before the
// old profiles are freed. Edits go straight into the listed profiles; an
// edit of the start or length tells the main frame's queue panel to refresh
// its trimmed marks.
//
// Threads: GUI thread only.
#pragma once

#include "app/ProfileList.h"

#include <wx/panel.h>
#include <wx/treebase.h>

class CDRMListCtrl;
class CProfile;
class wxTreeEvent;

namespace mvx {
class wxCommentCtrl;
}

class CAdvPropCtrl : public wxPanel {
public:
    explicit CAdvPropCtrl(wxWindow* parent);
    ~CAdvPropCtrl() override;

    virtual void CreateChildren();
    virtual void PlaceChildren();
    // Two columns ("name" fixed, "value" editable) and the hidden root.
    static void InitListCtrl(CDRMListCtrl& grid);

    // Shows and edits `profile` alone.
    void SetProfile(CProfile* profile);
    // Shows and edits every profile of `list` together; an empty list (or
    // none) goes back to the profile given last to SetProfile.
    void RefreshProfileList(const ProfileList* list);
    // No editor opens while read-only (the queue is converting).
    void SetReadOnly(bool readOnly);
    // Font, captions and comments in the current language.
    void RefreshLanguage();

    CDRMListCtrl* GetListCtrl() const { return m_grid; }
    mvx::wxCommentCtrl* GetCommentCtrl() const { return m_comment; }
    bool IsDragging() const { return m_dragging; }

    // Header heights of the comment box after every resize, where the
    // panel is tall enough: the box gives way until the grid shows its first
    // group whole, down to kLeastCommentHeaders.
    static constexpr int kCommentHeaders = 12;
    static constexpr int kLeastCommentHeaders = 7;
    // The comment box's height in a panel `height` pixels high.
    int CommentBoxHeight(int height) const;
    // The two columns share the grid's width: the captions get what the
    // longest of them needs, as long as the values keep 45 % of it.
    void FitColumns();

    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnTreeItemChanged(wxTreeEvent& event);

private:
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SetSizingCursor(bool sizing);
    void EndDrag();

    CDRMListCtrl* m_grid = nullptr;             // child windows
    mvx::wxCommentCtrl* m_comment = nullptr;
    bool m_dragging = false;
    int m_borderPos = 0;
    bool m_sizingCursor = false;

    wxDECLARE_EVENT_TABLE();
};
