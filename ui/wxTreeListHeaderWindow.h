// The column header of the tree-list control: holds the columns, paints them
// as native header buttons, resizes a column by dragging its right border
// (fits it on a double click there) and reports clicks and drags as list
// events to the control. GUI thread only.
#pragma once

#include <wx/cursor.h>
#include <wx/window.h>

#include "ui/wxTreeListColumnInfo.h"

class wxListEvent;

namespace mvx {

class wxTreeListMainWindow;

class wxTreeListHeaderWindow : public wxWindow {
public:
    wxTreeListHeaderWindow();
    wxTreeListHeaderWindow(wxWindow* parent, wxWindowID id, wxTreeListMainWindow* owner,
                           const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = 0,
                           const wxString& name = wxT("wxtreelistctrlcolumntitles"));
    ~wxTreeListHeaderWindow() override;

    void SetOwner(wxTreeListMainWindow* owner) { m_owner = owner; }

    // columns
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    void AddColumn(const wxTreeListColumnInfo& col);
    void InsertColumn(int before, const wxTreeListColumnInfo& col);
    void RemoveColumn(int column);
    void RemoveAllColumns();
    void SetColumn(int column, const wxTreeListColumnInfo& info);
    const wxTreeListColumnInfo& GetColumn(int column) const;
    wxTreeListColumnInfo& GetColumn(int column);
    void SetColumnWidth(int column, int width);
    void SetColumnText(int column, const wxString& text);
    wxString GetColumnText(int column) const;
    int GetColumnWidth(int column) const;
    int GetColumnAlignment(int column) const;
    int GetColumnImage(int column) const;
    bool IsColumnShown(int column) const;
    bool IsColumnEditable(int column) const;
    int GetWidth() const { return m_total_col_width; }  // all columns, shown or not

    void SetHeaderFont(const wxFont& font) { SetFont(font); }

    bool IsResizing() const { return m_isDragging; }
    // x of the resize line in unscrolled coordinates of the row area.
    int GetResizeLineX() const { return m_currentX; }

    // Draws the header (titles and, while resizing, the resize line) on `dc`
    // whose origin is the header's top-left corner.
    void Render(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent&) {}
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetFocus(wxFocusEvent& event);

    void ColumnsChanged(int widthDelta);
    bool IsValid(int column) const { return column >= 0 && column < GetColumnCount(); }
    int XOffset() const;  // horizontal scroll of the rows, in pixels
    void FindColumnAt(int x, int y, int& column, bool& onBorder, int& leftEdge) const;
    void SendListEvent(wxEventType type, const wxPoint& pos);
    void EndResize(bool apply);

    wxTreeListMainWindow* m_owner = nullptr;
    wxArrayTreeListColumnInfo m_columns;
    int m_total_col_width = 0;
    bool m_isDragging = false;
    int m_column = -1;     // column under the pointer / being resized
    int m_minX = 0;        // left edge of the column being resized
    int m_currentX = 0;    // x of the resize line
    wxCursor m_resizeCursor;
    const wxCursor* m_currentCursor = nullptr;

    wxDECLARE_DYNAMIC_CLASS(wxTreeListHeaderWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace mvx
