// The preferences dialog: its pages, what each writes to the settings and to
// preferences.ini, the values it refuses, and how its changes reach a
// running queue.
#include "frame/tests/ProfilePanelFixture.h"

#include "frame/CAdvancePanel.h"
#include "frame/CConvertStarter.h"
#include "frame/CGeneralPanel.h"
#include "frame/COutputPanel.h"
#include "frame/CPropertyDlg.h"
#include "frame/CSnapPanel.h"
#include "frame/Choosers.h"
#include "frame/PreferencesCommand.h"
#include "frame/tests/DialogAnswers.h"
#include "ui/CSkinMgr.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

using namespace mvx::test;

namespace {

// Returns the whitelist file's raw text; the tests compare it with newline-terminated file names.
std::string Whitelist()
{
    return ReadFile(std::string(mvx::ProfileWhitelistPath().utf8_str()));
}

// Sends a button event with this id straight to the target's handler, which runs it at once; no
// button with that id has to exist.
void Click(wxWindow* target, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    target->GetEventHandler()->ProcessEvent(event);
}

// Sets the tick before sending the checklist event with the item's index, as a user's click would,
// so the page's handler sees the new state.
void Toggle(CAdvancePanel* page, unsigned item, bool ticked)
{
    page->GetList()->Check(item, ticked);
    wxCommandEvent event(wxEVT_CHECKLISTBOX, page->GetList()->GetId());
    event.SetInt(static_cast<int>(item));
    page->GetEventHandler()->ProcessEvent(event);
}

// Uses a fixed target path, so two commands for the same item differ only if its settings changed.
wxString CConvertStarterCommand(MediaItemData* item)
{
    return mvx::CConvertStarter::ConvertCommand(*item, wxT("/tmp/target.avi"));
}

// The "(none)" default tells an absent key apart from an empty value.
wxString Pref(const wxChar* key)
{
    return g_pref.GetString(key, wxT("Preferences"), wxT("(none)"));
}

} // namespace

TEST(PreferencesDialog, OpensOnTheRequestedPage)
{
    QueueFixture fx;
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    g_pref.PutString(wxT("SnapPath"), fx.Dir(), wxT("Preferences"));
    const struct {
        int page;
        unsigned title;
    } cases[] = {{0, 711}, {1, 712}, {2, 713}, {7, 711}};
    // No main frame exists in this test, so the skin the frame would choose is loaded directly.
    g_skinMgr.LoadSkin(CMainFrame::ChosenSkinFolder());
    for (const auto& c : cases) {
        CPropertyDlg dialog(nullptr, c.page);
        EXPECT_EQ(dialog.GetTitle(), g_language.GetString(c.title)) << c.page;
        // Exactly one page is shown, and it is the one whose title the dialog carries.
        EXPECT_EQ(dialog.GetGeneralPage()->IsShown(), c.title == 711);
        EXPECT_EQ(dialog.GetSnapPage()->IsShown(), c.title == 712);
        EXPECT_EQ(dialog.GetProfilesPage()->IsShown(), c.title == 713);
        // Every page shows whole.
        const wxWindow* shown = dialog.GetProfilesPage()->IsShown() ? static_cast<wxWindow*>(dialog.GetProfilesPage())
                                : dialog.GetSnapPage()->IsShown() ? static_cast<wxWindow*>(dialog.GetSnapPage())
                                                                  : static_cast<wxWindow*>(dialog.GetGeneralPage());
        // The shown page gets at least its best height, and its bottom edge lies within the
        // dialog's client area.
        EXPECT_GE(shown->GetSize().GetHeight(), shown->GetBestSize().GetHeight());
        EXPECT_LE(shown->GetRect().GetBottom(), dialog.GetClientSize().GetHeight());
        dialog.Show();
        PumpEvents(100);
        SaveScreenshot(&dialog, "preferences-" + std::to_string(c.page) + ".png");
    }
}

