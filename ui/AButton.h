// The picture button of the skinned windows. It shows one of four pictures
// for its state (up, hover, down, disabled) taken from the current skin
// folder, tracks the mouse itself, and on a click queues a button-click
// command event with its own id to its parent. It can latch (stay down after
// a click), switch to an alternate picture set while Shift is held, and draw
// a text label over its picture.
//
// The window itself always stays enabled: a disabled button still gets mouse
// events and ignores them, so it can show its disabled picture.
//
// Threads: GUI thread only; the click reaches the parent through its event
// queue, never synchronously.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <array>
#include <memory>

class AButton : public wxWindow {
public:
    enum State { StateUp = 0, StateHover = 1, StateDown = 2, StateDisabled = 3 };

    AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, bool toggle = false);
    AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, wxImage* up,
            wxImage* over, wxImage* down, wxImage* dis, bool toggle = false);
    // The four names are BMP files of the current skin folder.
    AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, const wxString& up,
            const wxString& over, const wxString& down, const wxString& dis, bool toggle = false);
    ~AButton() override;

    virtual void SetAlternateImages(wxImage* up, wxImage* over, wxImage* down, wxImage* dis);
    virtual void SetAlternate(bool alternate);
    virtual void PushDown();
    virtual void PopUp();
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnMouseEvent(wxMouseEvent& event);
    virtual bool WasShiftDown();
    // Changes the button's own enabled state (the window stays enabled).
    // Always true; asking for the present state repaints nothing.
    bool Enable(bool enable = true) override;

    // The four-state set stem + "_normal/_hover/_down/_disable.bmp" of the
    // current skin; latchedLook uses the down picture for up as well.
    void LoadButtonSkin(const wxString& name, bool latchedLook = false,
                        const wxSize& extra = wxSize(0, 0));
    // The tab form: name + "_sel.bmp" for down (and for every state when
    // selected), name + ".bmp" otherwise.
    void Load2Button(const wxString& name, bool selected);
    void LoadPNGButton(const wxString& name, bool latchedLook);
    // Loads four BMP files and sizes the window to the up picture plus extra.
    void SetImages(const wxString& up, const wxString& over, const wxString& down,
                   const wxString& dis, const wxSize& extra);
    void SetImages(wxImage* up, wxImage* over, wxImage* down, wxImage* dis);
    void SetPNGImages(const wxString& up, const wxString& over, const wxString& down,
                      const wxString& dis);
    void SetProcessDownEvent(bool toggle) { m_toggle = toggle; }

    // The text drawn over the picture, and its alignment (wxALIGN_* flags:
    // horizontal centre, right, bottom, vertical centre).
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    void SetLabel(const wxString& label, int alignment);
    void SetLabelAlignment(int alignment);
    // The colour the label is meant to have; it is drawn in it where that
    // reads on the picture under the label, else in the nearest colour that
    // does. Loading pictures from a skin sets the skin's text colour.
    void SetLabelColour(const wxColour& colour);
    // From now on the button is at least as wide as its label with
    // `padding` pixels on either side: a longer label (another language)
    // widens it, its picture stretched at the sides. A negative padding
    // keeps the picture's width.
    void SetLabelPadding(int padding);
    // The label's place in the button, and its colour as drawn over the
    // present state's picture.
    wxRect GetLabelRect() const;
    wxColour GetDrawnLabelColour() const;

    // Draws the current state's picture and the label; the paint handler's
    // work, callable on any device context.
    void DrawButton(wxDC& dc);

    int GetState() const { return m_state; }
    bool IsButtonEnabled() const { return m_enabled; }
    bool IsLatched() const { return m_latched; }
    bool IsHeld() const { return m_held; }
    bool IsAlternate() const { return m_alternate; }

private:
    using PictureSet = std::array<std::unique_ptr<wxBitmap>, 4>;

    void InitButton(bool toggle);
    void SetNormalSet(const wxBitmap& up, const wxBitmap& over, const wxBitmap& down,
                      const wxBitmap& dis);
    void FitToPicture(const wxBitmap& up, const wxSize& extra);
    void ReleaseCapture();
    void QueueClick(bool shift);
    bool Inside(const wxMouseEvent& event) const;
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxFont LabelFont() const;
    const wxBitmap* ShownPicture() const;
    void TakeSkinLabelColour();
    // Widens the button to its label when a padding is set.
    void FitLabel();
    // The picture as wide as the button's drawing width.
    wxBitmap Widened(const wxBitmap& picture) const;

    wxString m_label;
    int m_labelAlign = 0;
    wxColour m_labelColour{*wxBLACK};
    int m_labelPadding = -1;
    int m_pictureWidth = -1;  // the up picture's width plus the extra, as last loaded
    int m_width = 0;   // the size at construction: drawing and hit size
    int m_height = 0;
    bool m_alternate = false;
    bool m_shiftAtClick = false;
    bool m_latched = false;
    bool m_held = false;
    bool m_enabled = true;
    bool m_toggle = false;
    int m_state = StateUp;
    PictureSet m_normal;
    PictureSet m_alt;
    wxSize m_extra{0, 0};

    wxDECLARE_EVENT_TABLE();
};
