// The trim dialog's player panel: previews one queue item with its own
// player run, shows the position as a time text beside the slider, and marks
// the chosen begin and end (whole seconds) on the slider, each marker where
// the knob stands at its value. The slider counts
// whole seconds up to the item's real length rounded up, so the last
// fraction of a second can be kept. Paused, a move of the slider or a step
// shows the picture of the new place and stays paused.
//
// Threads: every member is touched on the GUI thread only; the player
// thread hands the picture, stop requests and positions over as events of
// its run (PreviewRun).
#pragma once

#include "player/PreviewRun.h"
#include "ui/CSkinPanel.h"
#include "ui/KnobSlider.h"

#include <wx/bitmap.h>

#include <memory>

class AButton;
class MediaItemData;
class SDLPanel;
class wxButton;

enum {
    ID_TRIM_VIDEO = 1090,
    ID_TRIM_SLIDER = 1092,
    ID_TRIM_STOP = 1093,
    ID_TRIM_PAUSE = 1094,
    ID_TRIM_SET_BEGIN = 1096,
    ID_TRIM_SET_END = 1097,
    ID_TRIM_PREV = 1098,
    ID_TRIM_NEXT = 1099,
    ID_TRIM_PLAY = 1100,
};

class CTrimPanel : public CSkinPanel {
public:
    CTrimPanel(MediaItemData* item, wxWindow* parent, int id);
    ~CTrimPanel() override;

    // begin = start; end = start + duration when the duration is above 0,
    // else the item's end; both kept within the slider, the begin before
    // the item's end and the end after the begin (an item of 0 s: both 0).
    void SetTrimTimes(long start, long duration);
    void GetTrimTimes(long& start, long& duration) const;
    // The trim keeps at least a moment of the item (or the item has none).
    bool KeepsSomething() const { return m_end > m_begin || m_range == 0; }
    // The trim cuts something off the start or the end.
    bool CutsSomething() const { return m_begin > 0 || m_end < m_range; }
    long GetBegin() const { return m_begin; }
    long GetEnd() const { return m_end; }

    // Stops a running preview (the stop button's work).
    void StopPreview();

    // Skinned-panel hooks.
    void CreateChildren();
    virtual void Init() {}
    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("PreviewPanel"); }

    void OnBnClickedPlay(wxCommandEvent& event);
    void OnBnClickedStop(wxCommandEvent& event);
    void OnBnClickedPause(wxCommandEvent& event);
    void OnBnClickedSetBegin(wxCommandEvent& event);
    void OnBnClickedSetEnd(wxCommandEvent& event);
    void OnBnClickedPrev(wxCommandEvent& event);
    void OnBnClickedNext(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);
    void OnUpdatePlay(wxUpdateUIEvent& event);
    void OnUpdateStop(wxUpdateUIEvent& event);
    void OnUpdatePause(wxUpdateUIEvent& event);
    void OnUpdateSlider(wxUpdateUIEvent& event);
    void OnUpdateSetBegin(wxUpdateUIEvent& event);
    void OnUpdateSetEnd(wxUpdateUIEvent& event);
    void OnUpdatePrev(wxUpdateUIEvent& event);
    void OnUpdateNext(wxUpdateUIEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);

    bool IsPlaying() const { return m_run && m_run->IsPlaying(); }
    bool IsPaused() const { return m_run && m_run->IsUserPaused(); }
    const wxString& GetTimeText() const { return m_timeText; }
    mvx::KnobSlider* GetSlider() const { return m_slider; }
    SDLPanel* GetVideoPanel() const { return m_video; }
    // The x of the begin and the end marker's centre, where the knob's
    // centre is at their values; false when none is drawn (an item of 0 s).
    bool GetMarkerCentres(int& beginX, int& endX) const;
    // Where the time text is drawn: room for the longest time of the item.
    wxRect GetTimeTextRect() const;
    // The width the panel needs for its buttons to show their labels whole.
    int NeededWidth() const;

private:
    void OnPreviewStop(wxThreadEvent& event);
    void OnPreviewPosition(wxThreadEvent& event);
    void StepSlider(int step);
    wxSize TimeTextSize() const;
    static wxSize TextButtonSize(wxButton* button);

    MediaItemData* m_item;              // the queue's row record, not owned
    long m_begin = 0;
    long m_end = 0;
    int m_range = 0;                    // slider maximum, whole seconds
    double m_length = 0;                // real length in seconds, 0 unknown
    mvx::KnobSlider* m_slider = nullptr;       // child windows, owned by the panel
    AButton* m_btnPlay = nullptr;
    AButton* m_btnStop = nullptr;
    AButton* m_btnPause = nullptr;
    AButton* m_btnPrev = nullptr;
    AButton* m_btnNext = nullptr;
    wxButton* m_btnSetBegin = nullptr;
    wxButton* m_btnSetEnd = nullptr;
    SDLPanel* m_video = nullptr;
    wxBitmap m_beginMarker;
    wxBitmap m_endMarker;
    wxString m_timeText;
    std::unique_ptr<PreviewRun> m_run;  // made with the video panel
    int m_buttonSpacing = 0;
    int m_sliderSpace = 0;
    int m_videoSpace = 0;

    wxDECLARE_EVENT_TABLE();
};
