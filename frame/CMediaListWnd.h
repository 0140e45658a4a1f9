// The queue panel of the main window: a row of picture buttons (add, remove,
// clear on the left; encode, stop, trim on the right) above the queue list.
// It adds files from its file dialog and from drops, removes and clears
// rows, gives the chosen profile to the selected rows, keeps the
// file-information window, the log window and the status line in step with
// the selected row, and drives the conversions from its timer through its
// CConvertQueue.
//
// Files are added at once as rows that are still being read; their probes
// run on the panel's CProbePool and come back in the order the files were
// given, a slice at a time, so adding hundreds of files keeps the window
// answering.
//
// Threads: GUI thread only. Engine drivers are connected to the log window
// and the status bar here; their reader threads then write into those
// windows' own thread-safe buffers. The probe pool's workers only post a
// delivery (CallAfter) to this panel; the pool goes first when the panel is
// destroyed, so none arrives afterwards.
#pragma once

#include "app/ProfileList.h"
#include "app/QVOLanguage.h"
#include "frame/CConvertQueue.h"
#include "frame/CProbePool.h"
#include "ui/CSkinPanel.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class AButton;
class CInfoDlg;
class CMainFrame;
class CPlayerWnd;
class CMediaListCtrl;
class CProfile;
class MediaItemData;
class QVORedir;
class wxTreeEvent;
class wxUpdateUIEvent;

// Window ids of the queue panel and of the queue commands.
enum {
    ID_MEDIA_LIST = 1001,
    ID_BTN_ADD = 1002,
    ID_BTN_REMOVE = 1003,
    ID_BTN_CLEAR = 1004,
    ID_BTN_STOP = 1012,
    ID_BTN_ENCODE = 1034,
    ID_BTN_TRIM = 1112,
    ID_QUEUE_TIMER = 1051,
    // Menu commands: their text id less MENU_COMMAND_OFFSET.
    ID_FILE_ADD = 0x8003 - MENU_COMMAND_OFFSET,
    ID_FILE_REMOVE = 0x8004 - MENU_COMMAND_OFFSET,
    ID_FILE_CLEAR = 0x8005 - MENU_COMMAND_OFFSET,
    ID_FILE_ENCODE = 0x8008 - MENU_COMMAND_OFFSET,
    ID_FILE_TRIM = 0x8009 - MENU_COMMAND_OFFSET,
    ID_FILE_PROPERTIES = 0x8010 - MENU_COMMAND_OFFSET,
};

class CMediaListWnd : public CSkinPanel {
public:
    explicit CMediaListWnd(wxWindow* parent);
    ~CMediaListWnd() override;

    // Skinned-panel hooks.
    void CreateChildren();
    void PlaceChildren() override;
    bool LoadSkin(const wxString& folder) override;
    void RefreshLanguage() override;
    void DrawBackGround(wxDC* dc) override;
    wxString GetIniSection() override { return wxT("MediaList"); }

    // Column widths after a resize.
    void AdjustWidth();

    // Adding, removing, clearing.
    void OnBnClickedAdd(wxCommandEvent& event);
    // 1 when added, -1 when refused (invalid parent, no profile, a folder or
    // an application bundle). The row is listed at once and read in the
    // background: until its probe is in, it shows that it is being read, has
    // no duration and is not started.
    int AddFile(const wxTreeItemId& parent, const wxString& path);
    // Files given whose rows are still being listed or read.
    size_t GetReadingCount() const { return m_toProbe.size() + m_probes.Pending() + m_readUnlisted; }
    // Adds the paths whose extension the file-type list names; true when at
    // least one was taken. Many paths are listed a slice at a time, in the
    // order given, so the window keeps answering.
    bool AddFiles(const wxArrayString& paths);
    void OnBnClickedRemove(wxCommandEvent& event);
    void OnBnClickedClear(wxCommandEvent& event);
    void OnBnClickedTrim(wxCommandEvent& event);

    // Profiles: the current one (not owned) and the selected rows' clones.
    // SetProfile is the user's choice: it also gives every selected row of
    // another profile a fresh clone of it, with the row's output name and
    // trim; a row whose conversion has started (converting, paused or
    // resuming) keeps the clone its engine works with. SetCurrentProfile
    // changes only what rows added later clone.
    void SetProfile(CProfile* profile);
    void SetCurrentProfile(CProfile* profile) { m_profile = profile; }
    CProfile* GetProfile() const { return m_profile; }
    void GetProfileList(ProfileList& list);
    void OnTrimStateChanged(wxCommandEvent& event);

    // Selection.
    void OnItemSelectedMediaList(wxTreeEvent& event);
    void MediaListItemChangedHandler(const wxTreeItemId& row);
    void RefreshListItemLog(const wxTreeItemId& row);
    void RefreshListItemStatus(const wxTreeItemId& row);
    void ShowFileInfo(const wxTreeItemId& row);
    void RefreshItemTargetName(const wxTreeItemId& row);

    // Rows.
    wxTreeItemId GetCurSel() const;
    size_t GetItemCount() const;
    wxTreeItemId GetNextItem(const wxTreeItemId& row) const;
    MediaItemData* GetMediaItemData(const wxTreeItemId& row) const;
    size_t GetSelectedCount() const;
    mvx::CConvertQueue::Items GetItems() const;
    CMediaListCtrl* GetList() const { return m_list; }

