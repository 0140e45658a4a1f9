/*
 * Runs the conversion queue panel: its six buttons, its list of rows, the background probing of
 * added files and the timed ticks that start, follow and finish conversions. Added paths wait in
 * m_toProbe, get an item and a probe submission in NewItem, wait in m_toList and become rows in
 * ListItem, all in time-boxed slices. Probe results come back on the GUI thread through
 * DeliverProbes. Encode queues items in m_queue, and StartTicks drives RunTick, which refreshes
 * every row and the gauge and stops the timer once the queue is idle. The selected row,
 * m_shownRow, is the one whose log, status line and file information are shown.
 */
#include "frame/CMediaListWnd.h"

#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/Utils.h"
#include "app/QVOLanguage.h"
#include "app/QVORedir.h"
#include "frame/CInfoDlg.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/InputRules.h"
#include "frame/CPropfileSet.h"
#include "frame/COutputPanel.h"
#include "frame/Choosers.h"
#include "frame/FileInfoText.h"
#include "frame/FileNames.h"
#include "frame/FileTypeFilter.h"
#include "frame/MediaItemData.h"
#include "frame/QueueEvents.h"
#include "frame/QueueProgress.h"
#include "frame/TrimMark.h"
#include "player/CPlayerWnd.h"
#include "player/CTrimDlg.h"
#include "ui/AButton.h"
#include "ui/CLogWnd.h"
#include "ui/CSkinMgr.h"
#include "ui/CStatusBarWnd.h"
#include "ui/FontFaces.h"
#include "ui/MessageBox.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>

using mvx::CConvertQueue;

namespace {

const long kListStyle = 0x2825;  // buttons, no lines, multiple, hidden root, full-row highlight
const int kLabelAlign = 0xD00;
// The base widths add up to 538 and the initial ones to 540, the client width that AdjustWidth
// treats as having no extra room.
const int kColumnBase[5] = {210, 80, 80, 80, 88};
const int kColumnInitial[5] = {210, 80, 80, 80, 90};
// A cell's text starts 2 pixels in and keeps 4 free before the column's end.
const int kStatusTextRoom = 10;
const unsigned kReadingText = 0x7E;       // a row's status while its source is read
const unsigned kReadingCountText = 0x7E1; // the status line: how many are still read
const unsigned kDoneShortText = 0x7A1;    // a done row whose target the engine found short

// Str reads the language's general strings by number, and Dlg its dialog strings.
wxString Str(unsigned id) { return g_language.GetString(id); }
wxString Dlg(unsigned id) { return g_language.GetDialogString(id); }

} // namespace

// Where a menu command and its button share one update-UI handler, both follow the same rule;
// sizing uses the base panel's handler.
wxBEGIN_EVENT_TABLE(CMediaListWnd, CSkinPanel)
    EVT_UPDATE_UI(ID_FILE_ADD, CMediaListWnd::OnUpdateFileAdd)
    EVT_UPDATE_UI(ID_FILE_PROPERTIES, CMediaListWnd::OnUpdateFileProperties)
    EVT_BUTTON(ID_BTN_ADD, CMediaListWnd::OnBnClickedAdd)
    EVT_BUTTON(ID_BTN_TRIM, CMediaListWnd::OnBnClickedTrim)
    EVT_BUTTON(ID_BTN_REMOVE, CMediaListWnd::OnBnClickedRemove)
    EVT_UPDATE_UI(ID_BTN_ADD, CMediaListWnd::OnUpdateFileAdd)
    EVT_UPDATE_UI(ID_FILE_CLEAR, CMediaListWnd::OnUpdateFileClear)
    EVT_UPDATE_UI(ID_BTN_CLEAR, CMediaListWnd::OnUpdateFileClear)
    EVT_UPDATE_UI(ID_FILE_REMOVE, CMediaListWnd::OnUpdateFileRemove)
    EVT_UPDATE_UI(ID_FILE_ENCODE, CMediaListWnd::OnUpdateFileEncode)
    EVT_UPDATE_UI(ID_FILE_TRIM, CMediaListWnd::OnUpdateFileTrim)
    EVT_UPDATE_UI(ID_BTN_ENCODE, CMediaListWnd::OnUpdateFileEncode)
    EVT_UPDATE_UI(ID_BTN_STOP, CMediaListWnd::OnUpdateFileStop)
    EVT_UPDATE_UI(ID_BTN_REMOVE, CMediaListWnd::OnUpdateFileRemove)
    EVT_UPDATE_UI(ID_BTN_TRIM, CMediaListWnd::OnUpdateFileTrim)
    EVT_BUTTON(ID_BTN_ENCODE, CMediaListWnd::OnBnClickedEncode)
    EVT_BUTTON(ID_BTN_CLEAR, CMediaListWnd::OnBnClickedClear)
    EVT_BUTTON(ID_BTN_STOP, CMediaListWnd::OnBnClickedStop)
    EVT_TREE_SEL_CHANGED(ID_MEDIA_LIST, CMediaListWnd::OnItemSelectedMediaList)
    EVT_COMMAND(wxID_ANY, wxEVT_TRIM_STATE_CHANGED, CMediaListWnd::OnTrimStateChanged)
    EVT_SIZE(CSkinPanel::OnSize)
    EVT_TIMER(ID_QUEUE_TIMER, CMediaListWnd::OnTimer)
wxEND_EVENT_TABLE()

CMediaListWnd::CMediaListWnd(wxWindow* parent)
    : CSkinPanel(parent, wxID_ANY),
      m_queue(mvx::StoredProcessCount()),
      m_timer(this, ID_QUEUE_TIMER),
      m_probes([this] { CallAfter(&CMediaListWnd::DeliverProbes); })
{
    m_buttonSpacing = m_skinInfo.GetInt(wxT("ButtonSpacing"), 0, GetIniSection());
    m_leftMargin = m_skinInfo.GetInt(wxT("LeftMargin"), 0, GetIniSection());
    m_rightMargin = m_skinInfo.GetInt(wxT("RightMargin"), 0, GetIniSection());
    // The queue reports going idle by putting the Encode button back to its non-busy look.
    m_queue.SetOnIdle([this] { SetButtonStateImage(false); });
    m_queue.SetOnStart([this](MediaItemData& item) { OnItemStarting(item); });
    // Reported on whichever thread learns of the end; the tick runs on ours
    // at once and starts the next item in the freed slot.
    m_queue.SetOnEngineEnded([this] { CallAfter(&CMediaListWnd::TickIfRunning); });
    CreateChildren();
    PlaceChildren();
    g_skinMgr.AddItem(this);
    // The panel ticks once a second from the start; RunTick stops the timer at the first tick that
    // finds nothing busy.
    m_timer.Start(1000);
}

