/*
 * Tests for the option grid panel: which rows and categories it builds from one or several
 * profiles, how edits, drop-down choices and custom values typed into the value dialog reach every
 * listed profile, the read-only mode, the editors' placement, the draggable border above the
 * comment box, and a language refresh. GridDriver drives the grid as a user would, by selecting
 * rows, typing into the text entry and sending the events a real Enter or drop-down choice sends.
 * PropertyGridTest puts a bare panel in its own frame and builds profiles from .pf files written
 * to a temporary folder. GridWithQueueTest places the panel beside the main frame's queue, so trim
 * edits on the selected items' profile clones can be checked against the row marks and the convert
 * command. DialogAnswer answers value dialogs for as long as it exists.
 */
#include "app/CProfileFromFile.h"
#include "app/QVOLanguage.h"
#include "frame/CAdvPropCtrl.h"
#include "frame/CConvertStarter.h"
#include "frame/CDRMListCtrl.h"
#include "frame/CMainFrame.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "frame/QueueEvents.h"
#include "frame/TypedOptionValue.h"
#include "frame/tests/DialogAnswers.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"
#include "ui/CSkinMgr.h"
#include "ui/wxCommentCtrl.h"
#include "ui/wxInputDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>

using namespace mvx;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;

namespace {

// Answers every value-entry dialog from inside its own modal loop.
class DialogAnswer : public wxModalDialogHook {
public:
    // The hook is active only while the object lives, so each test keeps its DialogAnswer inside a
    // block that closes once the dialog has been answered.
    explicit DialogAnswer(std::function<void(wxInputDialog&)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int shown = 0;

protected:
    // Enter runs before the dialog's modal loop starts; the answer is deferred with CallAfter so
    // it runs inside that loop, where pressing OK or Cancel can end it. Returning wxID_NONE lets
    // the dialog show as usual, and dialogs of any other type pass through untouched.
    int Enter(wxDialog* dialog) override
    {
        if (auto* input = dynamic_cast<wxInputDialog*>(dialog)) {
            // Only value dialogs are counted, so a test can check that exactly one was opened even
            // when message boxes appear in between.
            ++shown;
            input->CallAfter([this, input] { m_answer(*input); });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxInputDialog&)> m_answer;
};

// The event goes to the button's own handler with the button as its source, so handlers that check
// where the click came from treat it like a real one.
void Press(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Grid helpers shared by the standalone and the queue tests.
struct GridDriver {
    CAdvPropCtrl* panel = nullptr;
    CDRMListCtrl* grid = nullptr;

    wxTreeItemId Row(const char* key)
    {
        // A missing option is reported as a test failure that names the key, but the invalid id is
        // still returned and the caller carries on.
        const wxTreeItemId row = grid->FindOptionRow(wxString::FromUTF8(key));
        EXPECT_TRUE(row.IsOk()) << key;
        return row;
    }
    // Selects the row as a click does: the panel opens its editor.
    void Select(const wxTreeItemId& row) { grid->SelectItem(row); }
    // Types into the open text entry, one keystroke at a time.
    void Type(const wxString& text)
    {
        // Each character is written on its own, as separate keystrokes would be; the tests rely on
        // none of them writing into the profile.
        for (const wxUniChar c : text)
            grid->GetTextEntry()->WriteText(wxString(c));
    }
    void PressEnter()
    {
        wxTextCtrl* entry = grid->GetTextEntry();
        wxCommandEvent enter(wxEVT_TEXT_ENTER, entry->GetId());
        // The event carries the entry's text, as a native Enter event would.
        enter.SetString(entry->GetValue());
        enter.SetEventObject(entry);
        entry->GetEventHandler()->ProcessEvent(enter);
    }
    // Edits a text row: select, replace the text, Enter.
    void EditText(const char* key, const wxString& text)
    {
        Select(Row(key));
        // ChangeValue clears the entry without sending a text event, so only the typed characters
        // count as input.
        grid->GetTextEntry()->ChangeValue(wxEmptyString);
        Type(text);
        PressEnter();
    }
    // Chooses an entry of the open drop-down as the user does.
    void Choose(const wxString& name)
    {
        wxComboBox* box = grid->GetChoiceBox();
        const int index = box->FindString(name, true);
        // An ASSERT in a void helper only leaves this helper; the calling test keeps running.
        ASSERT_NE(index, wxNOT_FOUND) << name;
        // The selection is set before the event is sent, because handlers may read the box's
        // selection instead of the event's index.
        box->SetSelection(index);
        wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
        chosen.SetString(name);
        chosen.SetInt(index);
        chosen.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(chosen);
    }
    // Column 1 holds the value; column 0 holds the caption.
    wxString Shown(const char* key) { return grid->GetItemText(Row(key), 1); }
};

class PropertyGridTest : public ::testing::Test, protected GridDriver {
protected:
    PropertyGridTest()
    {
        const wxString resources = wxString::FromUTF8(mvx::test::BundleDir()) + wxT("/Contents/Resources");
        g_language.Init(resources, wxT("English"));
        // The previous skin path is kept so the destructor can restore it for the tests that
        // follow.
        m_oldSkin = g_skinMgr.GetCurrentSkinPath();
        g_skinMgr.SetSkinPath(resources + wxT("/skin/default"));
        // The panel is 600 pixels high; the dragging test depends on that height.
        frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxPoint(0, 0), wxSize(380, 640));
        panel = new CAdvPropCtrl(frame);
        panel->SetSize(0, 0, 360, 600);
        frame->Show();
        grid = panel->GetListCtrl();
        // Events are pumped so the frame is shown and laid out before any size or rectangle is
        // read.
        PumpEvents(30);
    }
    ~PropertyGridTest() override
    {
        // Destroy is deferred; pumping events makes it happen before the skin is switched back.
        frame->Destroy();
        PumpEvents(30);
        g_skinMgr.SetSkinPath(m_oldSkin);
    }
    std::unique_ptr<CProfileFromFile> Profile(const std::string& name, const std::string& parameters)
    {
        // Each call writes name.pf into the test's temporary folder, so a second call with the
        // same name overwrites the file.
        const std::string path = m_dir / (name + ".pf");
        mvx::test::WriteFile(path, "[Main]\nName=" + name + "\nFormat=mp4\nExtName=mp4\n[Parameter]\n" + parameters);
        auto profile = std::make_unique<CProfileFromFile>();
        // A profile that fails to load is reported but still returned.
        EXPECT_TRUE(profile->SetProfileFile(wxString::FromUTF8(path)));
        return profile;
    }
    std::vector<wxString> TopRows()
    {
        std::vector<wxString> texts;
        // The cookie carries the position between GetFirstChild and GetNextChild; only the root's
        // direct children, the category rows, are collected.
        long cookie = 0;
        for (wxTreeItemId row = grid->GetFirstChild(grid->GetRootItem(), cookie); row.IsOk();
             row = grid->GetNextChild(grid->GetRootItem(), cookie))
            texts.push_back(grid->GetItemText(row, 0));
        return texts;
    }

    mvx::test::TempDir m_dir;
    wxString m_oldSkin;
    wxFrame* frame = nullptr;
};

// As the tests read them, the third field of each line is the value shown, and the braces list the
// drop-down's entries; vn is marked read-only.
const char* kParams =
    "t=0,Full,Full\nss=0,00:00:00,00:00:00\ntitle=0,,Holiday\n"
    "s=0,Auto,176x144{Auto,176x144 (qcif),320x240}\nb=0,Auto,768{Auto,512,768}\n"
    "ab=0,Auto,20\nac=0,,2 (Stereo){1 (Mono),2 (Stereo)}\nvn=readonly,,no\nhq=0,,yes\n";

} // namespace

TEST_F(PropertyGridTest, OneProfileRowsCategoriesAndComments)
{
    // A profile without a tag option; three top rows are expected.
    auto profile = Profile("one", "t=0,Full,Full\nb=0,Auto,768{Auto,512,768}\nab=0,Auto,20\nvn=readonly,,no\n");
    panel->SetProfile(profile.get());

    // No tag option: no tag category.
    EXPECT_EQ(TopRows(), (std::vector<wxString>{g_language.GetString(707), g_language.GetString(708),
                                                g_language.GetString(709)}));
    EXPECT_FALSE(grid->GetCategoryRow(CDRMListCtrl::kTag).IsOk());
    EXPECT_EQ(grid->GetItemBackgroundColour(grid->GetCategoryRow(CDRMListCtrl::kVideo)), wxColour(240, 245, 246));
    EXPECT_EQ(grid->GetItemText(Row("t"), 0), g_language.GetString(300));
    EXPECT_EQ(Shown("ab"), wxT("20"));
    EXPECT_EQ(grid->GetItemParent(Row("ab")), grid->GetCategoryRow(CDRMListCtrl::kAudio));

    // A read-only option and a category show their comment and open nothing.
    for (const wxTreeItemId& row : {Row("vn"), grid->GetCategoryRow(CDRMListCtrl::kVideo)}) {
        Select(row);
        EXPECT_EQ(panel->GetCommentCtrl()->GetCommentTitle(), grid->GetItemText(row, 0));
        EXPECT_EQ(panel->GetCommentCtrl()->GetCommentText(), grid->GetRowData(row)->GetComment());
        EXPECT_FALSE(grid->GetTextEntry()->IsShown());
        EXPECT_FALSE(grid->GetChoiceBox()->IsShown());
    }

    // Without a profile the grid is empty.
    panel->SetProfile(nullptr);
    EXPECT_TRUE(TopRows().empty());
}

TEST_F(PropertyGridTest, SeveralProfilesShowTheFirstAndAnEditReachesAll)
{
    auto a = Profile("a", kParams);
    auto b = Profile("b", "t=0,Full,00:00:09\nss=0,00:00:00,00:00:05\ntitle=0,,Work\nb=0,Auto,500{Auto,500}\n");
    ProfileList both = {a.get(), b.get()};
    // The grid keeps the pointer to this list, so both profiles and the list must outlive its use.
    panel->RefreshProfileList(&both);

    // Rows only for what both carry, with the first one's values.
    EXPECT_FALSE(grid->FindOptionRow(wxT("ab")).IsOk());
    EXPECT_EQ(Shown("b"), wxT("768"));
    EXPECT_EQ(Shown("ss"), wxT("00:00:00"));

    // Opening a text editor shows the first value and writes nothing: the
    // second profile keeps its own start and length.
    Select(Row("ss"));
    ASSERT_TRUE(grid->GetTextEntry()->IsShown());
    EXPECT_EQ(grid->GetTextEntry()->GetValue(), wxT("00:00:00"));
    // Moving away from an edit that typed nothing leaves both profiles untouched, so the second
    // one keeps 00:00:05 and 00:00:09.
    Select(Row("t"));
    EXPECT_EQ(b->GetVal(wxT("ss")), wxT("00:00:05"));
    EXPECT_EQ(b->GetVal(wxT("t")), wxT("00:00:09"));

    // Keystrokes write nothing; the edit is written once, when it ends.
    Select(Row("title"));
    Type(wxT(" 2026"));
    EXPECT_EQ(grid->GetTextEntry()->GetValue(), wxT("Holiday 2026"));
    EXPECT_EQ(a->GetVal(wxT("title")), wxT("Holiday"));
    EXPECT_EQ(b->GetVal(wxT("title")), wxT("Work"));
    PressEnter();
    EXPECT_EQ(a->GetVal(wxT("title")), wxT("Holiday 2026"));
    EXPECT_EQ(b->GetVal(wxT("title")), wxT("Holiday 2026"));
    EXPECT_EQ(Shown("title"), wxT("Holiday 2026"));
    EXPECT_TRUE(grid->GetTextEntry()->IsShown());

    // Moving to another row ends an edit too.
    Type(wxT("!"));
    Select(Row("b"));
    EXPECT_EQ(b->GetVal(wxT("title")), wxT("Holiday 2026!"));

    // The drop-down offers what both allow ("Auto" and the custom entry),
    // and a choice is written into every profile.
    ASSERT_TRUE(grid->GetChoiceBox()->IsShown());
    EXPECT_EQ(grid->GetChoiceBox()->GetCount(), 2u);
    // Nothing is selected because the first profile's 768 is not among the shared entries, which
    // are only Auto and the custom entry.
    EXPECT_EQ(grid->GetChoiceBox()->GetSelection(), wxNOT_FOUND);
    Choose(wxT("Auto"));
    EXPECT_EQ(a->GetVal(wxT("b")), wxT("Auto"));
    EXPECT_EQ(b->GetVal(wxT("b")), wxT("Auto"));
    EXPECT_EQ(Shown("b"), wxT("Auto"));
}

TEST_F(PropertyGridTest, CustomValueThroughTheValueDialog)
{
    auto a = Profile("a", kParams);
    panel->SetProfile(a.get());
    const wxTreeItemId ab = Row("ab");

    {
        // Cancelled: nothing changes and the drop-down stays closed.
        DialogAnswer cancel([](wxInputDialog& d) { Press(d.GetCancelButton()); });
        Select(ab);
        // The custom entry is always the last one; here it is picked by position, and below by its
        // text.
        Choose(grid->GetChoiceBox()->GetString(grid->GetChoiceBox()->GetCount() - 1));
        EXPECT_EQ(cancel.shown, 1);
        EXPECT_EQ(a->GetVal(wxT("ab")), wxT("20"));
        EXPECT_FALSE(grid->GetChoiceBox()->IsShown());
    }
    {
        DialogAnswer answer([](wxInputDialog& d) {
            d.GetEntry()->SetValue(wxT("123"));
            Press(d.GetOkButton());
        });
        // Another row is selected first, so the ab editor opens again from scratch instead of
        // staying open.
        Select(Row("t"));
        Select(ab);
        Choose(wxT("Custom (...)"));
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(a->GetVal(wxT("ab")), wxT("123"));
    EXPECT_EQ(Shown("ab"), wxT("123"));
    EXPECT_TRUE(grid->GetChoiceBox()->IsShown());
    // After a custom value the entry reads "Custom (123)" in place of "Custom (...)".
    EXPECT_EQ(grid->GetChoiceBox()->GetStringSelection(), wxT("Custom (123)"));
    // Reopened, the editor shows the custom entry chosen.
    Select(Row("t"));
    Select(ab);
    EXPECT_EQ(grid->GetChoiceBox()->GetStringSelection(), wxT("Custom (123)"));
}

// A typed value reaches the profile as the user meant it: a decimal comma is
// a point and blanks around a size's "x" go; what is still no number is
// refused in the dialog with a message, and nothing changes.
TEST_F(PropertyGridTest, TypedValuesAreTakenAsMeantOrRefused)
{
    // All values in typed are entered into the same dialog in turn. For example, "abc", "1,2,3"
    // and "0" each bring up the number message and leave the dialog open, and "25" is stored.
    const struct {
        const char* key;
        std::vector<const char*> typed;  // every one but the last is refused
        const char* stored;
        unsigned refusal;  // the message of the refused ones
    } cases[] = {
        {"r", {"12,5"}, "12.5", 0},
        {"r", {" 23.976 "}, "23.976", 0},
        {"r", {"abc", "1,2,3", "0", "25"}, "25", mvx::kTextNeedsNumber},
        {"s", {"640 x 360"}, "640x360", 0},
        {"s", {"640 by 360", "x360", "320X240"}, "320x240", mvx::kTextNeedsSize},
        {"b", {"15.5", "2000 "}, "2000", mvx::kTextNeedsWholeNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.typed.front());
        // A fresh profile for each case, so values stored by earlier cases cannot leak into this
        // one.
        auto a = Profile("typed", "s=0,Auto,Auto{Auto,320x240}\nr=0,Auto,Auto{Auto,25}\nb=0,Auto,768{Auto,768}\n");
        panel->SetProfile(a.get());
        std::vector<wxString> messages;
        {
            DialogAnswer answer([&](wxInputDialog& d) {
                for (size_t i = 0; i < c.typed.size(); ++i) {
                    d.GetEntry()->SetValue(wxString::FromUTF8(c.typed[i]));
                    if (i + 1 < c.typed.size()) {
                        wxString message;
                        // The message box is answered through wxTEST_DIALOG, and its text is kept
                        // so it can be compared with the expected refusal.
                        wxTEST_DIALOG(Press(d.GetOkButton()), mvx::test::MessageBox(&message));
                        messages.push_back(message);
                        EXPECT_TRUE(d.IsModal()) << "a refused value keeps the dialog open";
                    } else {
                        Press(d.GetOkButton());
                    }
                }
            });
            Select(Row(c.key));
            Choose(wxT("Custom (...)"));
            EXPECT_EQ(answer.shown, 1);
        }
        EXPECT_EQ(a->GetVal(wxString::FromUTF8(c.key)), wxString::FromUTF8(c.stored));
        // One message for each refused value, so one fewer than the values typed.
        EXPECT_EQ(messages.size(), c.typed.size() - 1);
        for (const wxString& message : messages)
            EXPECT_EQ(message, g_language.GetString(c.refusal));
        if (std::string(c.key) == "r") {
            double meant = 0;
            ASSERT_TRUE(wxString::FromUTF8(c.stored).ToCDouble(&meant));
            // The frame rate reads back the stored value as a number, which shows that "12,5" was
            // really taken as 12.5.
            EXPECT_DOUBLE_EQ(a->GetFrameRate(), meant);
        }
        if (std::string(c.key) == "s") {
            EXPECT_TRUE(a->GetOptionString().Contains(wxT("-s \"") + wxString::FromUTF8(c.stored) + wxT("\"")))
                << a->GetOptionString();
        }
        // The panel lets go of the profile before it is destroyed at the end of the loop.
        panel->SetProfile(nullptr);
    }
}

TEST_F(PropertyGridTest, ReadOnlyOpensNoEditorAndFinishesAnOpenEdit)
{
    auto a = Profile("a", kParams);
    panel->SetProfile(a.get());
    Select(Row("title"));
    Type(wxT("!"));
    // Switching to read-only closes the open entry and keeps the text typed so far, so title
    // becomes "Holiday!".
    panel->SetReadOnly(true);
    EXPECT_EQ(a->GetVal(wxT("title")), wxT("Holiday!"));
    EXPECT_FALSE(grid->GetTextEntry()->IsShown());

    // One text row and one drop-down row; neither opens an editor, but both still fill the comment
    // box.
    for (const char* key : {"ss", "s"}) {
        Select(Row(key));
        EXPECT_EQ(panel->GetCommentCtrl()->GetCommentTitle(), grid->GetItemText(Row(key), 0));
        EXPECT_FALSE(grid->GetTextEntry()->IsShown()) << key;
        EXPECT_FALSE(grid->GetChoiceBox()->IsShown()) << key;
    }
    panel->SetReadOnly(false);
    Select(Row("title"));
    EXPECT_TRUE(grid->GetTextEntry()->IsShown());
}

TEST_F(PropertyGridTest, EditorsCoverTheValueCellAndShowWhole)
{
    auto a = Profile("a", kParams);
    panel->SetProfile(a.get());
    Select(Row("title"));
    const wxRect cell = grid->GetValueRect(Row("title"));
    wxTextCtrl* entry = grid->GetTextEntry();
    // The text entry covers exactly the value cell.
    EXPECT_EQ(entry->GetRect(), cell);
    EXPECT_GE(cell.height, entry->GetBestSize().y);

    Select(Row("s"));
    const wxRect sCell = grid->GetValueRect(Row("s"));
    const wxRect box = grid->GetChoiceBox()->GetRect();
    // The drop-down starts 30 percent of the cell's width to its left and is at least 1.3 widths
    // wide: for a cell 200 pixels wide at x 150, that gives x 90 and a width of at least 260.
    EXPECT_EQ(box.x, sCell.x - static_cast<int>(0.3 * sCell.width));
    EXPECT_EQ(box.y, sCell.y);
    EXPECT_GE(box.width, static_cast<int>(1.3 * sCell.width));
    EXPECT_GE(sCell.height, grid->GetChoiceBox()->GetBestSize().y);
}

TEST_F(PropertyGridTest, DraggingTheBorderAndResizing)
{
    auto a = Profile("a", kParams);
    panel->SetProfile(a.get());
    wxCommentCtrl* box = panel->GetCommentCtrl();
    const int hh = box->GetHeaderHeight();
    ASSERT_GT(hh, 0);
    // At rest the comment box is kCommentHeaders header heights tall.
    EXPECT_EQ(box->GetSize().y, CAdvPropCtrl::kCommentHeaders * hh);

    auto mouse = [&](wxEventType type, int y) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(100, y));
        // Every event but the release is sent with the left button held, as during a real drag; x
        // stays at 100.
        e.m_leftDown = type != wxEVT_LEFT_UP;
        e.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(e);
    };
    const int top = box->GetHeaderRect().y;
    const int gridHeight = grid->GetSize().y;
    // Pressing one pixel below the header's top starts the drag.
    mouse(wxEVT_LEFT_DOWN, top + 1);
    EXPECT_TRUE(panel->IsDragging());
    // Moving up 50 pixels takes them from the grid and gives them to the box, whose top follows
    // the grid's new bottom.
    mouse(wxEVT_MOTION, top - 50);
    EXPECT_EQ(grid->GetSize().y, gridHeight - 50);
    EXPECT_EQ(box->GetPosition().y, gridHeight - 50);
    EXPECT_EQ(box->GetSize().y, CAdvPropCtrl::kCommentHeaders * hh + 50);
    // Down to the bottom: the box stops above two header heights.
    mouse(wxEVT_MOTION, 600 - hh);
    EXPECT_GT(box->GetSize().y, 2 * hh);
    mouse(wxEVT_LEFT_UP, 600 - hh);
    EXPECT_FALSE(panel->IsDragging());

