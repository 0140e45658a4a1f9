/*
 * Preview panel of the main frame: it lays out play, pause, stop, snapshot and folder buttons, a
 * seek slider and a video panel, and drives a PreviewRun that plays the queue's selected row. Play
 * starts a run from the row's source and length, or ends a user pause. The run's thread reports
 * back through stop and position events, which are acted on only when m_run->IsCurrent accepts
 * them. Update-UI handlers enable the controls from IsPlaying, IsPaused and the queue's encoding
 * state, and snapshots are written by avp_capture.
 */
#include "player/CPlayerWnd.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/CSnapPanel.h"
#include "frame/MediaItemData.h"
#include "player/PlaybackEnd.h"
#include "player/SDLPanel.h"
#include "player/SnapshotName.h"
#include "player/avp.h"
#include "app/CProfile.h"
#include "ui/AButton.h"
#include "ui/CSkinMgr.h"
#include "ui/NineSlice.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
const int kMargin = 10;
const int kCorner = 7;
// Slider positions run 0 to 100, so a position maps to length * value / 100 seconds.
const int kSliderRange = 100;
const int kSliderHeight = 16;
const unsigned kTipSnap = 701;
const unsigned kTipFolder = 702;
} // namespace

wxBEGIN_EVENT_TABLE(CPlayerWnd, CSkinPanel)
    EVT_UPDATE_UI(ID_PREVIEW_PLAY, CPlayerWnd::OnUpdatePlay)
    EVT_UPDATE_UI(ID_PREVIEW_STOP, CPlayerWnd::OnUpdateStop)
    EVT_UPDATE_UI(ID_PREVIEW_PAUSE, CPlayerWnd::OnUpdatePause)
    EVT_UPDATE_UI(ID_PREVIEW_SLIDER, CPlayerWnd::OnUpdateSlider)
    EVT_UPDATE_UI(ID_PREVIEW_SNAP, CPlayerWnd::OnUpdateSnap)
    EVT_BUTTON(ID_PREVIEW_PLAY, CPlayerWnd::OnBnClickedPlay)
    EVT_BUTTON(ID_PREVIEW_STOP, CPlayerWnd::OnBnClickedStop)
    EVT_BUTTON(ID_PREVIEW_PAUSE, CPlayerWnd::OnBnClickedPause)
    EVT_BUTTON(ID_PREVIEW_SNAP, CPlayerWnd::OnBnClickedSnap)
    EVT_BUTTON(ID_PREVIEW_FOLDER, CPlayerWnd::OnBnClickOpenSnap)
    EVT_COMMAND_SCROLL_THUMBTRACK(ID_PREVIEW_SLIDER, CPlayerWnd::OnSlider)
    EVT_COMMAND_SCROLL_THUMBRELEASE(ID_PREVIEW_SLIDER, CPlayerWnd::OnSlider)
    EVT_SIZE(CPlayerWnd::OnSize)
    EVT_MOVE(CPlayerWnd::OnMove)
wxEND_EVENT_TABLE()

CPlayerWnd::CPlayerWnd(wxWindow* parent, int id) : CSkinPanel(parent, id)
{
    // What the player thread hands over.
    Bind(wxEVT_PREVIEW_STOP, &CPlayerWnd::OnPreviewStop, this);
    Bind(wxEVT_PREVIEW_POSITION, &CPlayerWnd::OnPreviewPosition, this);
    // Spacing values come from the skin's section for this panel, 0 when absent.
    m_buttonSpacing = m_skinInfo.GetInt(wxT("PlayerButtonsHSpacing"), 0, GetIniSection());
    m_sliderSpace = m_skinInfo.GetInt(wxT("SliderSpace"), 0, GetIniSection());
    m_videoSpace = m_skinInfo.GetInt(wxT("VideoSpace"), 0, GetIniSection());
    CreateChildren();
    g_skinMgr.AddItem(this);
}

CPlayerWnd::~CPlayerWnd()
{
    // Stops a running preview before the children and m_run are destroyed.
    StopPreview();
}

CMediaListWnd* CPlayerWnd::Queue() const
{
    // Null when the parent is not a CMainFrame; every caller then does nothing.
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    return frame ? frame->GetQueuePanel() : nullptr;
}

