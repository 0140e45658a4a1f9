/*
 * Lays out the profile grid above its comment box and keeps the two sized together. PlaceChildren
 * is run again after every resize and after every change of profile, list or language. Each run
 * resets the box height through CommentBoxHeight and splits the grid's width between the two
 * columns through FitColumns, so a border the user dragged lasts only until the next such run.
 * OnMouse lets the user drag the comment box's header to move that border. Selecting a row sends
 * its caption and comment to the box. Handlers test m_grid so that they do nothing once the
 * destructor has cleared it.
 */
#include "frame/CAdvPropCtrl.h"

#include "app/QVOLanguage.h"
#include "frame/CDRMListCtrl.h"
#include "ui/wxCommentCtrl.h"

#include <wx/settings.h>

#include <algorithm>

namespace {

// Light, 10 points for Japanese and 11 for every other language.
wxFont GridFont()
{
    // Starts from the system's GUI font, so only the weight and the size differ from the
    // desktop's.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_LIGHT);
    font.SetPointSize(g_language.GetLangCode() == wxT("jpn") ? 10 : 11);
    return font;
}

} // namespace

wxBEGIN_EVENT_TABLE(CAdvPropCtrl, wxPanel)
    EVT_SIZE(CAdvPropCtrl::OnSize)
    EVT_MOUSE_EVENTS(CAdvPropCtrl::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(CAdvPropCtrl::OnCaptureLost)
    EVT_TREE_SEL_CHANGED(ID_PROP_GRID, CAdvPropCtrl::OnTreeItemChanged)
wxEND_EVENT_TABLE()

CAdvPropCtrl::CAdvPropCtrl(wxWindow* parent)
    : wxPanel(parent, ID_PROP_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    CreateChildren();
    PlaceChildren();
}

CAdvPropCtrl::~CAdvPropCtrl()
{
    // The grid goes first, while the comment box it reports to still
    // exists; nothing reaches it any more once the pointer is cleared.
    CDRMListCtrl* grid = m_grid;
    // From here on the size lambda and the other handlers see a null grid and skip their work.
    m_grid = nullptr;
    delete grid;
}

void CAdvPropCtrl::CreateChildren()
{
    m_grid = new CDRMListCtrl(this, ID_PROP_GRID, wxDefaultPosition, wxDefaultSize, kPropGridStyle);
    InitListCtrl(*m_grid);
    m_comment = new mvx::wxCommentCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, wxT("commentctrl"));
    m_comment->SetHeaderHeight(10);
    m_grid->SetFont(GridFont());
    // A scroll bar coming or going changes the rows' width, not the grid's.
    m_grid->GetMainWindow()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_grid)
            FitColumns();
    });
}

void CAdvPropCtrl::InitListCtrl(CDRMListCtrl& grid)
{
    grid.AddColumn(wxT("name"), 110, wxALIGN_LEFT, -1, true, false);
    grid.AddColumn(wxT("value"), 90, wxALIGN_LEFT, -1, true, true);
    grid.SetColumnEditable(0, false);
    grid.SetColumnEditable(1, true);
    // The root's text is empty, and expanding it lets the grid's rows show beneath it.
    const wxTreeItemId root = grid.AddRoot(wxEmptyString);
    grid.ExpandAll(root);
}

void CAdvPropCtrl::PlaceChildren()
{
    // Size events can arrive before both children exist.
    if (!m_grid || !m_comment)
        return;
    const wxSize client = GetClientSize();
    // With header height 10, the box is 70 to 120 pixels high. The grid gets whatever remains of
    // the client height.
    const int box = CommentBoxHeight(client.GetHeight());
    const int gridHeight = client.GetHeight() - box;
    // GTK refuses sizes below 1.
    m_grid->SetSize(m_grid->GetPosition().x, m_grid->GetPosition().y, std::max(client.GetWidth(), 1),
                    std::max(gridHeight, 1));
    m_comment->SetSize(0, gridHeight, std::max(client.GetWidth(), 1), std::max(box, 1));
    FitColumns();
    Refresh();
}

int CAdvPropCtrl::CommentBoxHeight(int height) const
{
    const int hh = m_comment->GetHeaderHeight();
    const int most = kCommentHeaders * hh;
    const int least = kLeastCommentHeaders * hh;
    long cookie = 0;
    // With no first group yet, the box takes its full twelve headers.
    const wxTreeItemId first = m_grid->GetFirstChild(m_grid->GetRootItem(), cookie);
    if (!first.IsOk())
        return most;
    // The first group: its heading, its rows, and the row area's top gap.
    const int rows = 1 + static_cast<int>(m_grid->GetChildrenCount(first, false));
    const int group = rows * m_grid->GetMainWindow()->GetLineHeight() + 4;
    // Worked example: with a first group of 5 rows and a line height of 20, group = 6 × 20 + 4 =
    // 124. A 300-pixel panel gives 176, clamped to 120. A 180-pixel panel gives 56, raised to 70.
    return std::clamp(height - group, least, most);
}

