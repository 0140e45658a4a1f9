#include "player/CTrimPanel.h"

#include "app/QVOLanguage.h"
#include "app/Utils.h"
#include "frame/MediaItemData.h"
#include "player/PlaybackEnd.h"
#include "player/SDLPanel.h"
#include "player/avp.h"
#include "ui/AButton.h"
#include "ui/CSkinMgr.h"
#include "ui/Contrast.h"
#include "ui/NineSlice.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const int kMargin = 10;
const int kCorner = 7;
const int kSliderHeight = 16;
// Between the slider and the time text, and the player and text buttons.
const int kGap = 6;
// From a text button's label to its edge, the border included.
const int kLabelRoom = 9;

wxString Str(unsigned id) { return g_language.GetString(id); }
} // namespace

wxBEGIN_EVENT_TABLE(CTrimPanel, CSkinPanel)
    EVT_UPDATE_UI(ID_TRIM_PLAY, CTrimPanel::OnUpdatePlay)
    EVT_UPDATE_UI(ID_TRIM_STOP, CTrimPanel::OnUpdateStop)
    EVT_UPDATE_UI(ID_TRIM_PAUSE, CTrimPanel::OnUpdatePause)
    EVT_UPDATE_UI(ID_TRIM_SLIDER, CTrimPanel::OnUpdateSlider)
    EVT_BUTTON(ID_TRIM_PLAY, CTrimPanel::OnBnClickedPlay)
    EVT_BUTTON(ID_TRIM_STOP, CTrimPanel::OnBnClickedStop)
    EVT_BUTTON(ID_TRIM_PAUSE, CTrimPanel::OnBnClickedPause)
    EVT_BUTTON(ID_TRIM_SET_BEGIN, CTrimPanel::OnBnClickedSetBegin)
    EVT_BUTTON(ID_TRIM_SET_END, CTrimPanel::OnBnClickedSetEnd)
    EVT_BUTTON(ID_TRIM_PREV, CTrimPanel::OnBnClickedPrev)
    EVT_BUTTON(ID_TRIM_NEXT, CTrimPanel::OnBnClickedNext)
    EVT_UPDATE_UI(ID_TRIM_SET_BEGIN, CTrimPanel::OnUpdateSetBegin)
    EVT_UPDATE_UI(ID_TRIM_SET_END, CTrimPanel::OnUpdateSetEnd)
    EVT_UPDATE_UI(ID_TRIM_PREV, CTrimPanel::OnUpdatePrev)
    EVT_UPDATE_UI(ID_TRIM_NEXT, CTrimPanel::OnUpdateNext)
    EVT_COMMAND_SCROLL_THUMBTRACK(ID_TRIM_SLIDER, CTrimPanel::OnSlider)
    EVT_COMMAND_SCROLL_THUMBRELEASE(ID_TRIM_SLIDER, CTrimPanel::OnSlider)
    EVT_SIZE(CTrimPanel::OnSize)
    EVT_MOVE(CTrimPanel::OnMove)
wxEND_EVENT_TABLE()

CTrimPanel::CTrimPanel(MediaItemData* item, wxWindow* parent, int id)
    : CSkinPanel(parent, id), m_item(item)
{
    Bind(wxEVT_PREVIEW_STOP, &CTrimPanel::OnPreviewStop, this);
    Bind(wxEVT_PREVIEW_POSITION, &CTrimPanel::OnPreviewPosition, this);
    if (m_item) {
        const _QVOFileInfo& p = m_item->fileInfo;
        m_length = mvx::RealLength(p.hours, p.minutes, p.seconds, p.microseconds);
        // The last fraction of a second is a second of its own on the
        // slider, so a trim can end where the item ends.
        m_range = std::max(m_item->duration, static_cast<int>(std::ceil(m_length - 1e-6)));
    }
    m_begin = 0;
    m_end = m_range;
    m_buttonSpacing = m_skinInfo.GetInt(wxT("PlayerButtonsHSpacing"), 0, GetIniSection());
    m_sliderSpace = m_skinInfo.GetInt(wxT("SliderSpace"), 0, GetIniSection());
    m_videoSpace = m_skinInfo.GetInt(wxT("VideoSpace"), 0, GetIniSection());
    CreateChildren();
    g_skinMgr.AddItem(this);
    m_timeText = Utils::ToTime(0);
}

CTrimPanel::~CTrimPanel()
{
    StopPreview();
}