TEST(PreferencesDialog, ProfilePageRewritesTheListAndRefusesAnEmptyOne)
{
    QueueFixture fx;
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    g_pref.PutString(wxT("SnapPath"), fx.Dir(), wxT("Preferences"));
    // With no whitelist file, every shipped profile starts ticked and the dialog reports no
    // change.
    RemoveIfThere(mvx::ProfileWhitelistPath());

    CPropertyDlg dialog(nullptr, CPropertyDlg::PageProfiles);
    CAdvancePanel* page = dialog.GetProfilesPage();
    wxCheckListBox* list = page->GetList();
    // The shipped folder is loaded separately, so the list's count and order can be compared with
    // it.
    const mvx::LoadedProfiles shipped = mvx::LoadProfileFolder(g_pref.GetAppBuddleDir() + wxT("/profile"));
    ASSERT_EQ(list->GetCount(), shipped.size());
    for (unsigned i = 0; i < list->GetCount(); ++i)
        EXPECT_TRUE(list->IsChecked(i));
    EXPECT_FALSE(dialog.IsProfileChanged());

    // Unticking one lists all the others, in list order.
    Toggle(page, static_cast<unsigned>(page->FindProfile(wxT("aac.pf"))), false);
    // The expected text follows the shipped order, one name and a newline each, with aac.pf left
    // out.
    std::string others;
    for (const auto& profile : shipped) {
        const wxString name = mvx::ProfileFileName(profile->GetFilename());
        if (name != wxT("aac.pf"))
            others += std::string(name.utf8_str()) + "\n";
    }
    EXPECT_EQ(Whitelist(), others);
    EXPECT_TRUE(dialog.IsProfileChanged());

    // Nothing ticked: the file is empty, and neither another page nor the
    // close box lets the user leave.
    Click(page, ID_PREF_UNSELECT_ALL);
    EXPECT_EQ(Whitelist(), "");
    // Two ways of leaving are tried, switching tabs and closing the dialog; each shows text 757
    // and stays on the profiles page.
    for (int attempt = 0; attempt < 2; ++attempt) {
        wxString message;
        if (attempt == 0) {
            wxTEST_DIALOG(Click(&dialog, ID_PREF_TAB_GENERAL), MessageBox(&message));
        } else {
            wxTEST_DIALOG(dialog.Close(), MessageBox(&message));
        }
        EXPECT_EQ(message, g_language.GetString(757));
        EXPECT_EQ(dialog.GetPage(), CPropertyDlg::PageProfiles);
    }
    Click(page, ID_PREF_SELECT_ALL);
    const std::string all = Whitelist();
    // Select all writes one line per shipped profile, counted by its newlines.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), static_cast<long>(shipped.size()));
    WithoutDialogs([&] { Click(&dialog, ID_PREF_TAB_SNAP); });  // allowed again
    EXPECT_EQ(dialog.GetPage(), CPropertyDlg::PageSnap);

    // Reopened, the page shows what the file says; a line that names another
    // file (case counts) ticks nothing.
    WriteFile(std::string(mvx::ProfileWhitelistPath().utf8_str()), "MP3.pf\nwav.pf\n");
    CPropertyDlg again(nullptr, CPropertyDlg::PageProfiles);
    wxCheckListBox* list2 = again.GetProfilesPage()->GetList();
    // Only the row that FindProfile gives for wav.pf may be ticked; the MP3.pf line matches no
    // row.
    for (unsigned i = 0; i < list2->GetCount(); ++i)
        EXPECT_EQ(list2->IsChecked(i), static_cast<int>(i) == again.GetProfilesPage()->FindProfile(wxT("wav.pf")));
}

// A changed profile list changes only the side bar's list: items keep the
// profile, the settings and the trim they have.
TEST(PreferencesDialog, AChangedProfileListKeepsEveryItemsProfile)
{
    ProfilePanelFixture t;
    g_pref.PutString(wxT("SnapPath"), t.fx.Dir(), wxT("Preferences"));
    RemoveIfThere(mvx::ProfileWhitelistPath());
    t.Open();
    t.Choose(wxT("AVI"));
    MediaItemData* item = t.Add(wxT("kept.avi"));
    // With no row selected, choosing MP4 changes only the saved choice; selecting row 0 again
    // shows the item's own AVI.
    t.Select({});
    t.Choose(wxT("MP4"));  // the saved choice; the item stays AVI
    t.Select({0});
    ASSERT_EQ(item->GetProfile()->GetProfileName(true), wxT("AVI"));
    // Values set on the item's own profile, each of which must survive the dialog.
    ASSERT_TRUE(item->GetProfile()->SetVal(wxT("b"), wxT("2000")));
    ASSERT_TRUE(item->GetProfile()->SetVal(wxT("ss"), wxT("00:00:01")));
    ASSERT_TRUE(item->GetProfile()->SetVal(wxT("t"), wxT("00:00:02")));
    t.queue->GetList()->SetImageFlag(t.Rows()[0], 4);  // the trimmed mark, as a trim sets it
    // The full command is captured, so a single comparison afterwards covers every setting of the
    // item.
    const wxString before = CConvertStarterCommand(item);

    // The dialog opens on the profiles page, unticks aac.pf and closes with OK, as a user would.
    wxTEST_DIALOG(mvx::ShowPreferences(t.frame, mvx::kPreferencesProfilePage),
                  Answer<CPropertyDlg>([](CPropertyDlg& dialog) {
                      CAdvancePanel* page = dialog.GetProfilesPage();
                      Toggle(page, static_cast<unsigned>(page->FindProfile(wxT("aac.pf"))), false);
                      return wxID_OK;
                  }));
    // -1 from FindProfile means AAC is no longer in the side bar's list.
    EXPECT_EQ(t.panel->FindProfile(wxT("AAC"), false), -1) << "the list changes";
    EXPECT_EQ(item->GetProfile()->GetProfileName(true), wxT("AVI"));
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("b")), wxT("2000"));
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("ss")), wxT("00:00:01"));
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("t")), wxT("00:00:02"));
    EXPECT_EQ(t.queue->GetList()->GetImageFlag(t.Rows()[0]), 4) << "the trimmed mark stays";
    EXPECT_EQ(CConvertStarterCommand(item), before);
    // Column 3 of the row still shows the item's profile name.
    EXPECT_EQ(t.queue->GetList()->GetItemText(t.Rows()[0], 3), wxT("AVI"));
    // What the user picks afterwards still reaches the selected item.
    t.Choose(wxT("MP3"));
    EXPECT_EQ(item->GetProfile()->GetProfileName(true), wxT("MP3"));
    // Removes the whitelist so later tests again start from every profile ticked.
    RemoveIfThere(mvx::ProfileWhitelistPath());
}

