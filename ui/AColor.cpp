/*
 * Shared pens and brushes built once by Init, plus helpers that select a pen and brush pair into a
 * wxDC for one drawing role. Each pair has a plain variant at index 0 and a selected variant at
 * index 1. Every helper that reads these statics calls Init first, so no separate setup call is
 * needed. MIDI channel colours come from a 16-entry table, with lighter and darker forms derived
 * from it. GetColorGradient maps a 0 to 1 value onto a colour ramp or a grey ramp.
 */
#include "ui/AColor.h"

#include <wx/dc.h>

#include <algorithm>

// Until Init runs, the static pens and brushes are default-constructed; inited makes later Init
// calls return at once.
bool AColor::inited = false;
wxPen AColor::envelopePen;
wxPen AColor::WideEnvelopePen;
wxBrush AColor::envelopeBrush;
wxBrush AColor::muteBrush[2];
wxBrush AColor::soloBrush;
wxPen AColor::cursorPen;
wxPen AColor::indicatorPen[2];
wxBrush AColor::indicatorBrush[2];
wxBrush AColor::tooltipBrush;
wxBrush AColor::lightBrush[2];
wxBrush AColor::mediumBrush[2];
wxBrush AColor::darkBrush[2];
wxPen AColor::lightPen[2];
wxPen AColor::mediumPen[2];
wxPen AColor::darkPen[2];

