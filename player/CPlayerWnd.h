// The preview window of the main window: plays the queue's selected item
// with sound on a player thread, with play, pause, stop, a position slider,
// snapshots of the picture and a button that opens the snapshot folder.
//
// Threads: every member is touched on the GUI thread only. The player
// thread hands the picture, stop requests and slider values over as events
// that carry their run's number (PreviewRun); events of a stopped run are
// ignored.
#pragma once

#include "player/PreviewRun.h"
#include "ui/CSkinPanel.h"
#include "ui/KnobSlider.h"

#include <wx/sound.h>
#include <wx/treebase.h>

#include <memory>

class AButton;
class CMediaListWnd;
class SDLPanel;

enum {
    ID_PREVIEW_PLAY = 1006,
    ID_PREVIEW_PAUSE = 1009,
    ID_PREVIEW_STOP = 1012,
    ID_PREVIEW_VIDEO = 1039,
    ID_PREVIEW_SLIDER = 1040,
    ID_PREVIEW_FOLDER = 1105,
    ID_PREVIEW_SNAP = 1106,
};

class CPlayerWnd : public CSkinPanel {
public:
    CPlayerWnd(wxWindow* parent, int id);
    ~CPlayerWnd() override;

    // Stops a running preview, as the stop button does.
    void StopPreview();

    // Skinned-panel hooks.
    void CreateChildren();
    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override;
    void RefreshLanguage() override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("PreviewPanel"); }

    // The snapshot folder ("SnapPath", made when missing) and the next free
    // snapshot name in it for the previewed item.
    wxString GetSnapPath() const;
    wxString FindSnapName(const wxString& folder) const;

    void OnBnClickedPlay(wxCommandEvent& event);
    void OnBnClickedStop(wxCommandEvent& event);
    void OnBnClickedPause(wxCommandEvent& event);
    void OnBnClickedSnap(wxCommandEvent& event);
    void OnBnClickOpenSnap(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);
    void OnUpdatePlay(wxUpdateUIEvent& event);
    void OnUpdateStop(wxUpdateUIEvent& event);
    void OnUpdatePause(wxUpdateUIEvent& event);
    void OnUpdateSlider(wxUpdateUIEvent& event);
    void OnUpdateSnap(wxUpdateUIEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);

    bool IsPlaying() const { return m_run && m_run->IsPlaying(); }
    bool IsPaused() const { return m_run && m_run->IsUserPaused(); }
    wxTreeItemId GetPreviewRow() const { return m_row; }
    SDLPanel* GetVideoPanel() const { return m_video; }
    mvx::KnobSlider* GetSlider() const { return m_slider; }
    const wxSound& GetShutter() const { return m_shutter; }

private:
    CMediaListWnd* Queue() const;
    void OnPreviewStop(wxThreadEvent& event);
    void OnPreviewPosition(wxThreadEvent& event);

    mvx::KnobSlider* m_slider = nullptr;       // child windows, owned by the panel
    AButton* m_btnPlay = nullptr;
    AButton* m_btnStop = nullptr;
    AButton* m_btnPause = nullptr;
    AButton* m_btnSnap = nullptr;
    AButton* m_btnFolder = nullptr;
    SDLPanel* m_video = nullptr;
    wxSound m_shutter;
    std::unique_ptr<PreviewRun> m_run;  // made with the video panel

    // The previewed row and what a snapshot needs of its item, kept while
    // playing (the row's record may go before the preview is stopped).
    wxTreeItemId m_row;
    wxString m_outputName;
    bool m_hasAudio = false;
    double m_length = 0;  // the item's real length in seconds, 0 unknown

    int m_buttonSpacing = 0;
    int m_sliderSpace = 0;
    int m_videoSpace = 0;
    int m_bgMode = 0;

    wxDECLARE_EVENT_TABLE();
};
