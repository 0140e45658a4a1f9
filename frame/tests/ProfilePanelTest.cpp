// The side bar in the real main frame: which profiles it offers and which it
// chooses, how a choice reaches the queue's items, the quality lists and the
// output name on the selected items' clones, and the lock while converting.
#include "frame/tests/ProfilePanelFixture.h"

#include "frame/CAdvPropCtrl.h"
#include "frame/CConvertStarter.h"
#include "frame/CDRMListCtrl.h"
#include "frame/CPropertyDlg.h"
#include "frame/CAdvancePanel.h"
#include "frame/ValueAsker.h"
#include "frame/tests/DialogAnswers.h"
#include "ui/CLogWnd.h"

#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <functional>

using namespace mvx::test;

namespace {

wxString ChosenName(CPropfileSet* panel)
{
    return panel->GetCurrentProfile() ? panel->GetCurrentProfile()->GetProfileName(true) : wxString();
}

void Click(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    window->GetEventHandler()->ProcessEvent(event);
}

wxString CommandOf(MediaItemData* item)
{
    return mvx::CConvertStarter::ConvertCommand(*item, wxT("/tmp/target.mp4"));
}

} // namespace

TEST(ProfilePanel, OffersTheListedProfilesAndChoosesTheRememberedOne)
{
    ProfilePanelFixture t;
    const struct {
        const char* whitelist;  // null: no preferences.ini
        const char* saved;      // "last_profile"
        std::vector<const char*> names;  // the entries' profiles, empty: every shipped one
        const char* chosen;
    } cases[] = {
        {nullptr, "", {}, "iPod"},
        {nullptr, "psp", {}, "PSP"},
        {nullptr, "MP4", {}, "MP4"},
        {nullptr, "Klingon", {}, "3G2"},
        {"", "", {}, "iPod"},
        {"mp3.pf\nmp4.pf\n", "", {"MP3", "MP4"}, "MP3"},
        // Lines match file names exactly: no trimming, case counts.
        {"mp3.pf \nMP4.pf\nwav.pf\n", "MP3", {"WAV"}, "WAV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.whitelist ? c.whitelist : "(none)") + " / " + c.saved);
        ProfilePanelFixture::SetWhitelist(c.whitelist);
        g_pref.PutString(wxT("last_profile"), wxString::FromUTF8(c.saved), wxT("Preferences"));
        t.Open();
        const std::vector<wxString> entries = t.Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back(), wxT("Custom..."));
        if (c.names.empty()) {
            EXPECT_EQ(entries.size(), ProfilePanelFixture::ShippedCount() + 1);
        } else {
            ASSERT_EQ(entries.size(), c.names.size() + 1);
            for (size_t i = 0; i < c.names.size(); ++i)
                EXPECT_EQ(t.panel->FindProfile(wxString::FromUTF8(c.names[i]), false), static_cast<int>(i));
        }
        EXPECT_EQ(ChosenName(t.panel), wxString::FromUTF8(c.chosen));
        EXPECT_EQ(t.queue->GetProfile(), t.panel->GetCurrentProfile());
        EXPECT_EQ(g_pref.GetString(wxT("last_profile"), wxT("Preferences"), wxEmptyString),
                  wxString::FromUTF8(c.chosen));
    }
}

// A list of shown profiles whose files were all removed offers every
// profile, and the log says why.
TEST(ProfilePanel, StaleListFallsBackToEveryProfileAndSaysSo)
{
    ProfilePanelFixture t;
    ProfilePanelFixture::SetWhitelist("gone.pf\nalso-gone.pf\n");
    t.Open();
    EXPECT_EQ(t.Entries().size(), ProfilePanelFixture::ShippedCount() + 1);
    EXPECT_NE(t.panel->GetCurrentProfile(), nullptr);
    ASSERT_TRUE(PumpEventsUntil([&] { return t.frame->GetLogWnd()->GetBuffer()->Text().Contains(
                                          g_language.GetString(914)); }, 5000));
}