namespace {

// RGB per channel, indexed by channel minus 1 for channels 1 to 16.
const unsigned char kMidiColours[16][3] = {
    {255, 102, 102}, {204, 0, 0},     {255, 117, 23},  {255, 255, 0},
    {0, 204, 0},     {0, 204, 204},   {0, 0, 204},     {153, 0, 255},
    {140, 97, 54},   {120, 120, 120}, {255, 175, 40},  {102, 255, 102},
    {153, 255, 255}, {153, 153, 255}, {204, 102, 255}, {255, 51, 204},
};

// Five RGB stops, in 0 to 1, placed at values 0, 0.25, 0.5, 0.75 and 1.
const float kGradient[5][3] = {
    {0.75f, 0.75f, 0.75f}, {0.3f, 0.6f, 1.0f}, {0.9f, 0.1f, 0.9f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
};

wxPen SolidPen(int r, int g, int b, int width = 1)
{
    return wxPen(wxColour(r, g, b), width, wxPENSTYLE_SOLID);
}

wxBrush SolidBrush(int r, int g, int b)
{
    return wxBrush(wxColour(r, g, b), wxBRUSHSTYLE_SOLID);
}

} // namespace

void AColor::Init()
{
    if (inited)
        return;
    envelopePen = SolidPen(110, 110, 220);
    WideEnvelopePen = SolidPen(110, 110, 220, 3);
    envelopeBrush = SolidBrush(110, 110, 220);
    muteBrush[0] = SolidBrush(160, 170, 210);
    muteBrush[1] = SolidBrush(160, 170, 190);
    soloBrush = SolidBrush(160, 170, 210);
    cursorPen = SolidPen(0, 0, 0);
    indicatorPen[0] = SolidPen(176, 0, 28);
    indicatorPen[1] = SolidPen(36, 96, 46);
    indicatorBrush[0] = SolidBrush(190, 129, 129);
    indicatorBrush[1] = SolidBrush(28, 171, 51);
    tooltipBrush = SolidBrush(250, 250, 215);
    lightBrush[0] = SolidBrush(236, 236, 236);
    lightBrush[1] = SolidBrush(204, 204, 255);
    mediumBrush[0] = SolidBrush(220, 220, 220);
    mediumBrush[1] = SolidBrush(180, 180, 192);
    darkBrush[0] = SolidBrush(140, 140, 160);
    darkBrush[1] = SolidBrush(148, 148, 170);
    lightPen[0] = SolidPen(246, 246, 255);
    lightPen[1] = SolidPen(204, 204, 255);
    mediumPen[0] = SolidPen(232, 232, 232);
    mediumPen[1] = SolidPen(180, 180, 192);
    darkPen[0] = SolidPen(140, 140, 160);
    darkPen[1] = SolidPen(0, 0, 0);
    inited = true;
}

// On draws a black outline over the solo brush; off draws no outline over the medium brush of the
// selection variant.
void AColor::Solo(wxDC* dc, bool on, bool selected)
{
    Init();
    if (on) {
        dc->SetPen(*wxBLACK_PEN);
        dc->SetBrush(soloBrush);
    } else {
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(mediumBrush[selected ? 1 : 0]);
    }
}

void AColor::Mute(wxDC* dc, bool on, bool selected, bool soloing)
{
    Init();
    if (on) {
        dc->SetPen(*wxBLACK_PEN);
        dc->SetBrush(muteBrush[soloing ? 1 : 0]);
    } else {
        // An unpressed mute button shares the unpressed solo look.
        Solo(dc, false, selected);
    }
}

void AColor::IndicatorColor(wxDC* dc, bool which)
{
    Init();
    dc->SetPen(indicatorPen[which ? 1 : 0]);
    dc->SetBrush(indicatorBrush[which ? 1 : 0]);
}

void AColor::CursorColor(wxDC* dc)
{
    Init();
    // The inverting logical function stays set on the dc after this returns, so drawing the same
    // cursor twice restores what was under it.
    dc->SetLogicalFunction(wxINVERT);
    dc->SetPen(cursorPen);
}

void AColor::Dark(wxDC* dc, bool selected)
{
    Init();
    dc->SetBrush(darkBrush[selected ? 1 : 0]);
    dc->SetPen(darkPen[selected ? 1 : 0]);
}

void AColor::Medium(wxDC* dc, bool selected)
{
    Init();
    dc->SetBrush(mediumBrush[selected ? 1 : 0]);
    dc->SetPen(mediumPen[selected ? 1 : 0]);
}

void AColor::Light(wxDC* dc, bool selected)
{
    Init();
    dc->SetBrush(lightBrush[selected ? 1 : 0]);
    dc->SetPen(lightPen[selected ? 1 : 0]);
}

wxColour AColor::ChannelColour(int channel)
{
    // Example: channel 1 gives table row 0; channel 0 or 17 gives grey 153.
    if (channel < 1 || channel > 16)
        return wxColour(153, 153, 153);
    const unsigned char* c = kMidiColours[channel - 1];
    return wxColour(c[0], c[1], c[2]);
}

void AColor::SelectColour(wxDC* dc, const wxColour& colour)
{
    dc->SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc->SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
}

void AColor::MIDIChannel(wxDC* dc, int channel)
{
    SelectColour(dc, ChannelColour(channel));
}

// Channels outside 1 to 16 have their own grey variants, not ones worked
// out from their grey.
void AColor::LightMIDIChannel(wxDC* dc, int channel)
{
    // Example: (255, 102, 102) halved plus 127 gives (254, 178, 178), halfway to white.
    const wxColour c = ChannelColour(channel);
    if (channel < 1 || channel > 16)
        SelectColour(dc, wxColour(204, 204, 204));
    else
        SelectColour(dc, wxColour(c.Red() / 2 + 127, c.Green() / 2 + 127, c.Blue() / 2 + 127));
}

void AColor::DarkMIDIChannel(wxDC* dc, int channel)
{
    const wxColour c = ChannelColour(channel);
    if (channel < 1 || channel > 16)
        SelectColour(dc, wxColour(102, 102, 102));
    else
        SelectColour(dc, wxColour(c.Red() / 2, c.Green() / 2, c.Blue() / 2));
}

void AColor::Bevel(wxDC& dc, bool up, const wxRect& r)
{
    // Up draws the top and left edges light and the right and bottom edges dark; down reverses the
    // two.
    if (up)
        Light(&dc, false);
    else
        Dark(&dc, false);
    dc.DrawLine(r.x, r.y, r.x + r.width, r.y);
    dc.DrawLine(r.x, r.y, r.x, r.y + r.height);
    if (up)
        Dark(&dc, false);
    else
        Light(&dc, false);
    dc.DrawLine(r.x + r.width, r.y, r.x + r.width, r.y + r.height);
    // DrawLine leaves out its end point, so the bottom edge runs one pixel further to paint the
    // bottom-right corner that the right edge misses.
    dc.DrawLine(r.x, r.y + r.height, r.x + r.width + 1, r.y + r.height);
}

void GetColorGradient(float value, bool selected, bool grey, unsigned char* r, unsigned char* g,
                      unsigned char* b)
{
    value = std::min(1.0f, std::max(0.0f, value));
    float red, green, blue;
    if (grey) {
        // Grey runs from 0.84 at value 0 down to black at value 1.
        red = green = blue = 0.84f * (1.0f - value);
    } else {
        // Linear blend between the two stops around the value. Example: 0.125 scales to 0.5,
        // blending stops 0 and 1 halfway: (0.525, 0.675, 0.875), truncated to (133, 172, 223).
        // Value 1 gives left = right = 4, which is white.
        const float scaled = value * 4.0f;
        const int left = static_cast<int>(scaled);
        const int right = std::min(left + 1, 4);
        const float t = scaled - left;
        red = kGradient[left][0] + t * (kGradient[right][0] - kGradient[left][0]);
        green = kGradient[left][1] + t * (kGradient[right][1] - kGradient[left][1]);
        blue = kGradient[left][2] + t * (kGradient[right][2] - kGradient[left][2]);
    }
    if (selected) {
        // The selected variant darkens red and green more than blue, so it turns darker and bluer.
        red *= 0.77f;
        green *= 0.77f;
        blue *= 0.885f;
    }
    *r = static_cast<unsigned char>(red * 255);
    *g = static_cast<unsigned char>(green * 255);
    *b = static_cast<unsigned char>(blue * 255);
}
