// The main frame's menus on the real window under Xvfb: what the menus hold,
// every command reaching its handler, the update-UI rules as GTK runs them
// when a menu opens, and the language menu.
#include "frame/MainMenuBar.h"

#include "frame/CAbout.h"
#include "frame/CChooseDlg.h"
#include "frame/CInfoDlg.h"
#include "frame/CPropertyDlg.h"
#include "frame/tests/DialogAnswers.h"
#include "frame/tests/MenuFixture.h"
#include "player/CTrimDlg.h"
#include "ui/CLogWnd.h"
#include "ui/LaunchBrowser.h"

#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>

using namespace mvx::test;

namespace {

// Turns a string-table id into the command id the menus use, so items are looked up by their text
// id.
int Cmd(unsigned textId)
{
    return QVOLanguage::MenuCommandId(textId);
}

// The stop question, answered Yes.
Answer<wxMessageDialog> Yes()
{
    return Answer<wxMessageDialog>([](wxMessageDialog&) { return wxID_YES; });
}

// The text for a string-table id as the menu bar shows it.
wxString Menu(unsigned textId)
{
    return g_language.GetSubMenuItem(textId);
}

// The labels of a menu's items, "-" for a separator.
std::vector<wxString> Labels(wxMenu* menu)
{
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString(wxT("-")) : item->GetItemLabel());
    return labels;
}

} // namespace

TEST(MainMenu, HoldsEveryCommandUnderItsText)
{
    MenuFixture m;
    m.Open();
    wxMenuBar* bar = m.frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Five menus with their titles in the order of titles[]; each menu's items are then compared
    // label by label, separators included.
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const unsigned titles[] = {0x7000, 0x6FFF, 0x7004, 0x7001, 0x7002};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), Menu(titles[i])) << i;

    using L = std::vector<wxString>;
    EXPECT_EQ(Labels(bar->GetMenu(0)), (L{Menu(0x8003), wxT("-"), Menu(0x8115), wxT("-"), Menu(0x8011)}));
    EXPECT_EQ(Labels(bar->GetMenu(1)), (L{Menu(0x8004), Menu(0x8005)}));
    EXPECT_EQ(Labels(bar->GetMenu(2)), (L{Menu(0x8008), Menu(0x800A), wxT("-"), Menu(0x8009)}));
    EXPECT_EQ(Labels(bar->GetMenu(3)), (L{Menu(0x80EE), Menu(0x8107), Menu(0x80EB)}));
    // About is its text followed directly by the display name.
    EXPECT_EQ(Labels(bar->GetMenu(4)), (L{Menu(0x8084), wxT("-"), Menu(0x808A), wxT("&About Movadrix")}));

    // The desktop's own ids for Quit, Preferences and About.
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItems().back()->GetId(), wxID_EXIT);
    EXPECT_EQ(bar->GetMenu(3)->GetMenuItems().back()->GetId(), wxID_PREFERENCES);
    EXPECT_EQ(bar->GetMenu(4)->GetMenuItems().back()->GetId(), wxID_ABOUT);
    // Every item of the first and last menus, the desktop ids included, must have an id below
    // 0x7FFF.
    for (wxMenu* menu : {bar->GetMenu(0), bar->GetMenu(4)})
        for (wxMenuItem* item : menu->GetMenuItems())
            EXPECT_LT(item->GetId(), 0x7FFF);
}