void CPlayerWnd::CreateChildren()
{
    const wxSize buttonSize(48, 48);
    m_btnPlay = new AButton(this, ID_PREVIEW_PLAY, wxPoint(0, 0), buttonSize, false);
    m_btnStop = new AButton(this, ID_PREVIEW_STOP, wxPoint(0, 0), buttonSize, false);
    m_btnPause = new AButton(this, ID_PREVIEW_PAUSE, wxPoint(0, 0), buttonSize, false);
    m_btnSnap = new AButton(this, ID_PREVIEW_SNAP, wxPoint(0, 0), buttonSize, false);
    m_btnFolder = new AButton(this, ID_PREVIEW_FOLDER, wxPoint(0, 0), buttonSize, false);
    m_video = new SDLPanel(this, ID_PREVIEW_VIDEO);
    // The range 0 to 10 is replaced by 0 to kSliderRange when a preview starts.
    m_slider = new mvx::KnobSlider(this, ID_PREVIEW_SLIDER, 0, 0, 10, wxPoint(0, 0), wxDefaultSize);
    {
        wxLogNull quiet;  // a missing sound is no reason for a message box
        m_shutter.Create(g_pref.GetAppBuddleDir() + wxT("/shutter.wav"));
    }
    m_btnSnap->SetToolTip(g_language.GetString(kTipSnap));
    m_btnFolder->SetToolTip(g_language.GetString(kTipFolder));
    m_video->SetBackgroundColour(*wxBLACK);
    // Made last, because it is handed the video panel created above.
    m_run = std::make_unique<PreviewRun>(this, m_video);
}

void CPlayerWnd::PlaceChildren()
{
    // Size and move events may arrive before the children exist.
    if (!m_btnPlay)
        return;
    const wxSize size = GetClientSize();
    const int W = size.GetWidth(), H = size.GetHeight();
    const wxSize button = m_btnPlay->GetSize();
    const int bw = button.GetWidth(), bh = button.GetHeight();
    const int hs = m_buttonSpacing, ss = m_sliderSpace, vs = m_videoSpace;
    const int m = kMargin;

    // For H = 300, bh = 48 and m = 10, the buttons sit at y = 250 and end 2 pixels above the
    // bottom.
    const int y = H - bh - m + 8;
    m_btnPlay->Move(m, y);
    m_btnPause->Move(m + bw + hs, y);
    m_btnStop->Move(m + 2 * (bw + hs), y);
    // Folder sits at the right margin, with snapshot to its left.
    m_btnFolder->Move(W - bw - m, y);
    m_btnSnap->Move(W - 2 * bw - m, y);

    // GTK 3 draws a slider taller than its 16-pixel band: it keeps the
    // band's centre and grows into the gaps around it.
    const int sliderY = y - ss - hs - 21;
    const int sliderHeight = std::max(kSliderHeight, m_slider->GetBestSize().GetHeight());
    // The top is moved up by half the extra height. For example, a best height of 24 puts the top
    // at sliderY - 4, so the 16-pixel band keeps its centre; widths never go below 1.
    m_slider->SetSize(m, sliderY + kSliderHeight / 2 - sliderHeight / 2, std::max(W - 2 * m, 1), sliderHeight);

    const int ph = m_btnPause->GetSize().GetHeight();
    // Subtracts the same gaps as the slider's placement, so the video ends above the slider band.
    const int videoHeight = H - 2 * m - ph - vs - ss - hs - 21;
    m_video->SetSize(m, m + 5, std::max(W - 2 * m, 1), std::max(videoHeight, 1));
    Refresh();
}

bool CPlayerWnd::LoadSkin(const wxString& folder)
{
    const bool result = CSkinPanel::LoadSkin(folder);
    m_btnPlay->LoadButtonSkin(wxT("play"));
    m_btnPause->LoadButtonSkin(wxT("playpause"));
    m_btnStop->LoadButtonSkin(wxT("playstop"));
    m_btnSnap->LoadButtonSkin(wxT("snap"));
    m_btnFolder->LoadButtonSkin(wxT("folder"));
    // Cached for DrawBackGround, which paints the nine-slice picture only when this is 0.
    m_bgMode = GetBgMode();
    PlaceChildren();
    return result;
}

void CPlayerWnd::RefreshLanguage()
{
    m_btnSnap->SetToolTip(g_language.GetString(kTipSnap));
    m_btnFolder->SetToolTip(g_language.GetString(kTipFolder));
    Refresh();
}

void CPlayerWnd::DrawBackGround(wxDC* dc)
{
    const wxBitmap* picture = GetSkinBitmap();
    if (m_bgMode != 0 || !picture || !picture->IsOk())
        return;
    mvx::PaintNineSliceFramed(*dc, *picture, GetClientSize(), kCorner);
}

void CPlayerWnd::OnSize(wxSizeEvent& event)
{
    PlaceChildren();
    CSkinPanel::OnSize(event);
}

void CPlayerWnd::OnMove(wxMoveEvent& event)
{
    PlaceChildren();
    event.Skip();
}

// ---- playing -------------------------------------------------------------

