/*
 * Main window: creates every panel and dialog, reads its layout numbers from the skin's "Main"
 * section, and places the children by hand in PlaceChildren on each size, language or skin change.
 * Queue commands and their menu states are passed straight to CMediaListWnd; the frame itself
 * handles skin, language, help, preferences and closing. g_pMainFrm makes the frame reachable
 * through GetMainFrm from construction to destruction. Closing asks first when the queue has work
 * in hand, unless CloseWithoutAsking has set m_closingNow; the position is restored from
 * "WinX"/"WinY" and saved again on destruction.
 */
#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CAbout.h"
#include "frame/CChooseDlg.h"
#include "frame/CInfoDlg.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/CPropfileSet.h"
#include "frame/MainMenuBar.h"
#include "frame/OpenDialogs.h"
#include "frame/PreferencesCommand.h"
#include "frame/SkinChoice.h"
#include "player/CPlayerWnd.h"
#include "ui/AButton.h"
#include "ui/CLogWnd.h"
#include "ui/CSkinMgr.h"
#include "ui/CStatusBarWnd.h"
#include "ui/CTitleBar.h"
#include "ui/LaunchBrowser.h"
#include "ui/MessageBox.h"

#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include <algorithm>

namespace {
// Set at the start of the constructor, cleared in the destructor only while it still points to
// that frame.
CMainFrame* g_pMainFrm = nullptr;

// GTK refuses sizes below 1.
wxSize AtLeastOne(int w, int h)
{
    // Every size handed to the place lambda passes here, so a negative height from a very small
    // window becomes 1.
    return wxSize(std::max(w, 1), std::max(h, 1));
}

// A saved position may come from another screen or a window of another size:
// the window is moved as little as needed to lie whole on the display that
// holds the position (the first one when none does).
wxPoint OnScreen(wxPoint at, const wxSize& size)
{
    // A point on no display gives wxNOT_FOUND, which falls back to display 0.
    const int index = wxDisplay::GetFromPoint(at);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // E.g. an area from 0 to 1919 and a width of 800: x 1500 becomes min(1500, 1120) = 1120, and x
    // -50 becomes 0; a window wider than the area keeps its left edge at the area's left.
    at.x = std::max(area.GetLeft(), std::min(at.x, area.GetRight() + 1 - size.GetWidth()));
    at.y = std::max(area.GetTop(), std::min(at.y, area.GetBottom() + 1 - size.GetHeight()));
    return at;
}
} // namespace

CMainFrame* GetMainFrm()
{
    return g_pMainFrm;
}

// Pairs the update-UI handler and the command handler of one id.
#define MVX_COMMAND(id, update, command) EVT_UPDATE_UI(id, update) EVT_MENU(id, command)