// Each command, chosen from its menu, does what its handler is for.
TEST(MainMenu, EveryItemReachesItsHandler)
{
    MenuFixture m;
    // Records the addresses handed to the opener. It is made before the window opens, and its
    // record grows as the cases run.
    RecordingOpener opener(m.fx.Dir().ToStdString());
    m.Open();
    const wxString clip = m.Source(wxT("clip.avi"), 4);
    // Adds rows of the same clip, waits until the queue has read them, and selects the first row,
    // so commands that need a selection have one.
    auto fill = [&](int rows) {
        for (int i = 0; i < rows; ++i)
            m.queue->AddFile(m.list->GetRootItem(), clip);
        ASSERT_TRUE(mvx::test::WaitUntilRead(m.queue));
        m.list->SelectItem(m.Rows().at(0));
    };
    wxString shown;

    // The cases run in order and share one window. Stop relies on convert having just started the
    // queue, and it clears the list afterwards.
    const struct {
        const char* what;
        int id;
        std::function<void()> before;
        std::function<void()> choose;  // chooses and checks the effect
    } cases[] = {
        {"add opens the file dialog", Cmd(0x8003), [] {},
         [&] {
             wxTEST_DIALOG(m.Choose(Cmd(0x8003)), Answer<wxFileDialog>([](wxFileDialog&) { return wxID_CANCEL; }));
         }},
        {"file information shows its window", Cmd(0x8115), [] {},
         [&] {
             m.Choose(Cmd(0x8115));
             EXPECT_TRUE(m.frame->GetInfoDlg()->IsShown());
             m.frame->GetInfoDlg()->Hide();
         }},
        {"remove takes the selected row away", Cmd(0x8004), [&] { fill(2); },
         [&] {
             m.Choose(Cmd(0x8004));
             // fill(2) added two rows, so removing the selected one leaves one.
             EXPECT_EQ(m.queue->GetItemCount(), 1u);
         }},
        {"clear empties the list", Cmd(0x8005), [&] { fill(1); },
         [&] {
             m.Choose(Cmd(0x8005));
             EXPECT_EQ(m.queue->GetItemCount(), 0u);
         }},
        {"trim opens the trim dialog", Cmd(0x8009), [&] { fill(1); },
         [&] { wxTEST_DIALOG(m.Choose(Cmd(0x8009)), Answer<CTrimDlg>([](CTrimDlg&) { return wxID_CANCEL; })); }},
        {"convert starts the queue", Cmd(0x8008), [&] { fill(1); },
         [&] {
             m.Choose(Cmd(0x8008));
             EXPECT_TRUE(m.queue->IsEncoding(true));
         }},
        {"stop stops it", Cmd(0x800A), [] {},
         [&] {
             // Waits until the conversion started by the previous case is running, answers the
             // stop question Yes, then waits for it to end.
             ASSERT_TRUE(PumpEventsUntil([&] { return m.queue->IsEncoding(false); }, 10000));
             wxTEST_DIALOG(m.Choose(Cmd(0x800A)), Yes());
             EXPECT_TRUE(PumpEventsUntil([&] { return !m.queue->IsEncoding(false); }, 10000));
             m.Choose(Cmd(0x8005));
         }},
        {"change skin opens the chooser", Cmd(0x8107), [] {},
         [&] { wxTEST_DIALOG(m.Choose(Cmd(0x8107)), Answer<CChooseDlg>([](CChooseDlg&) { return wxID_CANCEL; })); }},
        {"preferences open the preferences", wxID_PREFERENCES, [] {},
         [&] {
             wxTEST_DIALOG(m.Choose(wxID_PREFERENCES),
                           Answer<CPropertyDlg>([](CPropertyDlg&) { return wxID_CANCEL; }));
         }},
        {"help opens the readme in the browser", Cmd(0x8084), [] {},
         [&] {
             m.Choose(Cmd(0x8084));
             const auto opened = opener.Opened(1);
             ASSERT_EQ(opened.size(), 1u);
             // The toolkit hands a file URL over as the file's path.
             EXPECT_EQ(opened[0], (g_pref.GetAppBuddleDir() + wxT("/readme.htm")).ToStdString());
         }},
        {"feedback opens the feedback address", Cmd(0x808A), [] {},
         [&] {
             m.Choose(Cmd(0x808A));
             // The opener's record keeps the address from the help case, so after feedback it
             // holds two, with the new one second.
             const auto opened = opener.Opened(2);
             ASSERT_EQ(opened.size(), 2u);
             EXPECT_EQ(opened[1], g_pref.GetAppInfo().feedback.ToStdString());
             EXPECT_FALSE(opened[1].empty());
         }},
        {"about shows the about box", wxID_ABOUT, [] {},
         [&] {
             // The product line is read while the about box is up and compared after it has been
             // answered.
             wxTEST_DIALOG(m.Choose(wxID_ABOUT), Answer<CAbout>([&](CAbout& about) {
                               shown = about.GetProductLine()->GetLabel();
                               return wxID_CANCEL;
                           }));
             EXPECT_EQ(shown, CAbout::ProductLine());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        c.choose();
    }

    // The log button shows the log window.
    wxCommandEvent click(wxEVT_BUTTON, ID_LOG_BUTTON);
    // The log button is reached by sending its button event straight to the frame.
    m.frame->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(m.frame->GetLogWnd()->IsShown());

    // Quit closes the window the way its close box does.
    wxWeakRef<wxFrame> alive(m.frame);
    // The weak reference turns null once the frame is destroyed, and that is how the pump sees the
    // window go.
    m.Choose(wxID_EXIT);
    EXPECT_TRUE(PumpEventsUntil([&] { return !alive; }, 5000));
}

// Alt+E, R removes the selected row: the menu's "e" does not first move the
// selection to the row that starts with it.
TEST(MainMenu, AMenuKeyActsOnTheSelectedRow)
{
    MenuFixture m;
    m.Open();
    for (const wxChar* name : {wxT("alpha.avi"), wxT("echo.avi"), wxT("zebra.avi")})
        m.queue->AddFile(m.list->GetRootItem(), m.Source(name));
    std::vector<wxTreeItemId> rows = m.Rows();
    ASSERT_EQ(rows.size(), 3u);
    m.list->SetFocus();
    // The last row, zebra, is selected. Alt+E and then Alt+R go to the list's main window as
    // character events.
    m.list->SelectItem(rows[2]);
    for (int key : {'e', 'r'}) {
        wxKeyEvent ev(wxEVT_CHAR);
        ev.m_keyCode = key;
        ev.m_uniChar = key;
        ev.m_altDown = true;
        ev.SetEventObject(m.list->GetMainWindow());
        m.list->GetMainWindow()->GetEventHandler()->ProcessEvent(ev);
    }
    m.Choose(Cmd(0x8004));
    std::vector<wxString> left;
    for (const wxTreeItemId& row : m.Rows())
        left.push_back(m.list->GetItemText(row));
    // Only zebra is gone, so the e did not move the selection to echo.
    EXPECT_EQ(left, (std::vector<wxString>{wxT("alpha"), wxT("echo")}));
}

TEST(MainMenu, UpdateRulesFollowTheQueue)
{
    MenuFixture m;
    m.Open();
    const int add = Cmd(0x8003), remove = Cmd(0x8004), clear = Cmd(0x8005), encode = Cmd(0x8008),
              stop = Cmd(0x800A), trim = Cmd(0x8009);
    // One flag per command, compared as a whole so that the message names the state under test.
    struct State {
        bool add, remove, clear, encode, stop, trim;
        bool operator==(const State& o) const
        {
            return add == o.add && remove == o.remove && clear == o.clear && encode == o.encode && stop == o.stop &&
                   trim == o.trim;
        }
    };
    auto state = [&] {
        return State{m.Enabled(add), m.Enabled(remove), m.Enabled(clear),
                     m.Enabled(encode), m.Enabled(stop), m.Enabled(trim)};
    };
    auto encodeLabel = [&] { return m.Item(encode)->GetItemLabel(); };

    // With an empty list only add is enabled.
    EXPECT_TRUE((state() == State{true, false, false, false, false, false})) << "empty list";
    m.queue->AddFile(m.list->GetRootItem(), m.Source(wxT("slow.avi"), 4));
    ASSERT_TRUE(mvx::test::WaitUntilRead(m.queue));
    m.list->SelectItem(m.Rows().at(0));
    EXPECT_TRUE((state() == State{true, true, true, true, false, true})) << "one row selected";
    EXPECT_EQ(encodeLabel(), Menu(kEncodeText));

    m.Choose(encode);
    ASSERT_TRUE(PumpEventsUntil([&] { return m.queue->IsEncoding(false); }, 10000));
    // While converting, only the convert item (now labelled pause) and stop stay enabled.
    EXPECT_TRUE((state() == State{false, false, false, true, true, false})) << "converting";
    EXPECT_EQ(encodeLabel(), Menu(kPauseText));

    wxTEST_DIALOG(m.Choose(stop), Yes());
    ASSERT_TRUE(PumpEventsUntil([&] { return !m.queue->IsEncoding(true); }, 10000));
    // The label returns only on the next update pass after the queue has stopped.
    EXPECT_EQ(encodeLabel(), Menu(kEncodeText)) << "back on the next update pass";
}

TEST(MainMenu, LanguagesAreChosenLive)
{
    MenuFixture m;
    // Three language files: English and Deutsch as shipped, and a third.
    const wxString lang = g_pref.GetAppBuddleDir() + wxT("/lang/");
    // Copying the English file adds a third language. The expected names run Deutsch, English,
    // Zulu, with consecutive command ids from 0x80EF.
    wxCopyFile(lang + wxT("English.lang"), lang + wxT("Zulu.lang"));
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    m.Open();
    wxMenu* languages = m.frame->GetMenuBar()->GetMenu(kSettingsMenu)->FindItem(ID_LANGUAGE_MENU)->GetSubMenu();
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->GetMenuItemCount(), 3u);
    const wxString names[] = {wxT("Deutsch"), wxT("English"), wxT("Zulu")};
    for (size_t i = 0; i < 3; ++i) {
        wxMenuItem* item = languages->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), Cmd(0x80EF + i));
        EXPECT_TRUE(item->IsRadio());
        EXPECT_EQ(item->GetItemLabel(), names[i]);
        EXPECT_EQ(item->IsChecked(), i == 1) << "the current language is marked";
    }

    EXPECT_EQ(m.queue->GetList()->GetColumnText(1), wxT("Duration"));
    // Choosing Deutsch relabels the menus, keeps the language names as they are, retitles the
    // panel columns and stores the choice in the preferences.
    m.Choose(Cmd(0x80EF));
    EXPECT_EQ(g_language.GetLanguage(), wxT("Deutsch"));
    EXPECT_EQ(m.frame->GetMenuBar()->GetMenuLabel(0), wxT("&Datei"));
    EXPECT_EQ(m.Item(Cmd(0x8003))->GetItemLabel(), wxT("Dateien &hinzufügen..."));
    EXPECT_EQ(m.Item(wxID_ABOUT)->GetItemLabel(), wxT("&Über Movadrix"));
    EXPECT_EQ(m.Item(wxID_EXIT)->GetItemLabel(), wxT("&Beenden"));
    EXPECT_EQ(languages->FindItemByPosition(0)->GetItemLabel(), wxT("Deutsch")) << "names stay";
    EXPECT_TRUE(languages->FindItemByPosition(0)->IsChecked());
    EXPECT_EQ(m.queue->GetList()->GetColumnText(1), wxT("Dauer")) << "the panels are re-texted";
    EXPECT_EQ(g_pref.GetString(wxT("language"), wxT("Preferences"), wxEmptyString), wxT("Deutsch"));
}