CMediaListWnd::~CMediaListWnd()
{
    StopForExit();
}

void CMediaListWnd::StopForExit()
{
    // Set first: RunTick, StartTicks and the commands that ask a question check this flag and do
    // nothing once it is set.
    m_stoppedForExit = true;
    m_timer.Stop();
    m_queue.Shutdown(GetItems());
}

CMainFrame* CMediaListWnd::Frame() const
{
    // Null when the parent is not the main frame; every caller checks for that.
    return dynamic_cast<CMainFrame*>(GetParent());
}

CPlayerWnd* CMediaListWnd::Preview() const
{
    CMainFrame* frame = Frame();
    return frame ? frame->GetPlayerWnd() : nullptr;
}

void CMediaListWnd::StopPreview()
{
    if (CPlayerWnd* preview = Preview())
        preview->StopPreview();
}

void CMediaListWnd::CreateChildren()
{
    const wxSize buttonSize(65, 75);
    // The buttons start at 65x75 at the origin; LoadSkin gives them their look and PlaceChildren
    // their place.
    m_btnAdd = new AButton(this, ID_BTN_ADD, wxPoint(0, 0), buttonSize, false);
    m_btnRemove = new AButton(this, ID_BTN_REMOVE, wxPoint(0, 0), buttonSize, false);
    m_btnClear = new AButton(this, ID_BTN_CLEAR, wxPoint(0, 0), buttonSize, false);
    m_btnStop = new AButton(this, ID_BTN_STOP, wxPoint(0, 0), buttonSize, false);
    m_btnTrim = new AButton(this, ID_BTN_TRIM, wxPoint(0, 0), buttonSize, false);
    m_btnEncode = new AButton(this, ID_BTN_ENCODE, wxPoint(0, 0), buttonSize, false);
    // A label longer than the picture (another language) widens its button.
    for (AButton* b : {m_btnAdd, m_btnRemove, m_btnClear, m_btnStop, m_btnTrim, m_btnEncode})
        b->SetLabelPadding(5);

    m_list = new CMediaListCtrl(this, ID_MEDIA_LIST, wxDefaultPosition, wxDefaultSize, kListStyle);
    for (int i = 0; i < 5; ++i)
        m_list->AddColumn(Str(106 + i), kColumnInitial[i], wxALIGN_LEFT);
    // Every row is appended under this root, which the list's style keeps hidden.
    m_list->AddRoot(wxEmptyString);

    // Light only where the family has a true light face: a stand-in for
    // one can be a hairline face that reads poorly.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(11);
    m_list->SetFont(mvx::LightOrNormal(font));
    m_list->SetDropOwner(this);
    m_list->EnableMacStyle(true);
}

void CMediaListWnd::PlaceChildren()
{
    // Does nothing until CreateChildren has made the list; the margins are read again so that a
    // new skin's values apply.
    if (!m_list)
        return;
    m_leftMargin = m_skinInfo.GetInt(wxT("LeftMargin"), 0, GetIniSection());
    m_rightMargin = m_skinInfo.GetInt(wxT("RightMargin"), 0, GetIniSection());
    m_buttonSpacing = m_skinInfo.GetInt(wxT("ButtonSpacing"), 0, GetIniSection());

    const wxSize client = GetClientSize();
    const int w = client.GetWidth();
    const int h = client.GetHeight();

    int x = m_leftMargin;
    for (AButton* b : {m_btnAdd, m_btnRemove, m_btnClear}) {
        b->Move(x, m_buttonTop);
        x += b->GetSize().GetWidth() + m_buttonSpacing;
    }
    // The right group is laid from the right edge leftwards in the order trim, stop, encode. With
    // width 800, right margin 10, 65-pixel buttons and spacing 5, trim sits at 725, stop at 655
    // and encode at 585.
    x = w - m_rightMargin;
    for (AButton* b : {m_btnTrim, m_btnStop, m_btnEncode}) {
        x -= b->GetSize().GetWidth();
        b->Move(x, m_buttonTop);
        x -= m_buttonSpacing;
    }

    // GTK refuses sizes below 1.
    m_list->SetSize(m_listLeft + 1, m_listTop, std::max(w - 2, 1), std::max(h - m_listTop - 1, 1));
    Refresh();
}

void CMediaListWnd::AdjustWidth()
{
    // Width beyond 540 is shared equally among the five columns. At 790 pixels, extra is 50,
    // giving 260, 130, 130, 130 and 138. Below 540, extra is negative and the widths shrink, but
    // never under 1.
    const int extra = (GetClientSize().GetWidth() - 540) / 5;
    int widths[5];
    for (int i = 0; i < 5; ++i)
        widths[i] = std::max(kColumnBase[i] + extra, 1);
    // The state column shows its longest text of the language in use whole;
    // the name column gives up the room.
    const wxFont font = m_list->GetMainWindow()->GetFont();
    int longest = 0;
    for (const wxString& text : {Str(104), Str(105), Str(122), Str(kDoneShortText), Str(123), Str(124), Str(125),
                                 Str(kReadingText), wxString(wxT("100%"))}) {
        int w = 0, h = 0;
        m_list->GetMainWindow()->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        longest = std::max(longest, w);
    }
    const int need = longest + kStatusTextRoom;
    // Example: if the longest status text is 140 pixels wide, need is 150, so the state column
    // grows from 138 to 150 and the name column drops by 12 to 248.
    if (need > widths[4]) {
        widths[0] = std::max(widths[0] - (need - widths[4]), 1);
        widths[4] = need;
    }
    for (int i = 0; i < 5; ++i)
        m_list->SetColumnWidth(i, widths[i]);
}

bool CMediaListWnd::LoadSkin(const wxString& folder)
{
    // LabelButtons reloads each button's look after the base panel has loaded the skin. It uses
    // m_busyLook, so the Encode button keeps its pause look during a run.
    const bool result = CSkinPanel::LoadSkin(folder);
    LabelButtons();
    return result;
}