wxBEGIN_EVENT_TABLE(CMainFrame, wxFrame)
    EVT_SIZE(CMainFrame::OnSize)
    MVX_COMMAND(ID_FILE_ADD, CMainFrame::OnUpdateFileAdd, CMainFrame::OnFileAdd)
    MVX_COMMAND(ID_FILE_REMOVE, CMainFrame::OnUpdateFileRemove, CMainFrame::OnFileRemove)
    MVX_COMMAND(ID_FILE_CLEAR, CMainFrame::OnUpdateFileClear, CMainFrame::OnFileClear)
    MVX_COMMAND(ID_FILE_ENCODE, CMainFrame::OnUpdateFileEncode, CMainFrame::OnFileEncode)
    MVX_COMMAND(ID_FILE_TRIM, CMainFrame::OnUpdateFileTrim, CMainFrame::OnFileTrim)
    MVX_COMMAND(ID_FILE_STOP, CMainFrame::OnUpdateFileStop, CMainFrame::OnFileStop)
    MVX_COMMAND(ID_FILE_ENCODE_SELECTED, CMainFrame::OnUpdateFileEncodeSelected, CMainFrame::OnFileEncodeSelected)
    MVX_COMMAND(ID_FILE_PAUSE_SELECTED, CMainFrame::OnUpdateFilePauseSelected, CMainFrame::OnFilePauseSelected)
    MVX_COMMAND(ID_FILE_STOP_SELECTED, CMainFrame::OnUpdateFileStopSelected, CMainFrame::OnFileStopSelected)
    MVX_COMMAND(ID_FILE_EXIT, CMainFrame::OnUpdateFileExit, CMainFrame::OnFileExit)
    MVX_COMMAND(wxID_EXIT, CMainFrame::OnUpdateFileExit, CMainFrame::OnFileExit)
    EVT_MENU(ID_CHANGE_SKIN, CMainFrame::OnChangeSkin)
    EVT_MENU_RANGE(QVOLanguage::LanguageCommandId(0), QVOLanguage::LanguageCommandId(13),
                   CMainFrame::OnLanguageSelection)
    EVT_MENU_RANGE(QVOLanguage::LanguageCommandId(14), QVOLanguage::LanguageCommandId(14) + 0xFFF,
                   CMainFrame::OnLanguageSelection)
    EVT_MENU(ID_HELP_CONTENTS, CMainFrame::OnHelpContents)
    EVT_MENU(wxID_ABOUT, CMainFrame::OnHelpAbout)
    MVX_COMMAND(ID_FILE_PROPERTIES, CMainFrame::OnUpdateFileProperties, CMainFrame::OnFileProperties)
    EVT_MENU(wxID_PREFERENCES, CMainFrame::OnSettingsPreferences)
    EVT_MENU(ID_SHOW_INFORMATION, CMainFrame::OnShowInfomation)
    EVT_MENU(ID_FEEDBACK, CMainFrame::OnFeedBack)
    EVT_BUTTON(ID_LOG_BUTTON, CMainFrame::OnClickLog)
    EVT_CLOSE(CMainFrame::OnClose)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title), m_timer(this, ID_FRAME_TIMER)
{
    // Set before any child is made, so children can already reach the frame through GetMainFrm.
    g_pMainFrm = this;
    g_skinMgr.LoadSkin(ChosenSkinFolder());
    CreateChildren();
    InitSkin();
    // PlaceChildren and ApplySize below use the numbers read here, so this comes first.
    ReadMetrics();
    m_logButton->LoadButtonSkin(wxT("log"), false, wxSize(0, 0));
    // The menu bar is built in the language in use at this point.
    SetMenuBar(mvx::BuildMainMenuBar(g_language, g_pref.GetDisplayName()));
    PlaceChildren();
    ApplySize();

    // The position saved is the frame's own, as the window manager places
    // it, so restoring it puts the frame back where it was.
    const int x = g_pref.GetInt(wxT("WinX"), wxT("Preferences"), 0);
    const int y = g_pref.GetInt(wxT("WinY"), wxT("Preferences"), 0);
    const wxSize size = GetSize();
    // Both at 0 (also when nothing is stored) centres the frame on display 0: e.g. screen width
    // 1920 and frame width 1000 give x 460.
    if (x == 0 && y == 0) {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        Move((screen.GetWidth() - size.GetWidth()) / 2, (screen.GetHeight() - size.GetHeight()) / 2);
    } else {
        Move(OnScreen(wxPoint(x, y), size));
    }
    // Fires every 500 ms to this frame under ID_FRAME_TIMER.
    m_timer.Start(500);
}

CMainFrame::~CMainFrame()
{
    if (g_pMainFrm == this)
        g_pMainFrm = nullptr;
    // Saved here, read back by the next construction.
    const wxPoint pos = GetPosition();
    g_pref.PutInt(wxT("WinX"), pos.x, wxT("Preferences"));
    g_pref.PutInt(wxT("WinY"), pos.y, wxT("Preferences"));
    // The timer is stopped before the children are torn down.
    m_timer.Stop();
    // The queue goes first: it detaches its engines from the log window and
    // the status bar before those windows go.
    m_queue->Destroy();
    m_queue = nullptr;
}