TEST(MainMenu, FifteenLanguagesAreAllChoosable)
{
    MenuFixture m;
    const wxString lang = g_pref.GetAppBuddleDir() + wxT("/lang/");
    std::vector<wxString> names;
    // Thirteen copies, LangA to LangM, are written beside the language files so that the count
    // below reaches 15.
    for (char c = 'A'; c <= 'M'; ++c) {
        names.push_back(wxString(wxT("Lang")) + wxUniChar(c));
        wxCopyFile(lang + wxT("English.lang"), lang + names.back() + wxT(".lang"));
    }
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    ASSERT_EQ(g_language.GetLanguageCount(), 15u);
    m.Open();
    for (size_t i = 0; i < 15; ++i) {
        // Command ids come from LanguageCommandId by position. Each choice must switch the
        // language and check its own item, and the last one chosen is the one stored.
        const int id = QVOLanguage::LanguageCommandId(i);
        m.Choose(id);
        EXPECT_EQ(g_language.GetLanguage(), g_language.GetLanguageString(i)) << "item " << i;
        EXPECT_TRUE(m.Item(id)->IsChecked()) << "item " << i;
    }
    EXPECT_EQ(g_pref.GetString(wxT("language"), wxT("Preferences"), wxEmptyString), g_language.GetLanguageString(14));
}