void CMediaListWnd::LabelButtons()
{
    const int extraWidth = m_skinInfo.GetInt(wxT("BtnExtraWidth"), 0, GetIniSection());
    const wxSize extra(extraWidth, 0);
    struct Look {
        AButton* button;
        const wxChar* picture;
        wxString label;
    };
    const Look looks[] = {
        {m_btnAdd, wxT("add"), Dlg(1002)},
        {m_btnRemove, wxT("remove"), Dlg(1003)},
        {m_btnClear, wxT("clear"), Dlg(1004)},
        {m_btnEncode, m_busyLook ? wxT("pause") : wxT("encode"), Dlg(m_busyLook ? 1009 : 1034)},
        {m_btnTrim, wxT("trim"), Str(700)},
        {m_btnStop, wxT("stop"), Dlg(1012)},
    };
    for (const Look& look : looks) {
        look.button->LoadButtonSkin(look.picture, false, extra);
        look.button->SetLabel(look.label, kLabelAlign);
    }
}

void CMediaListWnd::RefreshLanguage()
{
    for (int i = 0; i < 5; ++i)
        m_list->SetColumnText(i, Str(106 + i));
    // Every row's status and profile texts are set again in the new language before the layout,
    // because the column widths depend on the status texts.
    for (const wxTreeItemId& row : Rows()) {
        RefreshItemStatus(row);
        RefreshItemTargetName(row);
    }
    LoadSkin(g_skinMgr.GetCurrentSkinPath());
    PlaceChildren();
    AdjustWidth();
    Refresh();
}

void CMediaListWnd::DrawBackGround(wxDC* dc)
{
    // A skin with a non-zero BgMode gets none of this drawing.
    if (m_skinInfo.GetInt(wxT("BgMode"), 0, GetIniSection()) != 0)
        return;
    const wxSize client = GetClientSize();
    const int w = client.GetWidth();
    dc->SetPen(wxPen(wxColour(190, 190, 190), 1, wxPENSTYLE_SOLID));
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->DrawRectangle(0, 0, w, client.GetHeight());

    const wxBitmap* picture = GetSkinBitmap();
    if (!picture || !picture->IsOk())
        return;
    const int pw = picture->GetWidth();
    const int ph = picture->GetHeight();
    dc->SetPen(*wxTRANSPARENT_PEN);
    wxMemoryDC src(const_cast<wxBitmap&>(*picture));
    // The middle slice is tiled along the top; a picture too narrow to have
    // one (6 px or less) only gets its edges drawn.
    const int middle = pw - 6;
    // With a 20-pixel picture the middle slice is 14 wide and is tiled from x=3 in steps of 14;
    // the last tile is cut so that it ends at w-3.
    if (middle > 0) {
        for (int x = 3; x < w - 3; x += middle)
            dc->Blit(x, 0, std::min(middle, w - 3 - x), ph, &src, 3, 0);
    }
    const int edge = std::min(3, pw);
    // The 3-pixel end pieces are drawn last, with the picture's mask, over the ends of the tiled
    // row.
    dc->Blit(0, 0, edge, ph, &src, 0, 0, wxCOPY, true);
    dc->Blit(w - 3, 0, edge, ph, &src, std::max(pw - 3, 0), 0, wxCOPY, true);
}

// ---- rows ----------------------------------------------------------------

std::vector<wxTreeItemId> CMediaListWnd::Rows() const
{
    std::vector<wxTreeItemId> rows;
    const wxTreeItemId root = m_list->GetRootItem();
    if (!root.IsOk())
        return rows;
    long cookie = 0;
    // Only direct children of the root count as rows.
    for (wxTreeItemId row = m_list->GetFirstChild(root, cookie); row.IsOk();
         row = m_list->GetNextChild(root, cookie))
        rows.push_back(row);
    return rows;
}

CConvertQueue::Items CMediaListWnd::GetItems() const
{
    CConvertQueue::Items items;
    // Empty before CreateChildren has made the list; rows without an item are skipped.
    if (!m_list)
        return items;
    for (const wxTreeItemId& row : Rows()) {
        if (MediaItemData* item = m_list->GetMediaItemData(row))
            items.push_back(item);
    }
    return items;
}

wxTreeItemId CMediaListWnd::GetCurSel() const { return m_list->GetSelection(); }

size_t CMediaListWnd::GetItemCount() const { return m_list->GetChildrenCount(m_list->GetRootItem(), false); }

wxTreeItemId CMediaListWnd::GetNextItem(const wxTreeItemId& row) const { return m_list->GetNextSibling(row); }

MediaItemData* CMediaListWnd::GetMediaItemData(const wxTreeItemId& row) const
{
    return m_list->GetMediaItemData(row);
}

size_t CMediaListWnd::GetSelectedCount() const
{
    wxArrayTreeItemIds selections;
    // GetSelections returns how many rows are selected.
    return m_list->GetSelections(selections);
}

// ---- adding, removing, clearing ------------------------------------------

void CMediaListWnd::OnBnClickedAdd(wxCommandEvent&)
{
    // Until a folder is remembered (or when it has gone), the dialog opens
    // in the user's videos or home folder, not wherever the process started.
    const wxString start =
        mvx::OpenFolder(g_pref.GetString(wxT("last_openpath"), wxT("Preferences"), wxEmptyString));
    // An empty translation falls back to a fixed title.
    wxString message = Str(781);
    if (message.empty())
        message = wxT("Open");
    wxArrayString paths;
    if (!mvx::ChooseFilesToOpen(this, message, start, mvx::GetFileFilter(), paths))
        return;
    // Chosen files skip the refusal report of AddFiles; ListSome still drops any source that
    // IsRefusedSource refuses.
    ListLater(paths);
    // Remember where the files came from, so the next dialog opens there.
    if (!paths.empty())
        g_pref.PutString(wxT("last_openpath"), wxFileName(paths[0]).GetPath(), wxT("Preferences"));
}

bool CMediaListWnd::AddFiles(const wxArrayString& paths)
{
    wxArrayString taken;
    wxArrayString refused;
    for (const wxString& path : paths) {
        // What AddFile would refuse is told now, before any row is listed.
        const wxString why = mvx::DropRefusal(path);
        // A path is taken only when nothing refuses it and a profile is chosen. Without a profile,
        // every path is refused, with a general reason when DropRefusal gave none.
        if (why.empty() && m_profile)
            taken.Add(path);
        else
            refused.Add(path + wxT(": ") + (why.empty() ? wxString(wxT("it cannot be queued")) : why));
    }
    // Refusals are logged only when nothing at all was taken; a drop that is partly taken lists
    // the taken files and gives no report.
    if (taken.empty() && !refused.empty())
        LogRefused(refused);
    ListLater(taken);
    return !taken.empty();
}