wxString CMainFrame::ChosenSkinFolder()
{
    // The stored skin folder is resolved against the application's own skin folder.
    return mvx::ResolveSkinFolder(mvx::StoredSkinFolder(), g_pref.GetAppBuddleDir() + wxT("/skin"));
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
    // The gauge runs 0 to 100 and starts hidden; PlaceChildren gives it room only while it is
    // shown.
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
    // The skin reader gets the language before it loads the current skin's settings.
    m_skin.SetLanguage(&g_language);
    m_skin.Load(g_skinMgr.GetCurrentSkinPath());
    const wxString main = wxT("Main");
    // Every number missing from the skin reads as 0.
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
    // Between the panels the skin's own colour shows, not the desktop
    // theme's, which may be far from the skin's (a dark theme, a light skin).
    const wxColour back = m_skin.GetColour(wxT("BackColour"), main);
    // Without a skin colour, wxNullColour gives the frame its default background back.
    SetBackgroundColour(back.IsOk() ? back : wxNullColour);
}

void CMainFrame::ApplySize()
{
    // The skin's size is the window's inside: a window manager's frame and
    // the menu bar come on top of it, so the skin's layout gets its room.
    // Never below a usable size, whatever the skin says.
    const wxSize least = mvx::MinimumWindowSize();
    // E.g. a skin of 600x400 with a least size of 800x500 gives 800x500; the same size is both the
    // minimum and the current client size.
    const wxSize size(std::max(m_width, least.GetWidth()), std::max(m_height, least.GetHeight()));
    SetMinClientSize(size);
    SetClientSize(size);
}

void CMainFrame::PlaceChildren()
{
    // A size event may come before CreateChildren has run; without the queue there is nothing to
    // place.
    if (!m_queue)
        return;
    const wxSize client = GetClientSize();
    const int W = client.GetWidth();
    const int H = client.GetHeight();
    const int B = m_border, T = m_topSpace, MX = m_middleX, MY = m_middleY, BS = m_bottom;
    // The strip is as tall as the toolkit's controls need, at least the skin's height.
    const int SH = m_statusHeight, OH = m_output->GetNeededHeight(m_outputHeight), PH = m_progressHeight;
    const int PW = m_playerWidth, PV = m_playerHeight;
    // Left column width: the client width less the player column, the middle gap and both borders,
    // e.g. 1000 - 300 - 5 - 20 = 675.
    const int LW = W - PW - MX - 2 * B;
    // The gauge takes height from the queue only while it is shown.
    const int G = m_gauge->IsShown() ? PH : 0;
    const int LB = m_logButton->GetSize().GetWidth();

    auto place = [](wxWindow* w, int x, int y, int width, int height) {
        w->Move(x, y);
        w->SetSize(AtLeastOne(width, height));
    };
    place(m_title, 0, 0, W, T);
    // The title bar is sized but kept hidden.
    m_title->Hide();
    // The queue gets what remains of the left column after top space, output panel, bottom space,
    // status strip and gauge.
    place(m_queue, B, T, LW, H - T - OH - BS - SH - G);
    place(m_output, B, H - OH - BS - SH - G, LW, OH);
    place(m_gauge, B, H - BS - SH - PH + MY, LW, PH - MY);
    // The status strip ends short of the log button, with 23 pixels more kept free.
    place(m_status, B, H - BS - SH + MY, W - B - PW - MX - LB - 23, SH);
    m_logButton->Move(W - PW - B - MX - LB, H - BS - SH + MY);
    // The right column holds the profile panel above the player, which sits on the bottom space.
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
    // The log button is shown again with the new texts.
    m_logButton->Show();
    ReadMetrics();
    ApplySize();
    PlaceChildren();
    ApplySize();
    // Each panel lays out its own children again for the new texts and sizes.
    m_queue->PlaceChildren();
    m_player->PlaceChildren();
    m_output->PlaceChildren();
    m_profilePanel->PlaceChildren();
    m_status->PlaceChildren();
}