    // Resizing the panel sets the box back to its rest height, and the grid takes the remaining
    // 500 minus that height.
    panel->SetSize(0, 0, 360, 500);
    EXPECT_EQ(box->GetSize().y, CAdvPropCtrl::kCommentHeaders * hh);
    EXPECT_EQ(grid->GetSize().y, 500 - CAdvPropCtrl::kCommentHeaders * hh);
}

TEST_F(PropertyGridTest, LanguageRefreshRebuildsCaptions)
{
    auto a = Profile("a", kParams);
    panel->SetProfile(a.get());
    Select(Row("ss"));
    // The switch closes the open editor and clears the comment title; English is set again so
    // later tests see English captions.
    g_language.SetLanguage(wxT("Deutsch"));
    panel->RefreshLanguage();
    EXPECT_EQ(TopRows().front(), g_language.GetString(707));
    EXPECT_EQ(grid->GetItemText(Row("ss"), 0), g_language.GetString(301));
    EXPECT_TRUE(panel->GetCommentCtrl()->GetCommentTitle().empty());
    EXPECT_FALSE(grid->GetTextEntry()->IsShown());
    g_language.SetLanguage(wxT("English"));
}

// ---- with the queue ----------------------------------------------------------

namespace {

class GridWithQueueTest : public ::testing::Test, protected GridDriver {
protected:
    GridWithQueueTest()
    {
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        profile = fx.Profile();
        mainFrame = new CMainFrame(wxT("Movadrix"));
        mainFrame->Show();
        queue = mainFrame->GetQueuePanel();
        queue->SetProfile(profile.get());
        // The panel is a child of the main frame but not placed in its layout; it is driven only
        // through the grid.
        panel = new CAdvPropCtrl(mainFrame);
        panel->SetSize(0, 0, 300, 500);
        grid = panel->GetListCtrl();
        // Trim events are counted, and Skip lets the queue's own handlers still receive them.
        queue->Bind(wxEVT_TRIM_STATE_CHANGED, [this](wxCommandEvent& e) {
            ++trimEvents;
            e.Skip();
        });
    }
    ~GridWithQueueTest() override
    {
        mainFrame->Destroy();
        PumpEvents(50);
    }
    wxTreeItemId Add(const wxString& name, double seconds)
    {
        const wxString path = fx.Dir() + wxT("/") + name;
        mvx::test::MakeFixture("avi", std::string(path.utf8_str()), {"-t", std::to_string(seconds)});
        // A single file is expected to be added, and the test waits until it has been read before
        // the new row is returned.
        EXPECT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), path), 1);
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
        long cookie = 0;
        // The new row is the root's last child.
        return queue->GetList()->GetLastChild(queue->GetList()->GetRootItem(), cookie);
    }

    mvx::test::QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* mainFrame = nullptr;
    CMediaListWnd* queue = nullptr;
    int trimEvents = 0;
};

} // namespace

