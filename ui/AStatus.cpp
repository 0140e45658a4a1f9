/*
 * Draws a two-line status bar and lets the user pick the sample rate. The constructor builds a
 * menu of seven fixed rates plus Other as check items, and CheckRateItem keeps one check in step
 * with m_rate. Each paint copies a cached bitmap, which OnPaint rebuilds whenever its recorded
 * size differs from the client size; Redraw forces a rebuild by clearing that recorded size. A
 * button press on the rate box pops up the menu. A chosen item or an accepted Other answer goes
 * through ChooseRate, which tells the listener and redraws, while SetRate changes the rate
 * quietly.
 */
#include "ui/AStatus.h"

#include "ui/AColor.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <cmath>

namespace {

// Menu ids map to this table by offset: id 2701 + i is kRates[i], so 2701 ... 2707 cover all seven
// rates, and 2708, the next id, is Other.
const int kRates[] = {8000, 11025, 16000, 22050, 44100, 48000, 96000};
const int kFirstRateId = 2701;
const int kOtherId = 2708;

} // namespace

AStatus::AStatus(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, double rate,
                 AStatusListener* listener)
    : wxWindow(parent, id, pos, size, 0, wxPanelNameStr), m_listener(listener),
      m_menu(std::make_unique<wxMenu>()), m_rate(rate)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (int i = 0; i < 7; ++i)
        m_menu->AppendCheckItem(kFirstRateId + i, wxString::Format(wxT("%d Hz"), kRates[i]));
    m_menu->AppendCheckItem(kOtherId, _("Other..."));
    CheckRateItem();
    Bind(wxEVT_PAINT, &AStatus::OnPaint, this);
    const wxEventTypeTag<wxMouseEvent> mouse[] = {
        wxEVT_LEFT_DOWN,    wxEVT_LEFT_UP,      wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
        wxEVT_RIGHT_DOWN,   wxEVT_RIGHT_UP,     wxEVT_MOTION,       wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
    };
    for (const auto& type : mouse)
        Bind(type, &AStatus::OnMouseEvent, this);
    // The bound id range 2701 ... 2707 keeps OnRateItem's index inside kRates; Other has its own
    // handler.
    Bind(wxEVT_MENU, &AStatus::OnRateItem, this, kFirstRateId, kFirstRateId + 6);
    Bind(wxEVT_MENU, &AStatus::OnRateOther, this, kOtherId);
}

void AStatus::SetRate(double rate)
{
    // Unlike ChooseRate, this tells no listener, and an unchanged rate skips the redraw.
    if (rate == m_rate)
        return;
    m_rate = rate;
    CheckRateItem();
    Redraw();
}

void AStatus::SetField(const char* text, int index)
{
    // Only slots 0 and 1 are painted; the rest are kept for GetField. A null text is ignored, and
    // a text equal to the stored one avoids a repaint.
    if (index < 0 || index >= kFieldCount || !text)
        return;
    const wxString value = wxString::FromUTF8(text);
    if (value == m_fields[index])
        return;
    m_fields[index] = value;
    Redraw();
}

wxString AStatus::GetField(int index) const
{
    return index >= 0 && index < kFieldCount ? m_fields[index] : wxString();
}

void AStatus::Redraw()
{
    // OnPaint returns before caching when either side is not positive, so an empty size never
    // matches a cached one and the next paint rebuilds the bitmap.
    m_bitmapSize = wxSize();  // the cached picture no longer matches
    Refresh(false);
}

void AStatus::CheckRateItem()
{
    // Matching is exact: 44100 checks id 2705, while 44100.5 or 22000 falls to Other. Every other
    // item is unchecked, so exactly one check remains.
    int checked = kOtherId;
    for (int i = 0; i < 7; ++i)
        if (m_rate == kRates[i])
            checked = kFirstRateId + i;
    for (int item = kFirstRateId; item <= kOtherId; ++item)
        m_menu->Check(item, item == checked);
}

wxString AStatus::FitText(wxDC& dc, wxString text, int width)
{
    // Drops one character at a time from the end until the text fits; a width too small for one
    // character, or a negative one, gives an empty string.
    while (!text.empty() && dc.GetTextExtent(text).x > width)
        text.RemoveLast();
    return text;
}