// Only the last entry is the custom one: a profile named "... Custom ..."
// is chosen like any other; the last entry opens the preferences on their
// profile page, and what is ticked there is what the list then offers.
TEST(ProfilePanel, OnlyTheLastEntryOpensThePreferences)
{
    ProfilePanelFixture t;
    WriteFile(std::string((g_pref.GetAppBuddleDir() + wxT("/profile/zz_custom.pf")).utf8_str()),
              "[Main]\nName=My Custom Video\nFormat=mp4\nExtName=mp4\n[Parameter]\nb=0,Auto,1500{Auto}\n");
    t.Open();
    WithoutDialogs([&] { t.Choose(wxT("My Custom Video")); });
    EXPECT_EQ(ChosenName(t.panel), wxT("My Custom Video"));
    EXPECT_EQ(t.queue->GetProfile(), t.panel->GetCurrentProfile());
    // A value its own list does not offer is put on top of the list.
    EXPECT_EQ(t.panel->GetVideoCombo()->GetStringSelection(), wxT("1500"));
    EXPECT_EQ(t.panel->GetVideoCombo()->GetSelection(), 0);

    int page = -1;
    wxTEST_DIALOG(t.Pick(t.panel->GetProfileCombo(), static_cast<int>(t.Entries().size()) - 1),
                  Answer<CPropertyDlg>([&](CPropertyDlg& dialog) {
                      page = dialog.GetPage();
                      return wxID_OK;
                  }));
    EXPECT_EQ(page, CPropertyDlg::PageProfiles);
    EXPECT_EQ(ChosenName(t.panel), wxT("My Custom Video"));
    EXPECT_EQ(t.panel->GetProfileCombo()->GetStringSelection().BeforeFirst(wxT(' ')), wxT("My"));

    // Untick everything but MP3 and MP4 on the profile page.
    wxTEST_DIALOG(t.Pick(t.panel->GetProfileCombo(), static_cast<int>(t.Entries().size()) - 1),
                  Answer<CPropertyDlg>([&](CPropertyDlg& dialog) {
                      CAdvancePanel* page = dialog.GetProfilesPage();
                      wxCheckListBox* list = page->GetList();
                      for (unsigned i = 0; i < list->GetCount(); ++i)
                          list->Check(i, i == unsigned(page->FindProfile(wxT("mp3.pf"))) ||
                                             i == unsigned(page->FindProfile(wxT("mp4.pf"))));
                      wxCommandEvent toggle(wxEVT_CHECKLISTBOX, list->GetId());
                      page->GetEventHandler()->ProcessEvent(toggle);
                      return wxID_OK;
                  }));
    ASSERT_EQ(t.Entries().size(), 3u);
    EXPECT_EQ(t.panel->FindProfile(wxT("MP3"), false), 0);
    EXPECT_EQ(t.panel->FindProfile(wxT("MP4"), false), 1);
    EXPECT_EQ(t.queue->GetProfile(), t.panel->GetCurrentProfile());
    EXPECT_EQ(ReadFile(std::string(mvx::ProfileWhitelistPath().utf8_str())), "mp3.pf\nmp4.pf\n");
}

TEST(ProfilePanel, TheChoiceReachesNewAndSelectedItemsOnly)
{
    ProfilePanelFixture t;
    t.Open();
    t.Choose(wxT("MP3"));
    MediaItemData* a = t.Add(wxT("a.avi"));
    MediaItemData* b = t.Add(wxT("b.avi"));
    MediaItemData* c = t.Add(wxT("c.avi"));
    EXPECT_EQ(a->GetProfile()->GetProfileName(true), wxT("MP3"));

    t.Select({0, 1});
    a->GetProfile()->SetOutputName(wxT("renamed"));
    t.Choose(wxT("MP4"));
    EXPECT_EQ(a->GetProfile()->GetProfileName(true), wxT("MP4"));
    EXPECT_EQ(a->GetProfile()->GetOutputName(), wxT("renamed"));  // the item's name stays
    EXPECT_EQ(b->GetProfile()->GetProfileName(true), wxT("MP4"));
    EXPECT_EQ(c->GetProfile()->GetProfileName(true), wxT("MP3"));
    EXPECT_EQ(t.queue->GetList()->GetItemText(t.Rows()[0], 3), wxT("MP4"));
    EXPECT_EQ(g_pref.GetString(wxT("last_profile"), wxT("Preferences"), wxEmptyString), wxT("MP4"));
}

