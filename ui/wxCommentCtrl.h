// The comment box: a title and a word-wrapped explanation on a note-paper
// background, under a header strip that serves as the grip of a splitter.
// The box only paints, reports its header rectangle and hands its mouse
// events to its parent (with the position in the parent's coordinates), so
// the parent can move the border between itself and the box.
//
// Its two pictures, "dragbar.bmp" (header) and "notebg.bmp" (body), are read
// once from the current skin folder when the box is created; the box is not
// registered with the skin manager. Without them it paints plain colours.
//
// Threads: GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/control.h>

class wxDC;

namespace mvx {

extern const char wxCommentCtrlNameStr[];

class wxCommentCtrl : public wxControl {
public:
    wxCommentCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0,
                  const wxValidator& validator = wxDefaultValidator,
                  const wxString& name = wxCommentCtrlNameStr);

    // Creates the window and loads the two pictures; false when the window
    // could not be made (the pictures then stay unloaded).
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxCommentCtrlNameStr);

    // The header becomes as high as the drag-bar picture when there is one,
    // else `height`.
    void SetHeaderHeight(int height);
    int GetHeaderHeight() const { return m_headerHeight; }
    // The header strip in the parent's coordinates.
    wxRect GetHeaderRect() const;

    void SetComment(const wxString& title, const wxString& comment);
    const wxString& GetCommentTitle() const { return m_title; }
    const wxString& GetCommentText() const { return m_comment; }
    // The colour title and comment are drawn in.
    const wxColour& GetTextColour() const { return m_textColour; }
    // Empties title and comment (their language changed).
    void RefreshLanguage();

    // Paints header, body, title and comment onto `dc` in client
    // coordinates; the paint handler and snapshots use it.
    void Paint(wxDC& dc);
    // The comment as Paint lays it out for the box's present width: one
    // entry per drawn line.
    wxArrayString LayOutComment(wxDC& dc) const;

    // The lines of `text` for lines `width` pixels wide, measured with
    // `dc`'s font: each paragraph on lines of its own, broken between words
    // where they fit (see LineBreaker).
    static wxArrayString BreakLines(const wxString& text, int width, wxDC& dc);

    // The title's and the comment's first baselines below the header.
    static constexpr int kTitleTop = 5;
    static constexpr int kCommentTop = 22;
    static constexpr int kTextLeft = 10;

private:
    void OnMouse(wxMouseEvent& event);
    void OnErase(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void PaintHeader(wxDC& dc, const wxRect& client);
    void PaintBody(wxDC& dc, const wxRect& client);

    int m_headerHeight = 0;
    // The skin's text colour, readable on the note paper.
    wxColour m_textColour{*wxBLACK};
    wxString m_title;
    wxString m_comment;
    wxBitmap m_dragBar;
    wxBitmap m_noteBg;

    wxDECLARE_EVENT_TABLE();
};

} // namespace mvx
