// The one top-level window: it creates the queue panel, the profile panel
// and the preview window, the output-folder strip, the status line, the overall
// progress gauge, the log window, the file-information window and the log
// button; reads its layout metrics from the current skin; places every
// child by fixed rules; and restores and saves its position.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinInfo.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

class AButton;
class CInfoDlg;
class CLogWnd;
class CMediaListWnd;
class COutputPanel;
class CPlayerWnd;
class CPropfileSet;
class CStatusBarWnd;
class CTitleBar;
class wxGauge;
class wxPanel;

enum { ID_LOG_BUTTON = 1038, ID_FRAME_TIMER = 1051 };

class CMainFrame : public wxFrame {
public:
    explicit CMainFrame(const wxString& title);
    ~CMainFrame() override;

    virtual void PlaceChildren();
    virtual void RefreshLanguage();
    // The frame takes no skin pictures of its own.
    virtual int LoadSkin(const wxString&) { return 0; }

    bool CreateChildren();
    // Loads the skin "last_skin" names, else the bundle's default skin.
    int InitSkin();
    static wxString ChosenSkinFolder();

    void OnSize(wxSizeEvent& event);
    void OnClickLog(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // Closes at once, without a question (the terminate or interrupt
    // signal): the engines are stopped as Stop does, open dialogs end, and
    // the frame goes.
    void CloseWithoutAsking();

    CMediaListWnd* GetQueuePanel() const { return m_queue; }
    CStatusBarWnd* GetStatusWnd() const { return m_status; }
    wxGauge* GetGauge() const { return m_gauge; }
    CLogWnd* GetLogWnd() const { return m_log; }
    CInfoDlg* GetInfoDlg() const { return m_info; }
    COutputPanel* GetOutputPanel() const { return m_output; }
    CPropfileSet* GetProfilePanel() const { return m_profilePanel; }
    CPlayerWnd* GetPlayerWnd() const { return m_player; }
    AButton* GetLogButton() const { return m_logButton; }

private:
    void ReadMetrics();
    void ApplySize();

    CTitleBar* m_title = nullptr;       // child windows, owned by the frame
    CMediaListWnd* m_queue = nullptr;
    CPropfileSet* m_profilePanel = nullptr;
    CPlayerWnd* m_player = nullptr;
    COutputPanel* m_output = nullptr;
    CStatusBarWnd* m_status = nullptr;
    wxGauge* m_gauge = nullptr;
    CLogWnd* m_log = nullptr;
    CInfoDlg* m_info = nullptr;
    AButton* m_logButton = nullptr;
    CSkinInfo m_skin;
    int m_topSpace = 0, m_middleX = 0, m_middleY = 0, m_border = 0, m_bottom = 0;
    int m_statusHeight = 0, m_outputHeight = 0, m_progressHeight = 0;
    int m_playerWidth = 0, m_playerHeight = 0, m_marginRight = 0;
    int m_width = 0, m_height = 0;
    wxTimer m_timer;
    bool m_closingNow = false;  // CloseWithoutAsking has begun

    wxDECLARE_EVENT_TABLE();
};

// The one main frame (null before it is built).
CMainFrame* GetMainFrm();
