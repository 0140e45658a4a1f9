#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CInfoDlg.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/CPropfileSet.h"
#include "frame/OpenDialogs.h"
#include "player/CPlayerWnd.h"
#include "ui/AButton.h"
#include "ui/CLogWnd.h"
#include "ui/CSkinMgr.h"
#include "ui/CStatusBarWnd.h"
#include "ui/CTitleBar.h"

#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include <algorithm>

namespace {
CMainFrame* g_pMainFrm = nullptr;

// GTK refuses sizes below 1.
wxSize AtLeastOne(int w, int h)
{
    return wxSize(std::max(w, 1), std::max(h, 1));
}
} // namespace

CMainFrame* GetMainFrm()
{
    return g_pMainFrm;
}

wxBEGIN_EVENT_TABLE(CMainFrame, wxFrame)
    EVT_SIZE(CMainFrame::OnSize)
    EVT_BUTTON(ID_LOG_BUTTON, CMainFrame::OnClickLog)
    EVT_CLOSE(CMainFrame::OnClose)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title), m_timer(this, ID_FRAME_TIMER)
{
    g_pMainFrm = this;
    g_skinMgr.LoadSkin(ChosenSkinFolder());
    CreateChildren();
    InitSkin();
    ReadMetrics();
    m_logButton->LoadButtonSkin(wxT("log"), false, wxSize(0, 0));
    PlaceChildren();
    ApplySize();

    // The position saved is the frame's own, as the window manager places
    // it, so restoring it puts the frame back where it was.
    const int x = g_pref.GetInt(wxT("WinX"), wxT("Preferences"), 0);
    const int y = g_pref.GetInt(wxT("WinY"), wxT("Preferences"), 0);
    if (x == 0 && y == 0) {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        Move((screen.GetWidth() - m_width) / 2, (screen.GetHeight() - m_height) / 2);
    } else {
        Move(x, y);
    }
    m_timer.Start(500);
}

CMainFrame::~CMainFrame()
{
    if (g_pMainFrm == this)
        g_pMainFrm = nullptr;
    const wxPoint pos = GetPosition();
    g_pref.PutInt(wxT("WinX"), pos.x, wxT("Preferences"));
    g_pref.PutInt(wxT("WinY"), pos.y, wxT("Preferences"));
    m_timer.Stop();
    // The queue goes first: it detaches its engines from the log window and
    // the status bar before those windows go.
    m_queue->Destroy();
    m_queue = nullptr;
}

wxString CMainFrame::ChosenSkinFolder()
{
    wxString folder = g_pref.GetString(wxT("last_skin"), wxT("Preferences"), wxEmptyString);
    if (folder.empty())
        folder = g_pref.GetAppBuddleDir() + wxT("/skin/default");
    return folder;
}

int CMainFrame::InitSkin()
{
    return g_skinMgr.LoadSkin(ChosenSkinFolder());
}

bool CMainFrame::CreateChildren()
{
    m_title = new CTitleBar(this);
    m_queue = new CMediaListWnd(this);
    m_profilePanel = new CPropfileSet(this);
    m_player = new CPlayerWnd(this, wxID_ANY);
    m_output = new COutputPanel(this);
    m_status = new CStatusBarWnd(this);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxPoint(0, 0), wxSize(1, 1), wxGA_SMOOTH | wxGA_HORIZONTAL);
    m_gauge->SetForegroundColour(wxColour(0, 0, 255));
    m_gauge->Hide();
    m_log = new CLogWnd(this);
    m_info = new CInfoDlg(this);
    m_logButton = new AButton(this, ID_LOG_BUTTON, wxPoint(0, 0), wxSize(37, 20), false);
    return true;
}