void AStatus::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The field rectangles are computed only here, so they stay empty until the first paint and a
    // click before it hits nothing.
    if (!m_bitmap.IsOk() || m_bitmapSize != size) {
        m_bitmap = wxBitmap(size.x, size.y);
        m_bitmapSize = size;
        wxMemoryDC dc(m_bitmap);
        AColor::Medium(&dc, false);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(0, 0, size.x, 0);
        AColor::Bevel(dc, true, wxRect(0, 1, size.x - 1, size.y - 2));
        dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

        m_topRect = wxRect(4, 6, size.x - 8, 17);
        AColor::Bevel(dc, false, m_topRect);
        dc.DrawText(FitText(dc, m_fields[0], m_topRect.width - 6), 7, 8);

        const wxString label = _("Project rate:");
        dc.DrawText(label, 3, 31);
        // The rate box starts 10 pixels after the label: for an 80-pixel label it spans x 90 ...
        // 139.
        m_rateRect = wxRect(dc.GetTextExtent(label).x + 10, 29, 50, 17);
        AColor::Bevel(dc, true, m_rateRect);
        dc.DrawText(wxString::Format(wxT("%d"), static_cast<int>(std::lround(m_rate))), m_rateRect.x + 3,
                    m_rateRect.y + 2);

        // Continuing that example, the bottom field starts at 139 + 1 + 10 = 150 and, in a
        // 400-pixel bar, is 400 - 19 - 150 = 231 wide.
        const int bottomLeft = m_rateRect.GetRight() + 1 + 10;
        m_bottomRect = wxRect(bottomLeft, 29, size.x - 19 - bottomLeft, 17);
        AColor::Bevel(dc, false, m_bottomRect);
        dc.DrawText(FitText(dc, m_fields[1], m_bottomRect.width - 6), m_bottomRect.x + 3, m_bottomRect.y + 2);
        // Releases the bitmap from the memory DC before the bitmap is drawn to the window.
        dc.SelectObject(wxNullBitmap);
    }
    paint.DrawBitmap(m_bitmap, 0, 0);
}

void AStatus::OnMouseEvent(wxMouseEvent& event)
{
    // A press of any mouse button inside the rate box opens the menu.
    if (!event.ButtonDown() || !m_rateRect.Contains(event.GetPosition()))
        return;
    {
        // Drawn straight on the window, not on the cached bitmap, so the box looks pressed while
        // the menu is open. The scope releases this DC before PopupMenu, which returns only after
        // the menu closes.
        wxClientDC dc(this);
        AColor::Bevel(dc, false, m_rateRect);
    }
    PopupMenu(m_menu.get(), m_rateRect.GetLeft(), m_rateRect.GetBottom() + 1);
    wxClientDC dc(this);
    AColor::Bevel(dc, true, m_rateRect);
}

void AStatus::ChooseRate(double rate)
{
    m_rate = rate;
    CheckRateItem();
    // The listener may be null; when set, it hears the new rate before the bar is redrawn.
    if (m_listener)
        m_listener->RateChanged(rate);
    Redraw();
}

void AStatus::OnRateItem(wxCommandEvent& event)
{
    ChooseRate(kRates[event.GetId() - kFirstRateId]);
}

AStatus::Answer AStatus::ApplyRateAnswer(const wxString& answer)
{
    if (answer.empty())
        return Answer::Unchanged;
    double rate = 0;
    // ToCDouble reads a period as the decimal point whatever the locale, and the negated range
    // test also refuses NaN.
    if (!answer.ToCDouble(&rate) || !(rate >= 1 && rate <= 100000))
        return Answer::Refused;
    ChooseRate(rate);
    return Answer::Accepted;
}

void AStatus::OnRateOther(wxCommandEvent&)
{
    const wxString answer = wxGetTextFromUser(_("Enter a rate in Hz (samples per second):"), _("Set Rate"),
                                              wxString::Format(wxT("%d"), static_cast<int>(m_rate)), this);
    if (ApplyRateAnswer(answer) == Answer::Refused)
        wxMessageBox(_("Invalid rate."));
    // Clicking Other toggles its check mark. Re-checking from m_rate restores the mark of the rate
    // in force, including after a refused or empty answer.
    CheckRateItem();
}

void AStatus::DrawDragHandle(wxDC& dc, int x, int y)
{
    AColor::Medium(&dc, false);
    // An 18 by 12 box whose bottom-right corner is at (x, y).
    dc.DrawRectangle(x - 17, y - 11, 18, 12);
    // Diagonal grip lines, a dark one and a light one beside it.
    for (int i = 0; i < 12; i += 4) {
        // i takes 0, 4 and 8, giving three pairs of lines; each light line starts one pixel
        // further left and ends one pixel higher than its dark line.
        AColor::Dark(&dc, false);
        dc.DrawLine(x - i, y, x + 1, y - i - 1);
        AColor::Light(&dc, false);
        dc.DrawLine(x - i - 1, y, x + 1, y - i - 2);
    }
}
