// The one top-level window: it creates the queue panel, the profile panel
// and the preview window, the output-folder strip, the status line, the overall
// progress gauge, the log window, the file-information window and the log
// button; reads its layout metrics from the current skin; places every
// child by fixed rules; restores and saves its position; and carries the
// menu bar. The queue commands of the menus go to the queue panel, whose
// update-UI rules enable them; the frame itself handles file information,
// language, skin, preferences, help, feedback, about, the log button and
// closing. GTK asks for a menu's update-UI rules when the menu opens.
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

    // After the skin changed: the new skin's metrics, size and layout.
    void ApplySkinLayout();

    void OnSize(wxSizeEvent& event);
    void OnClickLog(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // Closes at once, without a question (the terminate or interrupt
    // signal): the engines are stopped as Stop does, open dialogs end, and
    // the frame goes.
    void CloseWithoutAsking();

    // Menu commands.
    void OnFileAdd(wxCommandEvent& event);
    void OnFileRemove(wxCommandEvent& event);
    void OnFileClear(wxCommandEvent& event);
    void OnFileEncode(wxCommandEvent& event);
    void OnFileStop(wxCommandEvent& event);
    void OnFileTrim(wxCommandEvent& event);
    void OnFileEncodeSelected(wxCommandEvent& event);
    void OnFilePauseSelected(wxCommandEvent& event);
    void OnFileStopSelected(wxCommandEvent& event);
    void OnFileExit(wxCommandEvent& event);
    // No properties window exists; the command does nothing.
    void OnFileProperties(wxCommandEvent&) {}
    void OnChangeSkin(wxCommandEvent& event);
    void OnShowInfomation(wxCommandEvent& event);
    void OnLanguageSelection(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnFeedBack(wxCommandEvent& event);
    void OnHelpAbout(wxCommandEvent& event);
    void OnSettingsPreferences(wxCommandEvent& event);

    // Update-UI rules of the menu commands.
    void OnUpdateFileAdd(wxUpdateUIEvent& event);
    void OnUpdateFileRemove(wxUpdateUIEvent& event);
    void OnUpdateFileClear(wxUpdateUIEvent& event);
    void OnUpdateFileEncode(wxUpdateUIEvent& event);
    void OnUpdateFileStop(wxUpdateUIEvent& event);
    void OnUpdateFileTrim(wxUpdateUIEvent& event);
    void OnUpdateFileEncodeSelected(wxUpdateUIEvent& event);
    void OnUpdateFilePauseSelected(wxUpdateUIEvent& event);
    void OnUpdateFileStopSelected(wxUpdateUIEvent& event);
    void OnUpdateFileProperties(wxUpdateUIEvent& event);
    void OnUpdateFileExit(wxUpdateUIEvent& event) { event.Enable(true); }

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