void CMainFrame::ReadMetrics()
{
    m_skin.SetLanguage(&g_language);
    m_skin.Load(g_skinMgr.GetCurrentSkinPath());
    const wxString main = wxT("Main");
    m_topSpace = m_skin.GetInt(wxT("TopSpace"), 0, main);
    m_middleX = m_skin.GetInt(wxT("MiddleSpaceX"), 0, main);
    m_middleY = m_skin.GetInt(wxT("MiddleSpaceY"), 0, main);
    m_border = m_skin.GetInt(wxT("BorderSpace"), 0, main);
    m_bottom = m_skin.GetInt(wxT("BottomSpace"), 0, main);
    m_statusHeight = m_skin.GetInt(wxT("StatusHeight"), 0, main);
    m_outputHeight = m_skin.GetInt(wxT("OutputPanelHeight"), 0, main);
    m_progressHeight = m_skin.GetInt(wxT("ProgressHeight"), 0, main);
    m_playerWidth = m_skin.GetInt(wxT("PlayerWndWidth"), 0, main);
    m_playerHeight = m_skin.GetInt(wxT("PlayerWndHeight"), 0, main);
    m_marginRight = m_skin.GetInt(wxT("MarginRight"), 0, main);
    m_width = m_skin.GetInt(wxT("Width"), 0, main);
    m_height = m_skin.GetInt(wxT("Height"), 0, main);
}

void CMainFrame::ApplySize()
{
    const wxSize size = AtLeastOne(m_width, m_height);
    SetSize(size);
    SetMinSize(size);
}

void CMainFrame::PlaceChildren()
{
    if (!m_queue)
        return;
    const wxSize client = GetClientSize();
    const int W = client.GetWidth();
    const int H = client.GetHeight();
    const int B = m_border, T = m_topSpace, MX = m_middleX, MY = m_middleY, BS = m_bottom;
    // The strip is as tall as the toolkit's controls need, at least the skin's height.
    const int SH = m_statusHeight, OH = m_output->GetNeededHeight(m_outputHeight), PH = m_progressHeight;
    const int PW = m_playerWidth, PV = m_playerHeight;
    const int LW = W - PW - MX - 2 * B;
    const int G = m_gauge->IsShown() ? PH : 0;
    const int LB = m_logButton->GetSize().GetWidth();

    auto place = [](wxWindow* w, int x, int y, int width, int height) {
        w->Move(x, y);
        w->SetSize(AtLeastOne(width, height));
    };
    place(m_title, 0, 0, W, T);
    m_title->Hide();
    place(m_queue, B, T, LW, H - T - OH - BS - SH - G);
    place(m_output, B, H - OH - BS - SH - G, LW, OH);
    place(m_gauge, B, H - BS - SH - PH + MY, LW, PH - MY);
    place(m_status, B, H - BS - SH + MY, W - B - PW - MX - LB - 23, SH);
    m_logButton->Move(W - PW - B - MX - LB, H - BS - SH + MY);
    place(m_profilePanel, W - PW - B, T, PW, H - T - PV - MY - BS);
    place(m_player, W - PW - B, H - PV - BS, PW, PV);
}

void CMainFrame::RefreshLanguage()
{
    m_queue->RefreshLanguage();
    m_player->RefreshLanguage();
    m_output->RefreshLanguage();
    m_profilePanel->RefreshLanguage();
    m_status->RefreshLanguage();
    m_logButton->Show();
    ReadMetrics();
    ApplySize();
    PlaceChildren();
    ApplySize();
    m_queue->PlaceChildren();
    m_player->PlaceChildren();
    m_output->PlaceChildren();
    m_profilePanel->PlaceChildren();
    m_status->PlaceChildren();
}

void CMainFrame::OnSize(wxSizeEvent&)
{
    PlaceChildren();
    if (m_queue)
        m_queue->AdjustWidth();
    Update();
}

void CMainFrame::OnClickLog(wxCommandEvent&)
{
    m_log->SetTitle(g_language.GetString(755));
    m_log->Show();
    m_log->ShowLog();
    m_log->Raise();
}

void CMainFrame::OnClose(wxCloseEvent&)
{
    if (m_closingNow)
        return;  // the frame is going already
    // Paused items are work in hand too: closing would end their engines.
    if (m_queue && m_queue->HasWorkInHand() &&
        wxMessageBox(g_language.GetString(173), g_language.GetString(174),
                     wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, this) != wxYES)
        return;
    if (m_closingNow)
        return;  // a signal closed the frame while the question was open
    Destroy();
}

void CMainFrame::CloseWithoutAsking()
{
    if (m_closingNow)
        return;
    m_closingNow = true;
    if (m_queue)
        m_queue->StopForExit();
    // A question still open would keep its loop (and this frame) alive.
    mvx::EndOpenDialogs();
    Destroy();
}