void CMainFrame::OnSize(wxSizeEvent&)
{
    PlaceChildren();
    // The queue adjusts its widths after it has been given its new size.
    if (m_queue)
        m_queue->AdjustWidth();
    // Repaints at once rather than at the next idle time.
    Update();
}

void CMainFrame::OnClickLog(wxCommandEvent&)
{
    // The title is read each time the log opens, so it follows the current language.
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
        mvx::MessageBox(g_language.GetString(173), g_language.GetString(174),
                     wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, this) != wxYES)
        return;
    if (m_closingNow)
        return;  // a signal closed the frame while the question was open
    // Destroy rather than Skip, so the frame goes only on this path.
    Destroy();
}

void CMainFrame::CloseWithoutAsking()
{
    if (m_closingNow)
        return;
    // Set before the queue stops, so a close event arriving meanwhile is turned away by OnClose.
    m_closingNow = true;
    if (m_queue)
        m_queue->StopForExit();
    // A question still open would keep its loop (and this frame) alive.
    mvx::EndOpenDialogs();
    Destroy();
}

void CMainFrame::ApplySkinLayout()
{
    ReadMetrics();
    // Called after the chooser has applied a skin: metrics, log button, size and layout all follow
    // the new skin.
    m_logButton->LoadButtonSkin(wxT("log"), false, wxSize(0, 0));
    ApplySize();
    PlaceChildren();
    m_queue->AdjustWidth();
    Refresh();
}

// ---- queue commands --------------------------------------------------------

void CMainFrame::OnFileAdd(wxCommandEvent& event) { m_queue->OnBnClickedAdd(event); }
// Each forwards to the queue panel's handler of the same name; m_queue is set from CreateChildren
// until the destructor.
void CMainFrame::OnFileRemove(wxCommandEvent& event) { m_queue->OnBnClickedRemove(event); }
void CMainFrame::OnFileClear(wxCommandEvent& event) { m_queue->OnBnClickedClear(event); }
void CMainFrame::OnFileEncode(wxCommandEvent& event) { m_queue->OnBnClickedEncode(event); }
void CMainFrame::OnFileStop(wxCommandEvent& event) { m_queue->OnBnClickedStop(event); }
void CMainFrame::OnFileTrim(wxCommandEvent& event) { m_queue->OnBnClickedTrim(event); }
void CMainFrame::OnFileEncodeSelected(wxCommandEvent& event) { m_queue->OnFileEncodeSelected(event); }
void CMainFrame::OnFilePauseSelected(wxCommandEvent& event) { m_queue->OnFilePauseSelected(event); }
void CMainFrame::OnFileStopSelected(wxCommandEvent& event) { m_queue->OnFileStopSelected(event); }

void CMainFrame::OnUpdateFileAdd(wxUpdateUIEvent& event) { m_queue->OnUpdateFileAdd(event); }
void CMainFrame::OnUpdateFileRemove(wxUpdateUIEvent& event) { m_queue->OnUpdateFileRemove(event); }
void CMainFrame::OnUpdateFileClear(wxUpdateUIEvent& event) { m_queue->OnUpdateFileClear(event); }
void CMainFrame::OnUpdateFileStop(wxUpdateUIEvent& event) { m_queue->OnUpdateFileStop(event); }
void CMainFrame::OnUpdateFileTrim(wxUpdateUIEvent& event) { m_queue->OnUpdateFileTrim(event); }
void CMainFrame::OnUpdateFileEncodeSelected(wxUpdateUIEvent& event) { m_queue->OnUpdateFileEncodeSelected(event); }
void CMainFrame::OnUpdateFilePauseSelected(wxUpdateUIEvent& event) { m_queue->OnUpdateFilePauseSelected(event); }
void CMainFrame::OnUpdateFileStopSelected(wxUpdateUIEvent& event) { m_queue->OnUpdateFileStopSelected(event); }
void CMainFrame::OnUpdateFileProperties(wxUpdateUIEvent& event) { m_queue->OnUpdateFileProperties(event); }