// The help page's address holds the resource folder whatever its name: the
// opener gets back exactly the folder's path.
TEST(HelpPage, ReachesTheReadmeWhateverTheFolderIsCalled)
{
    TempDir dir;
    RecordingOpener opener(dir.Path());
    // Folder names with a blank, # and ?, a percent sign, and a non-ASCII letter. Each must
    // survive the trip to a file URL and back to the same path.
    const std::vector<std::string> names = {"plain", "with blank", "hash #1 and ?", "per%41cent", "caf\xc3\xa9"};
    for (const std::string& name : names) {
        const std::string folder = dir / name;
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const wxString readme = wxString::FromUTF8(folder + "/readme.htm");
        WriteFile(std::string(readme.utf8_str()), "<html></html>");
        EXPECT_TRUE(LaunchBrowser(mvx::FileUrl(readme))) << name;
    }
    // Each address is opened by a process of its own: they may finish in any order.
    auto opened = opener.Opened(names.size());
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(dir / name + "/readme.htm");
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);

    // Each reserved character becomes %XX (blank %20, # %23, ? %3F, % %25), and a non-ASCII letter
    // becomes one escape per UTF-8 byte.
    EXPECT_EQ(mvx::FileUrl(wxT("/a b/c#d?e%f")), wxT("file:///a%20b/c%23d%3Fe%25f"));
    EXPECT_EQ(mvx::FileUrl(wxString::FromUTF8("/caf\xc3\xa9")), wxT("file:///caf%C3%A9"));
}