// "ProgressNum" values the queue could not use show as the count it will
// use; choosing a count stores it.
TEST(PreferencesDialog, ProcessCountIsAlwaysOneToTen)
{
    QueueFixture fx;
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    g_pref.PutString(wxT("SnapPath"), fx.Dir(), wxT("Preferences"));
    const struct {
        const char* stored;  // null: absent
        int shown;
    } cases[] = {{nullptr, 2}, {"4", 4}, {"0", 1}, {"-3", 1}, {"11", 10}, {"abc", 2}, {"", 2}, {"3x", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        if (c.stored)
            g_pref.PutString(wxT("ProgressNum"), wxString::FromUTF8(c.stored), wxT("Preferences"));
        else
            RemoveIfThere(g_pref.GetConfigPath());
        CPropertyDlg dialog(nullptr, CPropertyDlg::PageGeneral);
        wxComboBox* combo = dialog.GetGeneralPage()->GetProcessCombo();
        ASSERT_EQ(combo->GetCount(), 10u);
        EXPECT_EQ(combo->GetString(0), wxT("1"));
        EXPECT_EQ(combo->GetString(9), wxT("10"));
        EXPECT_EQ(combo->GetValue(), wxString::Format(wxT("%d"), c.shown));
        EXPECT_EQ(dialog.GetMaxProgressNum(), c.shown);

        // Index 3 holds "4"; the pick is stored at once, before the dialog closes.
        combo->SetSelection(3);
        wxCommandEvent pick(wxEVT_COMBOBOX, ID_PREF_PROCESS_COUNT);
        dialog.GetEventHandler()->ProcessEvent(pick);
        EXPECT_EQ(Pref(wxT("ProgressNum")), wxT("4"));
        EXPECT_EQ(dialog.GetMaxProgressNum(), 4);
    }
}

// The queue runs as many files at once as the General page shows, whatever
// the settings file holds.
TEST(PreferencesDialog, TheQueueRunsTheCountThePageShows)
{
    ProfilePanelFixture t;
    g_pref.PutString(wxT("SnapPath"), t.fx.Dir(), wxT("Preferences"));
    const struct {
        const char* stored;
        int count;
    } cases[] = {{"50", 10}, {"0", 1}, {"-3", 1}, {"abc", 2}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        g_pref.PutString(wxT("ProgressNum"), wxString::FromUTF8(c.stored), wxT("Preferences"));
        // Opened once per case, so the queue reads the value just stored.
        t.Open();
        EXPECT_EQ(t.queue->GetQueue().GetLimit(), c.count);
        CPropertyDlg dialog(t.frame, CPropertyDlg::PageGeneral);
        EXPECT_EQ(dialog.GetGeneralPage()->GetProcessCombo()->GetValue(), wxString::Format(wxT("%d"), c.count));
    }
}

// Only folders this process may write into are taken, for snapshots and for
// the output.
TEST(PreferencesDialog, FoldersMustBeWritable)
{
    ProfilePanelFixture t;
    t.Open();
    const wxString snaps = t.fx.Dir() + wxT("/snaps");
    const wxString other = t.fx.Dir() + wxT("/other");
    wxMkdir(snaps);
    wxMkdir(other);
    WriteFile(std::string((t.fx.Dir() + wxT("/plain")).utf8_str()), "x");
    g_pref.PutString(wxT("SnapPath"), snaps, wxT("Preferences"));
    // Remembered so the test can show that refused choices leave the output folder as it was.
    const wxString output = Pref(wxT("OutputDir"));

    CPropertyDlg dialog(t.frame, CPropertyDlg::PageSnap);
    wxTextCtrl* field = dialog.GetSnapPage()->GetFolderField();
    EXPECT_EQ(field->GetValue(), snaps);
    // Refuses an unwritable system folder, a plain file and a path that does not exist, each
    // through both the snapshot and the output Browse buttons.
    for (const wxString& refused : {wxString(wxT("/proc/self")), t.fx.Dir() + wxT("/plain"), t.fx.Dir() + wxT("/none")}) {
        // The chooser is replaced so it returns the refused path as though the user had picked it.
        mvx::SetFolderChooser([&](wxWindow*, const wxString&, wxString& chosen) {
            chosen = refused;
            return true;
        });
        wxString message, outputMessage;
        wxTEST_DIALOG(Click(&dialog, ID_PREF_SNAP_BROWSE), MessageBox(&message));
        EXPECT_EQ(message, g_language.GetString(912)) << refused;
        EXPECT_EQ(field->GetValue(), snaps);
        EXPECT_EQ(Pref(wxT("SnapPath")), snaps);

        wxTEST_DIALOG(Click(t.frame->GetOutputPanel(), ID_OUTPUT_BROWSE), MessageBox(&outputMessage));
        EXPECT_EQ(outputMessage, g_language.GetString(912)) << refused;
        EXPECT_EQ(Pref(wxT("OutputDir")), output);
    }
    // A writable folder is taken without a message: both the field and SnapPath change.
    mvx::SetFolderChooser([&](wxWindow*, const wxString&, wxString& chosen) {
        chosen = other;
        return true;
    });
    WithoutDialogs([&] { Click(&dialog, ID_PREF_SNAP_BROWSE); });
    EXPECT_EQ(field->GetValue(), other);
    EXPECT_EQ(Pref(wxT("SnapPath")), other);
    // Restores the real chooser for later tests.
    mvx::SetFolderChooser({});
}

// The refused-folder message is a text of its own in every shipped
// language, not the queue's "Queued" (text 104).
TEST(PreferencesDialog, RefusedFolderMessageHasItsOwnTextInEveryLanguage)
{
    const wxString bundle = wxString::FromUTF8(BundleDir()) + wxT("/Contents/Resources");
    wxArrayString files;
    wxDir::GetAllFiles(bundle + wxT("/lang"), &files, wxT("*.lang"), wxDIR_FILES);
    // At least two languages are required, so the loop cannot pass having checked nothing.
    ASSERT_GE(files.size(), 2u);
    for (const wxString& file : files) {
        QVOLanguage language;
        ASSERT_TRUE(language.Init(bundle, wxFileName(file).GetName())) << file;
        EXPECT_FALSE(language.GetString(912).empty()) << file;
        EXPECT_NE(language.GetString(912), language.GetString(104)) << file;
    }
}

// The preferences' process count reaches a converting queue: a higher limit
// starts more engines at the next tick.
TEST(PreferencesDialog, ProcessLimitReachesARunningQueue)
{
    ProfilePanelFixture t;
    t.fx.UseScriptEngine();
    // The queue starts limited to one engine at a time.
    g_pref.PutString(wxT("ProgressNum"), wxT("1"), wxT("Preferences"));
    g_pref.PutString(wxT("SnapPath"), t.fx.Dir(), wxT("Preferences"));
    t.Open();
    t.Choose(wxT("MP4"));
    // The engines run until the test stops them, so three at once is a state
    // that lasts however slowly this thread gets to look.
    for (const wxChar* name : {wxT("long-a.avi"), wxT("long-b.avi"), wxT("long-c.avi")})
        t.Add(name);
    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    t.queue->GetEventHandler()->ProcessEvent(encode);
    // Waits up to 5 s until exactly one of the three items is converting.
    ASSERT_TRUE(PumpEventsUntil([&] { return t.queue->GetQueue().GetRunning() == 1; }, 5000));

    wxTEST_DIALOG(mvx::ShowPreferences(t.frame, mvx::kPreferencesGeneralPage),
                  Answer<CPropertyDlg>([](CPropertyDlg& dialog) {
                      wxComboBox* combo = dialog.GetGeneralPage()->GetProcessCombo();
                      // Index 2 holds "3".
                      combo->SetSelection(2);
                      wxCommandEvent pick(wxEVT_COMBOBOX, ID_PREF_PROCESS_COUNT);
                      dialog.GetEventHandler()->ProcessEvent(pick);
                      return wxID_OK;
                  }));
    EXPECT_EQ(Pref(wxT("ProgressNum")), wxT("3"));
    // The new limit reaches the queue while it runs; waits up to 30 s for three engines.
    EXPECT_TRUE(PumpEventsUntil([&] { return t.queue->GetQueue().GetRunning() == 3; }, 30000));
    // Stopping asks for confirmation, answered Yes so the engines end before the fixture is torn
    // down.
    wxTEST_DIALOG(t.queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
}