void CAdvPropCtrl::FitColumns()
{
    const int width = m_grid->GetMainWindow()->GetClientSize().GetWidth();
    // A width this small means the grid has not been laid out yet.
    if (width <= 2)
        return;
    const int longest = m_grid->GetMainWindow()->GetBestColumnWidth(0) + 6;
    // Worked example: at a width of 400 the caption column may take 140 to 220 pixels. A longest
    // caption of 100 needs 106, so it is raised to 140, and the value column gets 260.
    const int caption = std::clamp(longest, width * 35 / 100, width * 55 / 100);
    // A width is set only when it differs, so a repeat call with the same width changes nothing.
    if (m_grid->GetColumnWidth(0) != caption)
        m_grid->SetColumnWidth(0, caption);
    if (m_grid->GetColumnWidth(1) != width - caption)
        m_grid->SetColumnWidth(1, width - caption);
}

void CAdvPropCtrl::SetProfile(CProfile* profile)
{
    if (m_grid)
        m_grid->SetDummyProfile(profile);
    // A new profile can change the first group's row count, which the box height depends on.
    PlaceChildren();
}

void CAdvPropCtrl::RefreshProfileList(const ProfileList* list)
{
    if (m_grid)
        m_grid->RefreshProfileList(list);
    PlaceChildren();
}

void CAdvPropCtrl::SetReadOnly(bool readOnly)
{
    if (m_grid)
        m_grid->SetReadOnly(readOnly);
}

void CAdvPropCtrl::RefreshLanguage()
{
    if (!m_grid)
        return;
    m_grid->SetFont(GridFont());
    m_grid->Populate();
    m_comment->RefreshLanguage();
    PlaceChildren();
}

void CAdvPropCtrl::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_comment)
        PlaceChildren();
}

void CAdvPropCtrl::OnMove(wxMoveEvent&)
{
    PlaceChildren();
}

void CAdvPropCtrl::OnTreeItemChanged(wxTreeEvent& event)
{
    if (!m_grid)
        return;
    const wxTreeItemId row = event.GetItem();
    m_grid->OnBeginEdit(row);
    // A row without item data leaves the previous comment showing.
    if (const mvx::wxDRMItemData* data = m_grid->GetRowData(row))
        m_comment->SetComment(m_grid->GetItemText(row, 0), data->GetComment());
}

// ---- the border between grid and comment box ---------------------------------

void CAdvPropCtrl::SetSizingCursor(bool sizing)
{
    // The cursor is set only on a change, not on every mouse event.
    if (sizing == m_sizingCursor)
        return;
    m_sizingCursor = sizing;
    const wxCursor cursor = sizing ? wxCursor(wxCURSOR_SIZENS) : wxNullCursor;
    SetCursor(cursor);
    if (m_comment)
        m_comment->SetCursor(cursor);
}

void CAdvPropCtrl::EndDrag()
{
    m_dragging = false;
    m_borderPos = 0;
    SetSizingCursor(false);
}

void CAdvPropCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndDrag();
}

void CAdvPropCtrl::OnMouse(wxMouseEvent& event)
{
    if (!m_grid || !m_comment)
        return;
    const wxRect hit = m_comment->GetHeaderRect();
    const wxPoint pos = event.GetPosition();
    const bool inside = hit.Contains(pos);
    // During a drag the sizing cursor stays even when the mouse leaves the header.
    if (inside)
        SetSizingCursor(true);
    else if (!m_dragging)
        SetSizingCursor(false);

    if (event.LeftDown() && !m_dragging && inside) {
        m_dragging = true;
        // The drag measures from the header's top, which is the current border.
        m_borderPos = hit.GetTop();
        // Held so the release arrives even outside the panel.
        CaptureMouse();
        return;
    }
    if (event.LeftUp() && m_dragging) {
        // Capture may already be gone, and OnCaptureLost ends the drag in that case.
        if (HasCapture())
            ReleaseMouse();
        EndDrag();
        return;
    }
    if (!m_dragging)
        return;

    // Worked example: border at 200, mouse at 210, so d = 10. The grid grows from 200 to 210 and
    // the box shrinks from 100 to 90. With header height 10 the limit is 20. A move that would
    // leave either part at 20 or less is ignored, and m_borderPos keeps its old value.
    const int d = pos.y - m_borderPos;
    const wxSize grid = m_grid->GetSize();
    const wxSize box = m_comment->GetSize();
    const int gridHeight = grid.GetHeight() + d;
    const int boxHeight = box.GetHeight() - d;
    const int least = 2 * m_comment->GetHeaderHeight();
    if (gridHeight <= least || boxHeight <= least)
        return;
    m_grid->SetSize(grid.GetWidth(), gridHeight);
    m_comment->SetSize(0, gridHeight, box.GetWidth(), boxHeight);
    // The comment box now starts at gridHeight, so that is the new border.
    m_borderPos = gridHeight;
}