TEST_F(GridWithQueueTest, TrimEditsMarkTheSelectedRowsAndReachTheCommandLine)
{
    const wxTreeItemId first = Add(wxT("one.avi"), 4);
    const wxTreeItemId second = Add(wxT("two.avi"), 4);
    CMediaListCtrl* list = queue->GetList();
    list->SelectItem(first);
    // With unselect_others set to false, the second row is added to the selection.
    list->SelectItem(second, wxTreeItemId(), false);
    ProfileList clones;
    // The clones of the selected items' profiles are what the grid edits, so a change here reaches
    // both items.
    queue->GetProfileList(clones);
    ASSERT_EQ(clones.size(), 2u);
    panel->RefreshProfileList(&clones);

    // Looking at the trim values posts nothing and marks nothing.
    Select(Row("t"));
    Select(Row("ss"));
    PumpEvents(30);
    EXPECT_EQ(trimEvents, 0);

    EditText("t", wxT("00:00:02"));
    // The trim event arrives later, so events are pumped until the count reaches one.
    ASSERT_TRUE(PumpEventsUntil([&] { return trimEvents == 1; }, 2000));
    // Both selected rows get the same image flag, and it is cleared to -1 below.
    EXPECT_EQ(list->GetImageFlag(first), 4);
    EXPECT_EQ(list->GetImageFlag(second), 4);
    for (const wxTreeItemId& row : {first, second}) {
        MediaItemData* item = queue->GetMediaItemData(row);
        EXPECT_EQ(item->GetProfile()->GetVal(wxT("t")), wxT("00:00:02"));
        const wxString command = CConvertStarter::ConvertCommand(*item, fx.Out() + wxT("/x.mp4"));
        // The length "00:00:02" turns into " -t 2.00 " on the command line: seconds with two
        // decimals.
        EXPECT_TRUE(command.Contains(wxT(" -t 2.00 "))) << command;
    }

    // Back to the whole source: the marks go.
    EditText("t", wxT("Full"));
    ASSERT_TRUE(PumpEventsUntil([&] { return trimEvents == 2; }, 2000));
    EXPECT_EQ(list->GetImageFlag(first), -1);
    EXPECT_EQ(list->GetImageFlag(second), -1);

    // A start marks the rows as well.
    EditText("ss", wxT("00:00:01"));
    ASSERT_TRUE(PumpEventsUntil([&] { return trimEvents == 3; }, 2000));
    EXPECT_EQ(list->GetImageFlag(first), 4);
    // The second row's command carries the new start as well, as 1.00 seconds.
    EXPECT_TRUE(CConvertStarter::ConvertCommand(*queue->GetMediaItemData(second), fx.Out() + wxT("/x.mp4"))
                    .Contains(wxT(" -ss 1.00 ")));
}