// A selected row shows its own profile in the list. Once no row is
// selected any more (the list cleared, the row removed, the selection
// dropped), the rows added next take the profile the list then shows, and
// that is the one remembered.
TEST(ProfilePanel, NewRowsTakeTheProfileTheListShows)
{
    const struct {
        const char* what;
        std::function<void(ProfilePanelFixture&)> leave;
    } cases[] = {
        {"cleared", [](ProfilePanelFixture& t) { Click(t.queue, ID_BTN_CLEAR); }},
        {"removed", [](ProfilePanelFixture& t) { Click(t.queue, ID_BTN_REMOVE); }},
        {"unselected", [](ProfilePanelFixture& t) { t.Select({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilePanelFixture t;
        t.Open();
        t.Choose(wxT("MP4"));
        t.Add(wxT("a.avi"));
        t.Select({});
        t.Choose(wxT("PSP"));  // for the rows to come; the MP4 row keeps its own
        t.Select({0});
        ASSERT_EQ(t.panel->GetProfileCombo()->GetSelection(), t.panel->FindProfile(wxT("MP4"), false));

        c.leave(t);
        const int shown = t.panel->GetProfileCombo()->GetSelection();
        ASSERT_GE(shown, 0);
        const wxString shownName = t.panel->GetProfileCombo()->GetString(shown);
        MediaItemData* added = t.Add(wxT("b.avi"));
        ASSERT_NE(added->GetProfile(), nullptr);
        EXPECT_EQ(t.panel->FindProfile(added->GetProfile()->GetProfileName(true), false), shown)
            << "the list shows " << shownName;
        EXPECT_EQ(t.queue->GetList()->GetItemText(t.Rows().back(), 3), added->GetProfile()->GetProfileShortName());
        EXPECT_EQ(t.queue->GetProfile(), t.panel->GetCurrentProfile());
        EXPECT_EQ(t.panel->FindProfile(g_pref.GetString(wxT("last_profile"), wxT("Preferences"), wxEmptyString),
                                       false),
                  shown);
    }
}

TEST(ProfilePanel, QualityAndNameActOnTheSelectedClones)
{
    ProfilePanelFixture t;
    t.Open();
    t.Choose(wxT("MP4"));
    MediaItemData* items[3] = {t.Add(wxT("a.avi")), t.Add(wxT("b.avi")), t.Add(wxT("c.avi"))};

    // Nothing selected: the current profile is shown and nothing is editable.
    t.Select({});
    EXPECT_EQ(t.panel->GetGridPanel()->GetListCtrl()->GetListedProfiles(),
              ProfileList{t.panel->GetCurrentProfile()});
    EXPECT_FALSE(t.panel->GetVideoCombo()->IsEnabled());
    EXPECT_FALSE(t.panel->GetOutputNameCtrl()->IsEnabled());

    t.Select({0, 1});
    const ProfileList listed = t.panel->GetGridPanel()->GetListCtrl()->GetListedProfiles();
    EXPECT_EQ(listed, (ProfileList{items[0]->GetProfile(), items[1]->GetProfile()}));
    EXPECT_TRUE(t.panel->GetVideoCombo()->IsEnabled());
    EXPECT_FALSE(t.panel->GetOutputNameCtrl()->IsEnabled());
    const int entry = t.panel->GetVideoCombo()->FindString(wxT("1500"), true);
    ASSERT_GE(entry, 0);
    t.Pick(t.panel->GetVideoCombo(), entry);
    for (int i = 0; i < 3; ++i) {
        const bool selected = i < 2;
        EXPECT_EQ(items[i]->GetProfile()->GetVal(wxT("b")), selected ? wxT("1500") : wxT("768")) << i;
        EXPECT_EQ(CommandOf(items[i]).Contains(wxT("-b \"1500\"")), selected) << CommandOf(items[i]);
    }

    // The custom entry: a new value goes on top; a known one is selected;
    // cancelling changes nothing.
    wxComboBox* audio = t.panel->GetAudioCombo();
    const int custom = static_cast<int>(audio->GetCount()) - 1;
    const struct {
        const char* answer;  // null: cancelled
        const char* shown;
        const char* stored;
    } answers[] = {{"100", "100", "100"}, {"96", "96", "96"}, {nullptr, "96", "96"}};
    for (const auto& a : answers) {
        mvx::SetValueAsker([&](wxWindow*, const wxString&, const wxString&, wxString& value) {
            value = a.answer ? wxString::FromUTF8(a.answer) : wxString();
            return a.answer != nullptr;
        });
        t.Pick(audio, static_cast<int>(audio->GetCount()) - 1);
        EXPECT_EQ(audio->GetStringSelection(), wxString::FromUTF8(a.shown)) << a.shown;
        EXPECT_EQ(items[0]->GetProfile()->GetVal(wxT("ab")), wxString::FromUTF8(a.stored));
        EXPECT_EQ(items[1]->GetProfile()->GetVal(wxT("ab")), wxString::FromUTF8(a.stored));
    }
    mvx::SetValueAsker({});
    EXPECT_EQ(audio->GetString(0), wxT("100"));
    EXPECT_GE(custom, 0);
    EXPECT_EQ(items[2]->GetProfile()->GetVal(wxT("ab")), wxT("128"));

    // One selected item: its name is editable; unsafe names are refused with
    // a message and the last good name stays.
    t.Select({2});
    wxTextCtrl* name = t.panel->GetOutputNameCtrl();
    ASSERT_TRUE(name->IsEnabled());
    EXPECT_EQ(name->GetValue(), wxT("c"));
    name->SetValue(wxT("holiday 2026"));
    EXPECT_EQ(items[2]->GetProfile()->GetOutputName(), wxT("holiday 2026"));
    for (const char* bad : {"../up", "a/b", "say \"hi\"", "tab\there"}) {
        wxString message;
        wxTEST_DIALOG(name->SetValue(wxString::FromUTF8(bad)), MessageBox(&message));
        EXPECT_EQ(message, g_language.GetString(913)) << bad;
        EXPECT_EQ(items[2]->GetProfile()->GetOutputName(), wxT("holiday 2026")) << bad;
        EXPECT_EQ(name->GetValue(), wxT("holiday 2026")) << bad;
    }
    EXPECT_EQ(items[1]->GetProfile()->GetOutputName(), wxT("b"));
    PumpEvents(100);
    SaveScreenshot(t.frame, "side-bar.png");
}

// While the queue converts, the side bar's controls are disabled; when it is
// idle again they follow the selection's rules.
TEST(ProfilePanel, LockedWhileTheQueueConverts)
{
    ProfilePanelFixture t;
    t.fx.UseScriptEngine();
    t.Open();
    t.Choose(wxT("MP4"));
    t.Add(wxT("slow-a.avi"));
    t.Add(wxT("slow-b.avi"));
    t.Select({0, 1});

    wxCommandEvent encode(wxEVT_BUTTON, ID_BTN_ENCODE);
    t.queue->GetEventHandler()->ProcessEvent(encode);
    ASSERT_TRUE(PumpEventsUntil([&] { return t.panel->IsEncoding(); }, 5000));
    for (wxWindow* control : {static_cast<wxWindow*>(t.panel->GetProfileCombo()),
                              static_cast<wxWindow*>(t.panel->GetVideoCombo()),
                              static_cast<wxWindow*>(t.panel->GetAudioCombo()),
                              static_cast<wxWindow*>(t.panel->GetOutputNameCtrl())})
        EXPECT_FALSE(control->IsEnabled());
    // The option grid is read-only, and the other tab stays locked.
    wxCommandEvent advance(wxEVT_BUTTON, ID_TAB_ADVANCE);
    t.panel->GetEventHandler()->ProcessEvent(advance);
    EXPECT_TRUE(t.panel->GetGridPanel()->GetListCtrl()->IsReadOnly());
    EXPECT_FALSE(t.panel->GetVideoCombo()->IsEnabled());
    EXPECT_FALSE(t.panel->GetOutputNameCtrl()->IsEnabled());

    wxTEST_DIALOG(t.queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(PumpEventsUntil([&] { return !t.panel->IsEncoding(); }, 5000));
    EXPECT_TRUE(t.panel->GetProfileCombo()->IsEnabled());
    EXPECT_TRUE(t.panel->GetVideoCombo()->IsEnabled());
    EXPECT_FALSE(t.panel->GetOutputNameCtrl()->IsEnabled());  // two items selected
    EXPECT_FALSE(t.panel->GetGridPanel()->GetListCtrl()->IsReadOnly());
}

// The tabs swap the general controls for the option grid; a language change
// renames the entries and keeps the chosen one.
TEST(ProfilePanel, TabsAndLanguage)
{
    ProfilePanelFixture t;
    t.Open();
    t.Choose(wxT("MP4"));
    wxCommandEvent advance(wxEVT_BUTTON, ID_TAB_ADVANCE);
    t.panel->GetEventHandler()->ProcessEvent(advance);
    EXPECT_EQ(t.panel->GetTab(), 1);
    EXPECT_TRUE(t.panel->GetGridPanel()->IsShown());
    EXPECT_FALSE(t.panel->GetProfileCombo()->IsShown());
    PumpEvents(100);
    SaveScreenshot(t.frame, "side-bar-options.png");
    wxCommandEvent general(wxEVT_BUTTON, ID_TAB_GENERAL);
    t.panel->GetEventHandler()->ProcessEvent(general);
    EXPECT_FALSE(t.panel->GetGridPanel()->IsShown());
    EXPECT_TRUE(t.panel->GetProfileCombo()->IsShown());

    g_language.Init(g_pref.GetAppBuddleDir(), wxT("Deutsch"));
    t.frame->RefreshLanguage();
    EXPECT_EQ(t.panel->GetProfileCombo()->GetStringSelection(), wxT("MPEG-4-Video  (*.mp4)"));
    EXPECT_EQ(t.Entries().back(), wxT("Custom..."));
    EXPECT_EQ(t.panel->GetCurrentProfile()->GetProfileName(true), wxT("MP4"));
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
}