void CMainFrame::OnUpdateFileEncode(wxUpdateUIEvent& event)
{
    m_queue->OnUpdateFileEncode(event);
    // The item reads "Pause" while the queue converts.
    wxMenuBar* bar = GetMenuBar();
    // An id of 0, no menu bar, or too few menus leaves the label as it is.
    if (event.GetId() == 0 || !bar || bar->GetMenuCount() <= static_cast<size_t>(kConvertMenu))
        return;
    wxMenuItem* item = bar->GetMenu(kConvertMenu)->FindItem(event.GetId());
    const wxString label = g_language.GetSubMenuItem(m_queue->IsEncoding(true) ? kPauseText : kEncodeText);
    // The label is set only when it changes, not on every update-UI pass.
    if (item && item->GetItemLabel() != label)
        item->SetItemLabel(label);
}

// ---- the frame's own commands ------------------------------------------------

void CMainFrame::OnFileExit(wxCommandEvent&)
{
    // Close(false) passes through OnClose, so the question about work in hand still comes.
    Close(false);
}

void CMainFrame::OnChangeSkin(wxCommandEvent&)
{
    CChooseDlg chooser(this);
    // The chooser calls back when a skin is applied, and the frame lays itself out for it.
    chooser.SetOnSkinApplied([this] { ApplySkinLayout(); });
    chooser.ShowModal();
}

void CMainFrame::OnShowInfomation(wxCommandEvent&)
{
    // The info window is modeless and stays owned by the frame between showings.
    m_info->Show();
}

void CMainFrame::OnLanguageSelection(wxCommandEvent& event)
{
    const int index = QVOLanguage::LanguageIndex(event.GetId());
    wxMenuBar* bar = GetMenuBar();
    // An id outside the loaded languages, no menu bar, or too few menus ignores the command.
    if (index < 0 || static_cast<size_t>(index) >= g_language.GetLanguageCount() || !bar ||
        bar->GetMenuCount() <= static_cast<size_t>(kSettingsMenu))
        return;
    // The name comes from the list, not from the item's label, which the
    // toolkit may have changed (mnemonics).
    g_language.SetLanguage(g_language.GetLanguageString(index));
    mvx::RetextMainMenuBar(bar, g_language, g_pref.GetDisplayName());
    // The mark follows the language now in use, whoever sent the command.
    for (size_t i = 0; i < g_language.GetLanguageCount(); ++i) {
        if (g_language.GetLanguageString(i) == g_language.GetLanguage()) {
            if (wxMenuItem* item = bar->FindItem(QVOLanguage::LanguageCommandId(i)))
                item->Check(true);
        }
    }
    RefreshLanguage();
    // Stored as "language" after everything has been retexted.
    g_pref.PutString(wxT("language"), g_language.GetLanguage(), wxT("Preferences"));
}

void CMainFrame::OnHelpContents(wxCommandEvent&)
{
    // The readme in the application folder is opened as a file URL.
    mvx::OpenAddress(mvx::FileUrl(g_pref.GetAppBuddleDir() + wxT("/readme.htm")), this);
}

void CMainFrame::OnFeedBack(wxCommandEvent&)
{
    mvx::OpenAddress(g_pref.GetAppInfo().feedback, this);
}

void CMainFrame::OnHelpAbout(wxCommandEvent&)
{
    CAbout about(this);
    about.ShowModal();
}

void CMainFrame::OnSettingsPreferences(wxCommandEvent&)
{
    // Opens the preferences on their general page.
    mvx::ShowPreferences(this, mvx::kPreferencesGeneralPage);
}
