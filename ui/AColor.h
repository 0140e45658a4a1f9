// The toolkit's shared colour scheme: static pens and brushes made once on
// first use, and helpers that select them into a device context. Index 1 of
// a pair is the variant for a selected item.
//
// Threads: GUI thread only (the pens and brushes are GDI objects).
#pragma once

#include <wx/brush.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

class wxDC;

class AColor {
public:
    static void Init();

    static void Solo(wxDC* dc, bool on, bool selected);
    static void Mute(wxDC* dc, bool on, bool selected, bool soloing);
    static void IndicatorColor(wxDC* dc, bool which);
    static void CursorColor(wxDC* dc);
    static void Dark(wxDC* dc, bool selected);
    static void Medium(wxDC* dc, bool selected);
    static void Light(wxDC* dc, bool selected);
    static void MIDIChannel(wxDC* dc, int channel);
    static void LightMIDIChannel(wxDC* dc, int channel);
    static void DarkMIDIChannel(wxDC* dc, int channel);
    static void Bevel(wxDC& dc, bool up, const wxRect& rect);

    static bool inited;

    static wxPen envelopePen;
    static wxPen WideEnvelopePen;
    static wxBrush envelopeBrush;
    static wxBrush muteBrush[2];
    static wxBrush soloBrush;
    static wxPen cursorPen;
    static wxPen indicatorPen[2];
    static wxBrush indicatorBrush[2];
    static wxBrush tooltipBrush;
    static wxBrush lightBrush[2];
    static wxBrush mediumBrush[2];
    static wxBrush darkBrush[2];
    static wxPen lightPen[2];
    static wxPen mediumPen[2];
    static wxPen darkPen[2];

private:
    static wxColour ChannelColour(int channel);
    static void SelectColour(wxDC* dc, const wxColour& colour);
};

// A colour of the value scale: grey fades from light to black, otherwise
// the value runs through five stops. `value` is clamped to 0 ... 1.
void GetColorGradient(float value, bool selected, bool grey, unsigned char* r, unsigned char* g,
                      unsigned char* b);