void CMediaListWnd::ListLater(const wxArrayString& paths)
{
    for (const wxString& path : paths)
        m_toProbe.push_back(path);
    ListSome();
}

void CMediaListWnd::ListSome()
{
    // Each slice first hands files to the probe workers, which then read
    // while rows are listed, and lists a few rows always (a small drop is
    // listed at once), then as many as fit.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point probedBy = start + std::chrono::milliseconds(4);
    const Clock::time_point listedBy = start + std::chrono::milliseconds(10);
    const size_t kAtOnce = 16;
    // Cleared on entry, so that this slice can post the next one itself.
    m_listingPosted = false;
    if (!m_profile) {
        // Nothing may be added without a profile.
        m_toProbe.clear();
        m_toList.clear();
        m_readUnlisted = 0;
    }
    // Example with 100 paths: at least 16 items are made whatever the time, then more while under
    // 4 ms from the start. Listing then adds at least 16 rows, and more until 10 ms have passed;
    // the rest waits for the posted slice.
    while (!m_toProbe.empty() && (m_toList.size() < kAtOnce || Clock::now() < probedBy)) {
        // Refused sources are dropped here without a report.
        if (!mvx::IsRefusedSource(m_toProbe.front()))
            m_toList.push_back(NewItem(m_toProbe.front()));
        m_toProbe.pop_front();
    }
    const wxString profileName = m_profile ? m_profile->GetProfileShortName() : wxString();
    for (size_t listed = 0; !m_toList.empty() && (listed < kAtOnce || Clock::now() < listedBy); ++listed) {
        ListItem(m_list->GetRootItem(), std::move(m_toList.front()), profileName);
        m_toList.pop_front();
    }
    if ((!m_toProbe.empty() || !m_toList.empty()) && !m_listingPosted) {
        m_listingPosted = true;
        CallAfter(&CMediaListWnd::ListSome);
    }
    ShowReadingCount();
}

void CMediaListWnd::LogRefused(const wxArrayString& lines)
{
    CLogWnd* log = Frame() ? Frame()->GetLogWnd() : nullptr;
    if (!log)
        return;
    // The row shown so far is no longer the log's subject.
    for (MediaItemData* other : GetItems()) {
        if (other->GetDriver())
            other->GetDriver()->SetLogWnd(nullptr);
    }
    // With no shown row, a probe that comes in later does not write the log over the report.
    m_shownRow = wxTreeItemId();
    log->Clear();
    log->AddLog(wxT("Nothing was added from the drop:\n"));
    for (const wxString& line : lines)
        log->AddLog(line + wxT("\n"));
    log->ShowLog();
}

int CMediaListWnd::AddFile(const wxTreeItemId& parent, const wxString& path)
{
    // Returns -1 without adding a row when the parent is invalid, no profile is chosen or the
    // source is refused, and 1 once a row is listed.
    if (!parent.IsOk() || !m_profile || mvx::IsRefusedSource(path))
        return -1;
    ListItem(parent, NewItem(path), m_profile->GetProfileShortName());
    ShowReadingCount();
    return 1;
}

std::unique_ptr<MediaItemData> CMediaListWnd::NewItem(const wxString& path)
{
    auto item = std::make_unique<MediaItemData>(path);
    item->startOffset = 0;
    // The probe gets the raw pointer, while the unique_ptr (and later the row) owns the item; the
    // returned handle stays in reading until DeliverProbes clears it.
    item->reading = m_probes.Submit(item.get(), path);
    return item;
}

void CMediaListWnd::ListItem(const wxTreeItemId& parent, std::unique_ptr<MediaItemData> owned,
                             const wxString& profileName)
{
    // The placeholder text is overwritten at once by the file name in column 0.
    const wxTreeItemId row = m_list->AppendItem(parent, wxT("test"));
    const wxString name = GetFileNameNoExt(owned->source);
    m_list->SetItemText(row, 0, name);

    MediaItemData* item = owned.get();
    // Each row gets its own clone of the current profile, with the output name set to the source's
    // name without extension.
    std::unique_ptr<CProfile> clone = m_profile->Clone();
    clone->SetOutputName(name);
    item->SetProfile(std::move(clone));
    // From here on, the row owns the item.
    m_list->SetItemData(row, owned.release());

    // Column 2 holds the extension in lower case, after one leading space.
    m_list->SetItemText(row, 2, wxT(" ") + GetFileExt(item->source).Lower());
    // The clone's short name: the clone is read from the same file.
    m_list->SetItemText(row, 3, profileName);
    if (item->IsReading()) {
        RefreshItemStatus(row);
    } else {
        // The probe came back before the row existed, so DeliverProbes counted it in
        // m_readUnlisted; the count drops and the result is shown now.
        --m_readUnlisted;
        ShowProbe(row);
    }
}

void CMediaListWnd::DeliverProbes()
{
    // Rows are filled for a few milliseconds at a time; what is left waits
    // behind the events that came in meanwhile.
    using Clock = std::chrono::steady_clock;
    // Each pass takes at most 16 ready results, and passes run until 8 ms are used. TakeReady sets
    // more, and while it stays true the rest is posted behind the other events.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(8);
    bool more = true;
    bool queued = false;
    while (more && Clock::now() < until) {
        for (mvx::CProbePool::Result& result : m_probes.TakeReady(16, more)) {
            MediaItemData* item = result.item;
            // Clearing the handle marks the item as read before its outcome is applied.
            item->reading = {};
            item->ApplyProbe(std::move(result.outcome));
            queued = queued || item->state == ITEM_QUEUED;
            // A file whose row waits to be listed shows its probe when it is.
            if (item->GetId().IsOk())
                ShowProbe(item->GetId());
            else
                ++m_readUnlisted;
        }
    }
    if (more)
        CallAfter(&CMediaListWnd::DeliverProbes);
    ShowReadingCount();
    // Rows queued while they were read may start now.
    if (queued)
        TickIfRunning();
}