// Without any program to open an address, the launcher says so, the user
// gets one message naming the address, and the toolkit shows none of its own.
TEST(HelpPage, NothingToOpenWithIsReportedAsAFailure)
{
    MenuFixture m;
    wxString oldPath;
    wxGetEnv(wxT("PATH"), &oldPath);
    TempDir empty;
    // An empty folder as PATH leaves no program to open anything with; the old PATH is put back at
    // the end.
    wxSetEnv(wxT("PATH"), wxString::FromUTF8(empty.Path()));
    EXPECT_FALSE(LaunchBrowser(wxT("https://movadrix.example.org/")));
    // An empty address fails as well.
    EXPECT_FALSE(LaunchBrowser(wxEmptyString));

    m.Open();
    wxString text;
    // Feedback must raise one message box naming the address; MessageBox answers it with OK and
    // keeps its text.
    wxTEST_DIALOG(m.Choose(Cmd(0x808A)), MessageBox(&text));
    EXPECT_TRUE(text.Contains(g_pref.GetAppInfo().feedback)) << text;
    wxSetEnv(wxT("PATH"), oldPath);
}

// Closing by the close box and by Quit: at once while idle; while converting
// only after the question, No keeping the window and its conversions.
TEST(MainWindowClose, AsksOnlyWhileConvertingAndQuitDoesTheSame)
{
    enum Way { CloseBox, Quit };
    enum State { Idle, ConvertingNo, ConvertingYes };
    // Six runs, each with a fresh fixture: two ways of closing times three states.
    for (Way way : {CloseBox, Quit}) {
        for (State state : {Idle, ConvertingNo, ConvertingYes}) {
            SCOPED_TRACE(std::string(way == CloseBox ? "close box, " : "quit, ") +
                         (state == Idle ? "idle" : state == ConvertingNo ? "converting, No" : "converting, Yes"));
            MenuFixture m;
            m.Open();
            // In the converting states a clip is added and converted, and the close starts only
            // once encoding is under way.
            if (state != Idle) {
                m.queue->AddFile(m.list->GetRootItem(), m.Source(wxT("slow.avi"), 4));
                m.Choose(Cmd(0x8008));
                ASSERT_TRUE(PumpEventsUntil([&] { return m.queue->IsEncoding(false); }, 10000));
            }
            wxWeakRef<wxFrame> alive(m.frame);
            auto close = [&] {
                if (way == CloseBox)
                    m.frame->Close();
                else
                    m.Choose(wxID_EXIT);
            };
            if (state == Idle) {
                // While idle any dialog fails the test, so closing must not ask anything.
                WithoutDialogs(close);
            } else {
                wxString question;
                wxTEST_DIALOG(close(), Answer<wxMessageDialog>([&](wxMessageDialog& box) {
                                  question = box.GetMessage();
                                  return state == ConvertingNo ? wxID_NO : wxID_YES;
                              }));
                // Both ways of closing ask the same question from the string table.
                EXPECT_EQ(question, g_language.GetString(173));
            }
            // Gives the close time to take effect. After that, No must keep the frame and its
            // conversion, while Idle and Yes must end with the frame destroyed.
            PumpEvents(200);
            if (state == ConvertingNo) {
                EXPECT_TRUE(alive);
                EXPECT_TRUE(m.queue->IsEncoding(false)) << "the conversion goes on";
            } else {
                EXPECT_TRUE(PumpEventsUntil([&] { return !alive; }, 10000));
            }
        }
    }
}