void CTrimPanel::CreateChildren()
{
    const wxSize buttonSize(48, 48);
    m_btnPlay = new AButton(this, ID_TRIM_PLAY, wxPoint(0, 0), buttonSize, false);
    m_btnStop = new AButton(this, ID_TRIM_STOP, wxPoint(0, 0), buttonSize, false);
    m_btnPause = new AButton(this, ID_TRIM_PAUSE, wxPoint(0, 0), buttonSize, false);
    m_btnPrev = new AButton(this, ID_TRIM_PREV, wxPoint(0, 0), buttonSize, false);
    m_btnNext = new AButton(this, ID_TRIM_NEXT, wxPoint(0, 0), buttonSize, false);
    m_btnPrev->SetToolTip(Str(722));
    m_btnNext->SetToolTip(Str(723));
    m_btnSetBegin = new wxButton(this, ID_TRIM_SET_BEGIN, Str(724), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_btnSetEnd = new wxButton(this, ID_TRIM_SET_END, Str(725), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_btnSetBegin->SetToolTip(Str(729));
    m_btnSetEnd->SetToolTip(Str(730));
    m_video = new SDLPanel(this, ID_TRIM_VIDEO);
    m_slider = new mvx::KnobSlider(this, ID_TRIM_SLIDER, 0, 0, 20, wxDefaultPosition, wxDefaultSize);
    // GTK wants a range that is not empty; the panel's own range says 0.
    m_slider->SetRange(0, std::max(m_range, 1));
    m_slider->SetValue(0);
    {
        wxLogNull quiet;  // a skin without markers draws none
        const wxString folder = g_skinMgr.GetCurrentSkinPath();
        m_beginMarker.LoadFile(folder + wxT("/startnode.png"), wxBITMAP_TYPE_PNG);
        m_endMarker.LoadFile(folder + wxT("/endnode.png"), wxBITMAP_TYPE_PNG);
    }
    m_video->SetBackgroundColour(*wxBLACK);
    m_run = std::make_unique<PreviewRun>(this, m_video);
}

// ---- trim times ------------------------------------------------------------

void CTrimPanel::SetTrimTimes(long start, long duration)
{
    // The slider's last second is the item's end, partial or not: a begin
    // there would keep nothing.
    m_begin = std::clamp<long>(start, 0, std::max(m_range - 1, 0));
    m_end = duration > 0 ? std::clamp<long>(start + duration, std::min<long>(m_begin + 1, m_range), m_range)
                         : m_range;
    Refresh();
}

void CTrimPanel::GetTrimTimes(long& start, long& duration) const
{
    start = m_begin;
    duration = std::max(m_end - m_begin, 0L);
}

// ---- layout and painting ---------------------------------------------------

int CTrimPanel::NeededWidth() const
{
    // The player buttons, then the two text buttons at the size their
    // labels need.
    const int bw = m_btnPlay->GetSize().GetWidth();
    return kMargin + 5 * bw + 4 * m_buttonSpacing + kGap + TextButtonSize(m_btnSetBegin).GetWidth() + 5 +
           TextButtonSize(m_btnSetEnd).GetWidth() + kMargin;
}

wxSize CTrimPanel::TextButtonSize(wxButton* button)
{
    // A tight button, with room between its label and its border; the
    // toolkit's usual button would be far wider than its label.
    const wxSize best = button->GetBestSize();
    const int label = button->GetTextExtent(button->GetLabelText()).GetWidth();
    return wxSize(std::max(best.GetWidth(), label + 2 * kLabelRoom), best.GetHeight());
}

wxSize CTrimPanel::TimeTextSize() const
{
    // Room for the longest time this item shows, in the widest digit, so
    // the text never grows out of its place while it plays.
    wxChar widest = wxT('0');
    int widestWidth = 0;
    for (wxChar digit = wxT('0'); digit <= wxT('9'); ++digit) {
        const int w = GetTextExtent(wxString(digit)).GetWidth();
        if (w > widestWidth) {
            widestWidth = w;
            widest = digit;
        }
    }
    wxString longest = Utils::ToTimeEx(m_range);
    for (wxString::iterator it = longest.begin(); it != longest.end(); ++it)
        if (wxIsdigit(*it))
            *it = widest;
    return GetTextExtent(longest);
}

void CTrimPanel::PlaceChildren()
{
    if (!m_btnPlay)
        return;
    const wxSize size = GetClientSize();
    const int W = size.GetWidth(), H = size.GetHeight();
    const wxSize button = m_btnPlay->GetSize();
    const int bw = button.GetWidth(), bh = button.GetHeight();
    const int hs = m_buttonSpacing, ss = m_sliderSpace;
    const int m = kMargin;

    const int y = H - bh - m + 2;
    int x = m;
    for (AButton* b : {m_btnPlay, m_btnPause, m_btnStop, m_btnPrev, m_btnNext}) {
        b->Move(x, y);
        x += bw + hs;
    }
    // The text buttons get the room their labels need, from the right.
    const wxSize endSize = TextButtonSize(m_btnSetEnd);
    const wxSize beginSize = TextButtonSize(m_btnSetBegin);
    const int endX = W - m - endSize.GetWidth();
    m_btnSetEnd->SetSize(endX, y + (bh - endSize.GetHeight()) / 2, endSize.GetWidth(), endSize.GetHeight());
    m_btnSetBegin->SetSize(endX - 5 - beginSize.GetWidth(), y + (bh - beginSize.GetHeight()) / 2,
                           beginSize.GetWidth(), beginSize.GetHeight());

    // The slider's row: the slider keeps its band's centre, and the time
    // text stands right of it, centred on the knob's track.
    const int bandY = y - ss - hs - 23;
    const int sliderHeight = std::max(kSliderHeight, m_slider->GetBestSize().GetHeight());
    const int sliderWidth = std::max(W - 2 * m - kGap - TimeTextSize().GetWidth(), 1);
    m_slider->SetSize(m, bandY + kSliderHeight / 2 - sliderHeight / 2, sliderWidth, sliderHeight);

    // The video fills the width and what is left above the slider's row.
    const int videoWidth = std::max((W - 2 * m) / 4 * 4, 1);
    const int videoHeight = std::min(videoWidth * 9 / 16, m_slider->GetPosition().y - (m + 5));
    m_video->SetSize(m + 1, m + 5, videoWidth, std::max(videoHeight, 1));
    Refresh();
}

bool CTrimPanel::LoadSkin(const wxString& folder)
{
    const bool result = CSkinPanel::LoadSkin(folder);
    m_btnPlay->LoadButtonSkin(wxT("play"));
    m_btnPause->LoadButtonSkin(wxT("playpause"));
    m_btnStop->LoadButtonSkin(wxT("playstop"));
    m_btnPrev->LoadButtonSkin(wxT("playprevious"));
    m_btnNext->LoadButtonSkin(wxT("playnext"));
    PlaceChildren();
    return result;
}

bool CTrimPanel::GetMarkerCentres(int& beginX, int& endX) const
{
    if (m_range <= 0)
        return false;
    // Each marker points at the knob's place for its value.
    const int sx = m_slider->GetPosition().x;
    beginX = sx + m_slider->KnobCentreX(static_cast<int>(m_begin));
    endX = sx + m_slider->KnobCentreX(static_cast<int>(m_end));
    return true;
}

wxRect CTrimPanel::GetTimeTextRect() const
{
    const wxRect slider = m_slider->GetRect();
    const wxRect track = m_slider->KnobTrack();
    const wxSize text = TimeTextSize();
    return wxRect(slider.GetRight() + 1 + kGap, slider.y + track.y + track.height / 2 - text.GetHeight() / 2,
                  text.GetWidth(), text.GetHeight());
}

void CTrimPanel::DrawBackGround(wxDC* dc)
{
    const wxBitmap* picture = GetSkinBitmap();
    if (GetBgMode() != 0 || !picture || !picture->IsOk())
        return;
    mvx::PaintNineSliceFramed(*dc, *picture, GetClientSize(), kCorner);

    // The markers' tips touch the middle of the slider's groove.
    const wxRect slider = m_slider->GetRect();
    const wxRect track = m_slider->KnobTrack();
    const int tipY = slider.y + track.y + track.height / 2;
    int beginX = 0, endX = 0;
    if (GetMarkerCentres(beginX, endX)) {
        for (const auto& [marker, x] : {std::make_pair(&m_beginMarker, beginX), std::make_pair(&m_endMarker, endX)})
            if (marker->IsOk())
                dc->DrawBitmap(*marker, x - marker->GetWidth() / 2, tipY - marker->GetHeight() + 1, true);
    }
    dc->SetFont(GetFont());
    // Readable on the skin's picture, whatever the theme's text colour.
    wxColour under = GetBackgroundColour();
    const wxImage centre = picture->ConvertToImage();
    if (centre.IsOk() && centre.GetWidth() > 0 && centre.GetHeight() > 0) {
        const int cx = centre.GetWidth() / 2, cy = centre.GetHeight() / 2;
        under.Set(centre.GetRed(cx, cy), centre.GetGreen(cx, cy), centre.GetBlue(cx, cy));
    }
    dc->SetTextForeground(mvx::Contrasting(GetForegroundColour(), under));
    const wxRect box = GetTimeTextRect();
    const wxSize text = dc->GetTextExtent(m_timeText);
    dc->DrawText(m_timeText, box.GetRight() + 1 - text.GetWidth(), box.y + (box.height - text.GetHeight()) / 2);
}

void CTrimPanel::OnSize(wxSizeEvent& event)
{
    PlaceChildren();
    CSkinPanel::OnSize(event);
}

void CTrimPanel::OnMove(wxMoveEvent& event)
{
    PlaceChildren();
    event.Skip();
}

// ---- playing ---------------------------------------------------------------

void CTrimPanel::OnBnClickedPlay(wxCommandEvent&)
{
    if (IsPlaying()) {
        m_run->EndUserPause();
        return;
    }
    if (!m_item || !m_item->MayPreview())
        return;
    // The slider counts whole seconds: its value is the position's.
    if (!m_run->Start(m_item->source, m_length, m_range, m_range))
        StopPreview();
}

void CTrimPanel::OnPreviewStop(wxThreadEvent& event)
{
    if (m_run->IsCurrent(event))
        StopPreview();
}

void CTrimPanel::OnPreviewPosition(wxThreadEvent& event)
{
    // While paused the slider shows the place the user chose, even when the
    // player plays a moment to show its picture.
    if (!m_run->IsCurrent(event) || m_run->IsSliderHeld() || m_run->IsUserPaused())
        return;
    const PreviewPosition p = event.GetPayload<PreviewPosition>();
    m_slider->SetValue(p.slider);
    m_timeText = Utils::ToTimeEx(static_cast<int>(p.seconds));
    Refresh();
}

void CTrimPanel::StopPreview()
{
    // A stop stops, whatever state the preview is in.
    if (!m_run || !m_run->IsPlaying())
        return;
    m_run->Stop();
    m_slider->SetValue(0);
}

void CTrimPanel::OnBnClickedStop(wxCommandEvent&)
{
    StopPreview();
}

void CTrimPanel::OnBnClickedPause(wxCommandEvent&)
{
    m_run->TogglePause();
}

void CTrimPanel::OnSlider(wxScrollEvent& event)
{
    Refresh();
    if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK) {
        m_run->SliderTrack();
        return;
    }
    if (!IsPlaying())
        return;
    // Paused, the player stays paused and shows the picture of the new
    // place: the picture a begin or an end is set on is the one shown.
    m_timeText = Utils::ToTimeEx(m_slider->GetValue());
    m_run->SliderRelease(m_slider->GetValue());
}

void CTrimPanel::StepSlider(int step)
{
    if (!IsPlaying() || !IsPaused())
        return;
    const int value = std::clamp(m_slider->GetValue() + step, 0, m_range);
    m_slider->SetValue(value);
    m_timeText = Utils::ToTimeEx(value);
    avp_set_cur_pos(value);
    Refresh();
}

void CTrimPanel::OnBnClickedPrev(wxCommandEvent&) { StepSlider(-1); }

void CTrimPanel::OnBnClickedNext(wxCommandEvent&) { StepSlider(1); }

void CTrimPanel::OnBnClickedSetBegin(wxCommandEvent&)
{
    // The buttons' enabling keeps begin and end in order; a click that came
    // before the enabling caught up must not undo that.
    const long value = m_slider->GetValue();
    if (!IsPlaying() || value >= m_end)
        return;
    m_begin = value;
    Refresh();
}

void CTrimPanel::OnBnClickedSetEnd(wxCommandEvent&)
{
    const long value = m_slider->GetValue();
    if (!IsPlaying() || value <= m_begin)
        return;
    m_end = value;
    Refresh();
}

// ---- update-UI ---------------------------------------------------------------

void CTrimPanel::OnUpdatePlay(wxUpdateUIEvent& event)
{
    const bool mayStart = !m_item || m_item->MayPreview();
    event.Enable((!IsPlaying() && mayStart) || IsPaused());
}

void CTrimPanel::OnUpdateStop(wxUpdateUIEvent& event) { event.Enable(IsPlaying()); }

void CTrimPanel::OnUpdatePause(wxUpdateUIEvent& event) { event.Enable(IsPlaying() && !IsPaused()); }

void CTrimPanel::OnUpdateSlider(wxUpdateUIEvent& event) { event.Enable(IsPlaying()); }

void CTrimPanel::OnUpdateSetBegin(wxUpdateUIEvent& event)
{
    event.Enable(IsPlaying() && m_slider->GetValue() < m_end);
}

void CTrimPanel::OnUpdateSetEnd(wxUpdateUIEvent& event)
{
    event.Enable(IsPlaying() && m_slider->GetValue() > m_begin);
}

void CTrimPanel::OnUpdatePrev(wxUpdateUIEvent& event) { event.Enable(IsPlaying() && IsPaused()); }

void CTrimPanel::OnUpdateNext(wxUpdateUIEvent& event) { event.Enable(IsPlaying() && IsPaused()); }
