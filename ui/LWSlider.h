// A slider drawn into its parent's window without a window of its own:
// plain (style 1), gain in dB (style 2) or pan (style 3). It draws a track
// with tick marks and a thumb, follows the mouse while a button is held,
// shows its value in a TipPanel under itself and tells the parent window of
// every change with a slider-updated command event whose integer runs from
// 0 (minimum) to 1000 (maximum).
//
// Threads: GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>

class TipPanel;
class wxDC;
class wxWindow;

class LWSlider {
public:
    enum Style { kPlain = 1, kGain = 2, kPan = 3 };

    // The range follows the style: gain -36 ... 36 dB in steps of 3, pan
    // -1 ... 1 in steps of 0.1, anything else 0 ... 1 unstepped.
    LWSlider(wxWindow* parent, const wxPoint& pos, const wxSize& size, const wxString& name, int style,
             bool ownsWindow = false);
    // `skin` names four pictures of the current skin folder; the third is
    // the thumb (a drawn thumb stands in when it cannot be read).
    LWSlider(wxWindow* parent, const wxPoint& pos, const wxSize& size, const wxString& name,
             const wxString skin[4], float minValue, float maxValue, float step, bool allowUnstepped,
             int style, bool ownsWindow = false);
    virtual ~LWSlider();
    LWSlider(const LWSlider&) = delete;
    LWSlider& operator=(const LWSlider&) = delete;

    void Move(const wxPoint& pos);
    void SetId(wxWindowID id) { m_id = id; }
    void Refresh();

    // Gain sliders give and take the linear factor, the others the value.
    float GetValue() const;
    void SetValue(float value);
    void SetRange(float minValue, float maxValue, bool redraw);
    void SetStep(float step) { m_step = step; }
    float GetStep() const { return m_step; }
    void GetRange(float& minValue, float& maxValue) const;
    void SetSkin(const wxString skin[4], bool redraw);

    void OnPaint(wxDC& dc, bool selected);
    void OnMouseEvent(wxMouseEvent& event);
    void RecreateTipWin();

    // The value under a pointer at `x` in the parent's coordinates, and the
    // thumb's offset from the slider's left for a value.
    float ValueAt(int x, bool shiftDown) const;
    int PositionOf(float value) const;
    float GetRawValue() const { return m_value; }
    bool IsDragging() const { return m_dragging; }
    wxString GetTipText() const;
    TipPanel* GetTip() const { return m_tip.get(); }
    wxRect GetRect() const { return wxRect(m_left, m_top, m_width, m_height); }

private:
    void Place(const wxPoint& pos, const wxSize& size);
    void Layout(const wxSize& size);
    void LoadThumb();
    void DrawBack();
    void SetValueFromPointer(int x, bool shiftDown);
    void Changed();
    void PlaceTip();

    wxWindow* m_parent;
    int m_style;
    bool m_ownsWindow;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_baseline = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    int m_leftMargin = 0;
    int m_rightEnd = 0;
    int m_trackWidth = 0;
    float m_min = 0;
    float m_max = 1;
    float m_step = 0;
    float m_value = 0;
    bool m_allowUnstepped = false;
    wxWindowID m_id = -1;
    wxWeakRef<TipPanel> m_tip;
    bool m_dragging = false;
    wxBitmap m_back[2];
    wxBitmap m_thumb[2];
    wxImage m_thumbPicture;
    wxString m_skin[4];
    wxString m_name;
};