    // The scheduler.
    bool IsEncoding(bool withQueued) const;
    // Converting, resuming, queued or paused: closing would cut work short.
    bool HasWorkInHand() const;
    void OnTimer(wxTimerEvent& event);
    // The application ends: the timer stops and every engine is stopped as
    // Stop does, without a question.
    void StopForExit();
    // One step of the scheduler, from the timer or at once when an engine
    // has ended.
    void RunTick();
    void OnBnClickedEncode(wxCommandEvent& event);
    bool StopEncoding();
    void OnBnClickedStop(wxCommandEvent& event);
    void TerminateProcessHandler(QVORedir* driver);
    void StartNewConvertProcess(MediaItemData* item);
    void SetButtonStateImage(bool busy);
    void SetMaxProgressNum(int n);
    void RefreshItemStatus(const wxTreeItemId& row);
    void UpdateProgress(const wxTreeItemId& row, int percent);
    double GetSessionEncodingTime() const;
    double GetSessionLeftTime() const;
    wxTreeItemId FindProcessIndex(const QVORedir* driver) const;
    mvx::CConvertQueue& GetQueue() { return m_queue; }
    wxTimer& GetTimer() { return m_timer; }
    // Called after the scheduler's step of every tick, whatever started the
    // tick (the timer, Encode, an engine's end): the queue's states change
    // only there, so a watcher misses none of them.
    void SetOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

    // The same commands for the selected rows only.
    void OnFileEncodeSelected(wxCommandEvent& event);
    void OnFilePauseSelected(wxCommandEvent& event);
    void OnFileStopSelected(wxCommandEvent& event);
    // Some selected row converting or resuming; with false also paused.
    bool IsSelectedEncoding(bool flag) const;
    void OnUpdateFileEncodeSelected(wxUpdateUIEvent& event);
    void OnUpdateFilePauseSelected(wxUpdateUIEvent& event);
    void OnUpdateFileStopSelected(wxUpdateUIEvent& event);

    // Update-UI rules of the queue commands.
    void OnUpdateFileAdd(wxUpdateUIEvent& event);
    void OnUpdateFileRemove(wxUpdateUIEvent& event);
    void OnUpdateFileClear(wxUpdateUIEvent& event);
    void OnUpdateFileEncode(wxUpdateUIEvent& event);
    void OnUpdateFileStop(wxUpdateUIEvent& event);
    void OnUpdateFileTrim(wxUpdateUIEvent& event);
    void OnUpdateFileProperties(wxUpdateUIEvent& event);

private:
    CMainFrame* Frame() const;
    // The main frame's preview window (null without one) and its stop.
    CPlayerWnd* Preview() const;
    void StopPreview();
    // Before conversions start: the output folder is made (a message tells
    // when it cannot be); false when it cannot be.
    bool MakeOutputFolder();
    void LabelButtons();
    void SetTrimMark(const wxTreeItemId& row, bool trimmed);
    std::vector<wxTreeItemId> Rows() const;
    mvx::CConvertQueue::Items SelectedItems() const;
    void RefreshAllStatus();
    // The row's status column, written only when it changes.
    void SetStatusText(const wxTreeItemId& row, const wxString& text);
    // A tick now, unless the queue has gone idle.
    void TickIfRunning();
    // The scheduler's timer starts and a first tick follows at once.
    void StartTicks();
    // Connects a just started item's driver to the windows when its row is
    // the one shown.
    void OnItemStarting(MediaItemData& item);
    // Tells the log window why files were refused.
    void LogRefused(const wxArrayString& lines);
    // Has `paths` probed and lists them after those still waiting to be
    // listed (what AddFile refuses is left out), a slice at a time.
    void ListLater(const wxArrayString& paths);
    // A new item for `path`, being probed.
    std::unique_ptr<MediaItemData> NewItem(const wxString& path);
    // Appends the item's row under `parent` with a clone of the current
    // profile, whose short name `profileName` is.
    void ListItem(const wxTreeItemId& parent, std::unique_ptr<MediaItemData> item, const wxString& profileName);
    // Lists waiting paths for a slice of time and comes back for the rest
    // after the window has had its turn.
    void ListSome();
    // Takes the probes that are in, oldest first, for a slice of time, and
    // comes back for the rest likewise.
    void DeliverProbes();
    // A row's probe is in: its duration, state, trimmed mark and, for the
    // row shown, the file information and the log.
    void ShowProbe(const wxTreeItemId& row);
    // The status line counts the rows still being read.
    void ShowReadingCount();
    // The trimmed mark from the row's clone and duration.
    void RefreshTrimMark(const wxTreeItemId& row);

    CInfoDlg* m_infoDlg = nullptr;  // the frame's, taken at each selection change
    wxTreeItemId m_shownRow;        // the row whose log and status are shown
    mvx::CConvertQueue m_queue;
    wxTimer m_timer;
    bool m_stoppedForExit = false;  // StopForExit ran: nothing starts again
    std::function<void()> m_onTick;
    CMediaListCtrl* m_list = nullptr;  // child window
    CProfile* m_profile = nullptr;     // not owned
    AButton* m_btnAdd = nullptr;       // the six buttons are child windows
    AButton* m_btnRemove = nullptr;
    AButton* m_btnClear = nullptr;
    AButton* m_btnEncode = nullptr;
    AButton* m_btnTrim = nullptr;
    AButton* m_btnStop = nullptr;
    bool m_busyLook = false;           // the encode button shows "pause"
    int m_listLeft = 0;
    int m_buttonTop = 1;
    int m_listTop = 78;
    int m_buttonSpacing = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    wxString m_readingText;            // the count last written to the status line
    // Files given and not yet handed to the probe, then items being probed
    // and not yet listed (and how many of those have been read), oldest first.
    std::deque<wxString> m_toProbe;
    std::deque<std::unique_ptr<MediaItemData>> m_toList;
    size_t m_readUnlisted = 0;
    bool m_listingPosted = false;      // a ListSome is on its way
    // Last member: stopped first, so no probe's news outlives the panel.
    mvx::CProbePool m_probes;

    wxDECLARE_EVENT_TABLE();
};