void CPlayerWnd::OnBnClickedPlay(wxCommandEvent&)
{
    // While a run is playing, Play only ends a user pause; OnUpdatePlay enables it then only when
    // paused.
    if (m_run->IsPlaying()) {
        m_run->EndUserPause();
        return;
    }
    CMediaListWnd* queue = Queue();
    // The button may still look enabled when encoding has just begun.
    if (!queue || queue->IsEncoding(true))
        return;
    const wxTreeItemId row = queue->GetCurSel();
    MediaItemData* item = row.IsOk() ? queue->GetMediaItemData(row) : nullptr;
    // The preview needs the source's length and streams, known once it has
    // been read.
    if (!item || item->IsReading())
        return;
    // A row that must not be opened here starts nothing; the log says why,
    // as selecting the row does.
    if (!item->MayPreview()) {
        queue->RefreshListItemLog(row);
        return;
    }
    m_row = row;
    // Names snapshots: the profile's output name, otherwise the source's file name without folder
    // or extension.
    m_outputName = item->GetProfile() ? item->GetProfile()->GetOutputName() : wxFileName(item->source).GetName();
    // Without audio, a snapshot plays the shutter sound instead.
    m_hasAudio = !item->fileInfo.audioStreams.empty();
    const _QVOFileInfo& p = item->fileInfo;
    m_length = mvx::RealLength(p.hours, p.minutes, p.seconds, p.microseconds);
    m_slider->SetRange(0, kSliderRange);
    m_slider->SetValue(0);
    // On failure StopPreview clears the row and name; the slider is already at 0.
    if (!m_run->Start(item->source, m_length, kSliderRange))
        StopPreview();
}

void CPlayerWnd::OnPreviewStop(wxThreadEvent& event)
{
    // A stop event from an earlier run is ignored.
    if (m_run->IsCurrent(event))
        StopPreview();
}

void CPlayerWnd::OnPreviewPosition(wxThreadEvent& event)
{
    // The slider is not moved while the user holds its thumb.
    if (m_run->IsCurrent(event) && !m_run->IsSliderHeld())
        m_slider->SetValue(event.GetInt());
}

void CPlayerWnd::StopPreview()
{
    // Cleared even when nothing plays, so a failed start leaves no stale row or name.
    m_row = wxTreeItemId();
    m_outputName.clear();
    if (!m_run || !m_run->IsPlaying())
        return;
    m_run->Stop();
    m_slider->SetValue(0);
}

void CPlayerWnd::OnBnClickedStop(wxCommandEvent&)
{
    StopPreview();
}

void CPlayerWnd::OnBnClickedPause(wxCommandEvent&)
{
    m_run->TogglePause();
}

void CPlayerWnd::OnSlider(wxScrollEvent& event)
{
    // Dragging only tells the run the thumb is held; the seek happens on release.
    if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK) {
        m_run->SliderTrack();
        return;
    }
    double length = m_length;
    if (length <= 0)
        length = std::max(avp_get_length(), 0.0);
    m_run->SliderRelease(length * m_slider->GetValue() / kSliderRange);
}

// ---- snapshots -----------------------------------------------------------

wxString CPlayerWnd::GetSnapPath() const
{
    return CSnapPanel::GetSnapPath();
}

wxString CPlayerWnd::FindSnapName(const wxString& folder) const
{
    return mvx::SnapshotName(folder, m_outputName);
}

void CPlayerWnd::OnBnClickedSnap(wxCommandEvent&)
{
    if (!IsPlaying())
        return;
    // wxLogNull keeps a failing sound from raising a message.
    if (!m_hasAudio && m_shutter.IsOk()) {
        wxLogNull quiet;
        m_shutter.Play(wxSOUND_ASYNC);
    }
    const wxString name = FindSnapName(mvx::SnapshotFolder(GetSnapPath()));
    avp_capture(name.fn_str());
}

void CPlayerWnd::OnBnClickOpenSnap(wxCommandEvent&)
{
    const wxString folder = GetSnapPath();
    if (!wxFileName::DirExists(folder))
        return;
    wxLogNull quiet;  // no file manager: nothing opens, and nothing is said
    wxLaunchDefaultApplication(folder);
}

// ---- update-UI -----------------------------------------------------------

void CPlayerWnd::OnUpdatePlay(wxUpdateUIEvent& event)
{
    CMediaListWnd* queue = Queue();
    if (!queue)
        return;
    const wxTreeItemId row = queue->GetCurSel();
    const MediaItemData* item = row.IsOk() ? queue->GetMediaItemData(row) : nullptr;
    const bool canStart = item && !item->IsReading();
    // Play may be enabled for a row that fails MayPreview; clicking it then only refreshes the
    // row's log.
    event.Enable(!queue->IsEncoding(true) && ((!IsPlaying() && canStart) || IsPaused()));
}

void CPlayerWnd::OnUpdateStop(wxUpdateUIEvent& event) { event.Enable(IsPlaying()); }

void CPlayerWnd::OnUpdatePause(wxUpdateUIEvent& event) { event.Enable(IsPlaying() && !IsPaused()); }

void CPlayerWnd::OnUpdateSlider(wxUpdateUIEvent& event) { event.Enable(IsPlaying()); }

void CPlayerWnd::OnUpdateSnap(wxUpdateUIEvent& event) { event.Enable(IsPlaying()); }
