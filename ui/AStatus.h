// A two-line status bar: the first line shows status text 0; the second a
// "Project rate:" field that opens a menu of sample rates, and status text
// 1. The picture is drawn into a cached bitmap, remade when the size
// changes.
//
// Threads: GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <memory>

class AStatusListener {
public:
    virtual ~AStatusListener() = default;
    virtual void RateChanged(double rate) = 0;
};

class AStatus : public wxWindow {
public:
    enum { kFieldCount = 10 };

    AStatus(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, double rate,
            AStatusListener* listener);

    static int GetStatusHeight() { return 55; }
    void SetRate(double rate);
    double GetRate() const { return m_rate; }
    void SetField(const char* text, int index);
    wxString GetField(int index) const;
    void UpdateRates() {}
    void DrawDragHandle(wxDC& dc, int x, int y);

    // An answer of the "Other..." dialog: an empty one changes nothing, a
    // whole rate from 1 to 100000 Hz is taken, anything else is refused.
    enum class Answer { Unchanged, Accepted, Refused };
    Answer ApplyRateAnswer(const wxString& answer);

    // Where the fields sit, for the last painted size.
    wxRect GetRateRect() const { return m_rateRect; }
    wxRect GetTopFieldRect() const { return m_topRect; }
    wxRect GetBottomFieldRect() const { return m_bottomRect; }
    wxMenu& GetRateMenu() { return *m_menu; }

    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnMouseEvent(wxMouseEvent& event);

private:
    void Redraw();
    void CheckRateItem();
    void ChooseRate(double rate);
    void OnRateItem(wxCommandEvent& event);
    void OnRateOther(wxCommandEvent& event);
    static wxString FitText(wxDC& dc, wxString text, int width);

    AStatusListener* m_listener;
    wxBitmap m_bitmap;
    wxSize m_bitmapSize;
    wxRect m_rateRect;
    wxRect m_topRect;
    wxRect m_bottomRect;
    std::unique_ptr<wxMenu> m_menu;
    double m_rate;
    wxString m_fields[kFieldCount];
};