void CMediaListWnd::ShowProbe(const wxTreeItemId& row)
{
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (!item)
        return;
    const _QVOFileInfo& p = item->fileInfo;
    // The duration is shown as " HH:MM:SS", for example " 01:05:09".
    m_list->SetItemText(row, 1, wxString::Format(wxT(" %02d:%02d:%02d"), p.hours, p.minutes, p.seconds));
    RefreshItemStatus(row);
    // A trim set while the row was read is judged against its duration now.
    RefreshTrimMark(row);
    // Only the shown row's log and file information are redrawn.
    if (row == m_shownRow)
        RefreshListItemLog(row);
}

void CMediaListWnd::ShowReadingCount()
{
    CMainFrame* frame = Frame();
    CStatusBarWnd* status = frame ? frame->GetStatusWnd() : nullptr;
    if (!status)
        return;
    const size_t reading = GetReadingCount();
    // The text is empty when nothing is being read, so the line gets cleared.
    const wxString text = reading ? wxString::Format(Str(kReadingCountText), static_cast<int>(reading)) : wxString();
    // Only our own count is replaced or cleared: an engine's line stays.
    const wxString shown = status->GetText();
    // Example: the line shows our earlier count; when reading ends, text is empty and shown equals
    // m_readingText, so the line is cleared. If an engine wrote its own line meanwhile, shown
    // differs and nothing is written.
    if (text != shown && (shown.empty() || shown == m_readingText))
        status->WriteText(text);
    m_readingText = text;
}

void CMediaListWnd::OnBnClickedRemove(wxCommandEvent&)
{
    wxArrayTreeItemIds selections;
    m_list->GetSelections(selections);
    // Each selected row goes together with its item and profile clone, with the list frozen while
    // it goes.
    for (wxTreeItemId row : selections)
        m_list->DeleteItem(row);
    // An invalid row becomes the shown row: the status line is cleared and the profile panel gets
    // the profiles of whatever selection remains.
    MediaListItemChangedHandler(wxTreeItemId());
    if (GetItemCount() == 0 && Frame() && Frame()->GetStatusWnd())
        Frame()->GetStatusWnd()->WriteText(wxEmptyString);
    ShowReadingCount();
}

void CMediaListWnd::OnBnClickedClear(wxCommandEvent&)
{
    // The queue's running set is reset before the rows and their items are deleted, and pending
    // files are dropped so that no later slice lists them.
    m_queue.ResetRunning();
    m_toProbe.clear();
    m_toList.clear();
    m_readUnlisted = 0;
    // The preview, which plays one row, is stopped before every row goes.
    StopPreview();
    m_list->DeleteAllItems();
    MediaListItemChangedHandler(wxTreeItemId());
    if (Frame() && Frame()->GetStatusWnd())
        Frame()->GetStatusWnd()->WriteText(wxEmptyString);
    ShowReadingCount();
}

void CMediaListWnd::OnBnClickedTrim(wxCommandEvent&)
{
    const wxTreeItemId row = GetCurSel();
    MediaItemData* item = row.IsOk() ? m_list->GetMediaItemData(row) : nullptr;
    // Trimming needs the source's length, known once it has been read.
    if (!item || !item->GetProfile() || item->IsReading())
        return;
    CProfile* clone = item->GetProfile();
    // The clone's start and duration are divided by 1,000,000 for the dialog, so 90,500,000
    // becomes 90.
    CTrimDlg dialog(static_cast<long>(clone->GetStartTime() / 1000000),
                    static_cast<long>(clone->GetDuration() / 1000000), item, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The start is stored as the ss value in ToTimeEx form, and the duration as t in plain digits.
    clone->SetVal(wxT("ss"), Utils::ToTimeEx(dialog.GetStartTime()));
    clone->SetVal(wxT("t"), wxString::Format(wxT("%ld"), static_cast<long>(dialog.GetDuration())));
    // The row becomes the shown row again, so its log, its status and the profile panel reflect
    // the change.
    MediaListItemChangedHandler(row);
    SetTrimMark(row, dialog.IsTrimmed());
    m_list->Refresh();
}

// ---- profiles ------------------------------------------------------------

void CMediaListWnd::SetTrimMark(const wxTreeItemId& row, bool trimmed)
{
    // Picture slot 4 is the trimmed mark loaded by CMediaListCtrl::LoadPictures; -1 removes the
    // picture.
    m_list->SetImageFlag(row, trimmed ? 4 : -1);
}

void CMediaListWnd::SetProfile(CProfile* profile)
{
    // A null profile only clears the current one; the selected rows keep theirs.
    SetCurrentProfile(profile);
    if (!profile)
        return;
    wxArrayTreeItemIds selections;
    m_list->GetSelections(selections);
    for (wxTreeItemId row : selections) {
        MediaItemData* item = m_list->GetMediaItemData(row);
        if (!item || !item->GetProfile())
            break;
        // Rows already on a profile of the same name keep their clone, trim and state.
        if (item->GetProfile()->GetProfileName(false) == profile->GetProfileName(false))
            continue;
        // The engine of a started row converts with the clone it was started
        // with; the row keeps showing that one.
        if (CConvertQueue::IsEncoding({item}, false))
            continue;
        std::unique_ptr<CProfile> clone = profile->Clone();
        // The new clone keeps the row's output name and its trim.
        clone->SetOutputName(item->GetProfile()->GetOutputName());
        mvx::CarryTrim(*item->GetProfile(), *clone);
        item->SetProfile(std::move(clone));
        // A finished row has no file of the new profile yet: it waits to be
        // converted again rather than read "Done" beside another format.
        if (item->state == ITEM_DONE) {
            item->state = ITEM_IDLE;
            item->percent = 0;
            RefreshItemStatus(row);
        }
        RefreshItemTargetName(row);
        RefreshTrimMark(row);
    }
    m_list->Refresh();
}

void CMediaListWnd::GetProfileList(ProfileList& list)
{
    wxArrayTreeItemIds selections;
    m_list->GetSelections(selections);
    for (wxTreeItemId row : selections) {
        MediaItemData* item = m_list->GetMediaItemData(row);
        // The pointers stay owned by the items and are valid only while the rows exist.
        if (item && item->GetProfile())
            list.push_back(item->GetProfile());
    }
}

void CMediaListWnd::OnTrimStateChanged(wxCommandEvent&)
{
    wxArrayTreeItemIds selections;
    m_list->GetSelections(selections);
    for (wxTreeItemId row : selections)
        RefreshTrimMark(row);
    m_list->Refresh();
}

void CMediaListWnd::RefreshTrimMark(const wxTreeItemId& row)
{
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (!item || !item->GetProfile())
        return;
    CProfile* p = item->GetProfile();
    // The mark shows only when HasTrim finds that the ss and t values trim this item's duration.
    SetTrimMark(row, mvx::HasTrim(p->GetVal(wxT("ss")), p->GetVal(wxT("t")), item->duration));
}

// ---- selection -----------------------------------------------------------

void CMediaListWnd::OnItemSelectedMediaList(wxTreeEvent& event)
{
    MediaListItemChangedHandler(event.GetItem());
}

void CMediaListWnd::MediaListItemChangedHandler(const wxTreeItemId& row)
{
    // The preview plays one row; another row's selection ends it.
    if (CPlayerWnd* preview = Preview(); preview && preview->IsPlaying() && preview->GetPreviewRow() != row)
        preview->StopPreview();
    // The new row becomes the one whose log, status line and file information are shown; an
    // invalid row means none.
    m_shownRow = row;
    RefreshListItemLog(row);
    RefreshListItemStatus(row);
    CMainFrame* frame = Frame();
    if (CPropfileSet* panel = frame ? frame->GetProfilePanel() : nullptr) {
        ProfileList selected;
        GetProfileList(selected);
        // The profile panel gets the profiles of all selected rows, not only this one.
        panel->RefreshProfileList(&selected);
    }
}

namespace {
bool HasRunToShow(const MediaItemData& item)
{
    // Only a row with an engine and a state past idle, queued and unusable has a run whose log and
    // status are shown; the others show their problem text or nothing.
    return item.GetDriver() && item.state != ITEM_IDLE && item.state != ITEM_QUEUED &&
           item.state != ITEM_UNUSABLE;
}
} // namespace

void CMediaListWnd::RefreshListItemLog(const wxTreeItemId& row)
{
    CMainFrame* frame = Frame();
    // The information window is fetched again on each call and kept for ShowFileInfo.
    m_infoDlg = frame ? frame->GetInfoDlg() : nullptr;
    if (m_infoDlg)
        ShowFileInfo(row);
    CLogWnd* log = frame ? frame->GetLogWnd() : nullptr;
    if (!log)
        return;
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (item) {
        // Every engine is detached from the log first, so that only the shown row's engine is
        // attached afterwards.
        for (MediaItemData* other : GetItems()) {
            if (other->GetDriver())
                other->GetDriver()->SetLogWnd(nullptr);
        }
        if (HasRunToShow(*item)) {
            log->Clear();
            item->GetDriver()->SetLogWnd(log);
            item->GetDriver()->PrintLog();
        } else {
            log->Clear();
            // A row without a run shows only its problem text, if it has one.
            if (!item->problem.empty())
                log->AddLog(item->problem + wxT("\n"));
        }
    }
    // With no item, the log keeps its text and is only shown.
    log->ShowLog();
}

void CMediaListWnd::RefreshListItemStatus(const wxTreeItemId& row)
{
    CMainFrame* frame = Frame();
    CStatusBarWnd* status = frame ? frame->GetStatusWnd() : nullptr;
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (item) {
        // Engines are detached from the status line only when the row has an item; an invalid row
        // leaves the current connections as they are.
        for (MediaItemData* other : GetItems()) {
            if (other->GetDriver())
                other->GetDriver()->SetStatusWnd(nullptr);
        }
    }
    if (item && HasRunToShow(*item)) {
        item->GetDriver()->SetStatusWnd(status);
    } else if (status) {
        status->WriteText(wxEmptyString);
        ShowReadingCount();
    }
}

void CMediaListWnd::ShowFileInfo(const wxTreeItemId& row)
{
    if (!m_infoDlg)
        return;
    m_infoDlg->ClearText();
    // A row still being read has nothing to tell yet; its probe refreshes
    // the window when it comes in.
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (item && !item->IsReading()) {
        for (const wxString& piece : mvx::FileInfoPieces(item->fileInfo))
            m_infoDlg->AppendText(piece);
    }
    m_infoDlg->ShowText();
}

void CMediaListWnd::RefreshItemTargetName(const wxTreeItemId& row)
{
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (item && item->GetProfile())
        m_list->SetItemText(row, 3, item->GetProfile()->GetProfileShortName());
}

// ---- scheduler -----------------------------------------------------------

bool CMediaListWnd::IsEncoding(bool withQueued) const
{
    return CConvertQueue::IsEncoding(GetItems(), withQueued);
}

bool CMediaListWnd::HasWorkInHand() const
{
    return CConvertQueue::HasWorkInHand(GetItems());
}

void CMediaListWnd::StartNewConvertProcess(MediaItemData* item)
{
    m_queue.StartItem(item);
}

void CMediaListWnd::OnTimer(wxTimerEvent&)
{
    RunTick();
}

void CMediaListWnd::TickIfRunning()
{
    // A queue that has gone idle meanwhile has nothing to do.
    if (m_timer.IsRunning())
        RunTick();
}

void CMediaListWnd::OnItemStarting(MediaItemData& item)
{
    // Only the shown row's engine is connected to the log and the status line.
    if (m_list->GetMediaItemData(m_shownRow) != &item)
        return;
    CMainFrame* frame = Frame();
    // Connected before the engine starts, so its first line is shown too.
    if (CLogWnd* log = frame ? frame->GetLogWnd() : nullptr) {
        log->Clear();
        item.GetDriver()->SetLogWnd(log);
    }
    if (CStatusBarWnd* status = frame ? frame->GetStatusWnd() : nullptr)
        item.GetDriver()->SetStatusWnd(status);
}

void CMediaListWnd::RunTick()
{
    if (m_stoppedForExit)
        return;
    // The rows are read once, so the same rows are refreshed after the tick.
    const std::vector<wxTreeItemId> rows = Rows();
    CConvertQueue::Items items;
    for (const wxTreeItemId& row : rows) {
        if (MediaItemData* item = m_list->GetMediaItemData(row))
            items.push_back(item);
    }
    MediaItemData* shown = m_list->GetMediaItemData(m_shownRow);
    // The shown item's state before the tick tells whether this tick changed it.
    const MediaItemState shownBefore = shown ? shown->state : ITEM_IDLE;
    // Tick returns true while the queue still has work; false leads to the idle path below.
    const bool busy = m_queue.Tick(items);
    if (m_onTick)
        m_onTick();
    for (const wxTreeItemId& row : rows)
        RefreshItemStatus(row);
    // The shown row failed before any engine ran: say why.
    if (shown && shown->state != shownBefore && !shown->problem.empty())
        RefreshListItemLog(m_shownRow);

    CMainFrame* frame = Frame();
    wxGauge* gauge = frame ? frame->GetGauge() : nullptr;
    if (busy) {
        // The overall percent comes from the session's encoding and left times. The gauge is
        // written only when the value changes, and it is shown, with the frame laid out again,
        // only the first time.
        const int percent = mvx::OverallPercent(CConvertQueue::SessionEncodingTime(items),
                                                CConvertQueue::SessionLeftTime(items));
        if (gauge) {
            if (gauge->GetValue() != percent)
                gauge->SetValue(percent);
            if (!gauge->IsShown()) {
                gauge->Show();
                frame->PlaceChildren();
            }
        }
        return;
    }
    // Idle: the gauge is hidden and reset, the status line keeps only the reading count, and the
    // timer stops, so TickIfRunning does nothing until StartTicks runs.
    if (gauge && gauge->IsShown()) {
        gauge->Hide();
        gauge->SetValue(0);
        frame->PlaceChildren();
    }
    if (frame && frame->GetStatusWnd())
        frame->GetStatusWnd()->WriteText(wxEmptyString);
    ShowReadingCount();
    m_timer.Stop();
}

void CMediaListWnd::OnBnClickedEncode(wxCommandEvent&)
{
    StopPreview();
    const CConvertQueue::Items items = GetItems();
    bool reencode = false;
    // The re-encode question is asked only when NeedsReencodeQuestion says it is needed; a No
    // keeps reencode false.
    if (CConvertQueue::NeedsReencodeQuestion(items))
        reencode = mvx::MessageBox(Str(127), Str(33034), wxYES_NO | wxICON_QUESTION) == wxYES;
    // The application was told to end while the question was open.
    if (m_stoppedForExit)
        return;

    // Encode toggles. With nothing encoding or queued, all items are queued once the output folder
    // exists; otherwise each item is paused, and each pause that fails shows one message.
    if (!CConvertQueue::IsEncoding(items, true)) {
        // A folder that cannot be made stops the command before anything is queued.
        if (!MakeOutputFolder())
            return;
        m_queue.QueueAll(items, reencode);
    } else {
        for (MediaItemData* item : items) {
            if (!m_queue.PauseItem(*item))
                mvx::MessageBox(Str(128), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
        }
    }
    for (const wxTreeItemId& row : Rows())
        RefreshItemStatus(row);
    // The button's look follows whether anything is encoding or queued after the change.
    SetButtonStateImage(IsEncoding(true));
    StartTicks();
}

void CMediaListWnd::StartTicks()
{
    if (m_stoppedForExit)
        return;
    // The faster 250 ms period replaces the once-a-second one.
    m_timer.Start(250);
    // The first items start as soon as this command has returned, not a
    // timer period later.
    CallAfter(&CMediaListWnd::TickIfRunning);
}

bool CMediaListWnd::MakeOutputFolder()
{
    CMainFrame* frame = Frame();
    COutputPanel* output = frame ? frame->GetOutputPanel() : nullptr;
    // Without an output panel there is nothing to make, and that counts as success.
    return !output || output->MakeOutputFolder();
}

bool CMediaListWnd::StopEncoding()
{
    // The question is asked only during a run, with No as the default; any answer but Yes returns
    // false and leaves the queue as it was.
    if (IsEncoding(true) &&
        mvx::MessageBox(Str(177), Str(178), wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, this) != wxYES)
        return false;
    m_queue.StopAll(GetItems());
    for (const wxTreeItemId& row : Rows())
        RefreshItemStatus(row);
    SetButtonStateImage(false);
    return true;
}

void CMediaListWnd::OnBnClickedStop(wxCommandEvent&)
{
    StopEncoding();
}

wxTreeItemId CMediaListWnd::FindProcessIndex(const QVORedir* driver) const
{
    for (const wxTreeItemId& row : Rows()) {
        MediaItemData* item = m_list->GetMediaItemData(row);
        // A null driver matches no row.
        if (item && driver && item->GetDriver() == driver)
            return row;
    }
    return wxTreeItemId();
}

void CMediaListWnd::TerminateProcessHandler(QVORedir* driver)
{
    const wxTreeItemId row = FindProcessIndex(driver);
    if (!row.IsOk())
        return;
    // The row's item is finished in the queue, and then its status text is updated.
    m_queue.Finish(*m_list->GetMediaItemData(row));
    RefreshItemStatus(row);
}

void CMediaListWnd::SetButtonStateImage(bool busy)
{
    CMainFrame* frame = Frame();
    if (CPropfileSet* profilePanel = frame ? frame->GetProfilePanel() : nullptr) {
        // The profile panel learns the state from a queued event carrying 1 for busy and 0 for
        // idle, so it reacts after this call returns.
        auto* event = new wxCommandEvent(wxEVT_ENCODING_STATE_CHANGED, 0);
        event->SetInt(busy ? 1 : 0);
        profilePanel->GetEventHandler()->QueueEvent(event);
    }
    // Remembered so that LabelButtons keeps the pause look when the skin or the language is
    // reloaded.
    m_busyLook = busy;
    const int extraWidth = m_skinInfo.GetInt(wxT("BtnExtraWidth"), 0, GetIniSection());
    m_btnEncode->LoadButtonSkin(busy ? wxT("pause") : wxT("encode"), false, wxSize(extraWidth, 0));
    m_btnEncode->SetLabel(Dlg(busy ? 1009 : 1034), kLabelAlign);
    Refresh();
}

void CMediaListWnd::SetMaxProgressNum(int n)
{
    m_queue.SetMaxProgressNum(n);
}

void CMediaListWnd::RefreshItemStatus(const wxTreeItemId& row)
{
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (!item)
        return;
    switch (item->state) {
    // An idle row shows the reading text while its probe is out, and otherwise a dash.
    case ITEM_IDLE: SetStatusText(row, item->IsReading() ? Str(kReadingText) : wxString(wxT("-"))); break;
    case ITEM_QUEUED: SetStatusText(row, Str(104)); break;
    case ITEM_PAUSED: SetStatusText(row, Str(105)); break;
    case ITEM_DONE:
        // A run that succeeded with less than its input promised says so
        // here too, not only in its log.
        SetStatusText(row, Str(item->GetDriver() && item->GetDriver()->EndedShort() ? kDoneShortText : 122));
        break;
    case ITEM_STOPPED: SetStatusText(row, Str(124)); break;
    case ITEM_UNUSABLE: SetStatusText(row, Str(125)); break;
    case ITEM_FAILED: SetStatusText(row, Str(123)); break;
    case ITEM_CONVERTING:
    case ITEM_RESUMING: {
        // A negative percent leaves the row's last text in place.
        const int percent = CConvertQueue::ItemPercent(*item);
        if (percent >= 0)
            UpdateProgress(row, percent);
        break;
    }
    }
}

void CMediaListWnd::SetStatusText(const wxTreeItemId& row, const wxString& text)
{
    // Every tick visits every row: only a changed text costs a repaint.
    if (m_list->GetItemText(row, 4) != text)
        m_list->SetItemText(row, 4, text);
}

void CMediaListWnd::UpdateProgress(const wxTreeItemId& row, int percent)
{
    MediaItemData* item = m_list->GetMediaItemData(row);
    if (!item)
        return;
    // The stored percent is capped at 100, so 104 shows "100%".
    item->percent = std::min(percent, 100);
    SetStatusText(row, wxString::Format(wxT("%d%%"), item->percent));
}

double CMediaListWnd::GetSessionEncodingTime() const
{
    return CConvertQueue::SessionEncodingTime(GetItems());
}

double CMediaListWnd::GetSessionLeftTime() const
{
    return CConvertQueue::SessionLeftTime(GetItems());
}

// ---- commands on the selection --------------------------------------------

CConvertQueue::Items CMediaListWnd::SelectedItems() const
{
    CConvertQueue::Items items;
    wxArrayTreeItemIds selections;
    m_list->GetSelections(selections);
    for (wxTreeItemId row : selections) {
        if (MediaItemData* item = m_list->GetMediaItemData(row))
            items.push_back(item);
    }
    return items;
}

void CMediaListWnd::RefreshAllStatus()
{
    for (const wxTreeItemId& row : Rows())
        RefreshItemStatus(row);
}

bool CMediaListWnd::IsSelectedEncoding(bool flag) const
{
    for (const MediaItemData* item : SelectedItems()) {
        const MediaItemState s = item->state;
        // With flag false, a paused item counts as encoding too; with flag true, only converting
        // or resuming items count.
        if (s == ITEM_CONVERTING || s == ITEM_RESUMING || (!flag && s == ITEM_PAUSED))
            return true;
    }
    return false;
}

void CMediaListWnd::OnFileEncodeSelected(wxCommandEvent&)
{
    const CConvertQueue::Items selected = SelectedItems();
    bool reencode = false;
    // The re-encode question is asked only when a selected item is already done.
    const bool anyDone = std::any_of(selected.begin(), selected.end(),
                                     [](const MediaItemData* i) { return i->state == ITEM_DONE; });
    if (anyDone)
        reencode = mvx::MessageBox(Str(127), Str(33034), wxYES_NO | wxICON_QUESTION) == wxYES;
    if (m_stoppedForExit)
        return;
    StopPreview();
    if (!MakeOutputFolder())
        return;
    m_queue.QueueAll(selected, reencode);
    RefreshAllStatus();
    // The busy look is set whatever was queued; the queue's idle callback puts it back.
    SetButtonStateImage(true);
    StartTicks();
}

void CMediaListWnd::OnFilePauseSelected(wxCommandEvent&)
{
    for (MediaItemData* item : SelectedItems()) {
        if (!m_queue.PauseItem(*item))
            mvx::MessageBox(Str(128), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    }
    RefreshAllStatus();
    // The button goes back to encode only when nothing is left encoding or queued.
    if (!IsEncoding(true))
        SetButtonStateImage(false);
}

void CMediaListWnd::OnFileStopSelected(wxCommandEvent&)
{
    for (MediaItemData* item : SelectedItems())
        m_queue.StopItem(*item);
    RefreshAllStatus();
    if (!IsEncoding(true))
        SetButtonStateImage(false);
}

void CMediaListWnd::OnUpdateFileEncodeSelected(wxUpdateUIEvent& event)
{
    // Enabled when something is selected and no selected item is converting, resuming or paused.
    event.Enable(!IsSelectedEncoding(false) && GetSelectedCount() > 0);
}

void CMediaListWnd::OnUpdateFilePauseSelected(wxUpdateUIEvent& event)
{
    // Pausing or stopping the selection needs a selected item that is converting or resuming.
    event.Enable(IsSelectedEncoding(true));
}

void CMediaListWnd::OnUpdateFileStopSelected(wxUpdateUIEvent& event)
{
    event.Enable(IsSelectedEncoding(true));
}

// ---- update UI -----------------------------------------------------------

void CMediaListWnd::OnUpdateFileAdd(wxUpdateUIEvent& event)
{
    // IsEncoding(false) leaves queued items out of the check, so adding stays possible while items
    // only wait.
    event.Enable(!IsEncoding(false));
}

void CMediaListWnd::OnUpdateFileRemove(wxUpdateUIEvent& event)
{
    event.Enable(!IsEncoding(false) && GetSelectedCount() > 0);
}

void CMediaListWnd::OnUpdateFileClear(wxUpdateUIEvent& event)
{
    event.Enable(!IsEncoding(false) && GetItemCount() > 0);
}

void CMediaListWnd::OnUpdateFileEncode(wxUpdateUIEvent& event)
{
    // Encode stays enabled during a run, when it acts as pause.
    event.Enable(GetItemCount() > 0);
}

void CMediaListWnd::OnUpdateFileStop(wxUpdateUIEvent& event)
{
    event.Enable(GetItemCount() > 0 && IsEncoding(false));
}

void CMediaListWnd::OnUpdateFileTrim(wxUpdateUIEvent& event)
{
    wxArrayTreeItemIds selections;
    const MediaItemData* item =
        m_list->GetSelections(selections) == 1 ? m_list->GetMediaItemData(selections[0]) : nullptr;
    // Needs exactly one selected row, no run, and an item that is not being read; a selected row
    // without an item still enables the command.
    event.Enable(selections.size() == 1 && !IsEncoding(false) && !(item && item->IsReading()));
}

void CMediaListWnd::OnUpdateFileProperties(wxUpdateUIEvent& event)
{
    event.Enable(GetSelectedCount() == 1);
}
