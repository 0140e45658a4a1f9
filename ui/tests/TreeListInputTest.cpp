// Mouse and keyboard input: selection modes, navigation, search, check
// toggles, drags, activation, and the tree events reaching the owner.
#include "ui/tests/TreeListFixture.h"

#include <wx/uiaction.h>

namespace mvx::test {
namespace {

constexpr long kQueueStyle = 0x2825;  // multiple selection, hidden root

// MakeList builds a two-column list with n rows. Selected turns the selection into row indexes, so
// a whole selection can be compared in one EXPECT.
class TreeListInput : public TreeListFixture {
protected:
    std::vector<wxTreeItemId> MakeList(long style, int n = 6)
    {
        Make(style);
        ctrl->AddColumn(wxT("name"), 120);
        ctrl->AddColumn(wxT("value"), 80);
        return Rows(n);
    }

    // Indexes come out in row order, so the expected vectors are written sorted.
    std::vector<int> Selected(const std::vector<wxTreeItemId>& rows)
    {
        std::vector<int> out;
        for (size_t i = 0; i < rows.size(); ++i)
            if (ctrl->IsSelected(rows[i]))
                out.push_back(static_cast<int>(i));
        return out;
    }
};

TEST_F(TreeListInput, ShiftAndControlClicksInMultipleMode)
{
    auto rows = MakeList(kQueueStyle);
    int changed = 0;
    // Counts selection changes, checking that each one carries the control's id and has the
    // control as its object.
    frame->Bind(wxEVT_TREE_SEL_CHANGED, [&](wxTreeEvent& ev) {
        EXPECT_EQ(ev.GetId(), 4711);
        EXPECT_EQ(ev.GetEventObject(), ctrl);
        ++changed;
    });
    Click(rows[1]);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1}));
    EXPECT_EQ(ctrl->GetSelection(), rows[1]);
    // Shift extends from the anchor, row 1, through row 4.
    Click(rows[4], /*shift=*/true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2, 3, 4}));
    // Control toggles only row 2 off and leaves the rest selected.
    Click(rows[2], false, /*control=*/true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 3, 4}));
    // Each of the three clicks (plain, shift, control) sends one change.
    EXPECT_EQ(changed, 3);

    // Pressing a selected row keeps the selection until the release.
    Mouse(wxEVT_LEFT_DOWN, At(rows[3]));
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 3, 4}));
    Mouse(wxEVT_LEFT_UP, At(rows[3]));
    // The release on row 3 without modifiers narrows the selection to that row.
    EXPECT_EQ(Selected(rows), (std::vector<int>{3}));

    wxArrayTreeItemIds sel;
    ctrl->SelectAll();
    // SelectAll selects every row, so the count equals the six rows made.
    EXPECT_EQ(ctrl->GetSelections(sel), rows.size());
}

TEST_F(TreeListInput, SingleModeKeepsOneRow)
{
    // Clearing TR_MULTIPLE gives single selection, so shift and control clicks just select the
    // clicked row.
    auto rows = MakeList(kQueueStyle & ~TR_MULTIPLE);
    Click(rows[1]);
    Click(rows[3], true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{3}));
    Click(rows[2], false, true);
    EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
    Key(WXK_SPACE);  // Space on the selected row keeps it
    EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
    ctrl->SelectAll();  // only for multiple selection
    EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
}

TEST_F(TreeListInput, RefusedSelectionChangeKeepsTheSelection)
{
    auto rows = MakeList(kQueueStyle);
    Click(rows[0]);
    // From here on every selection change is vetoed, whether it comes from the mouse or from keys.
    frame->Bind(wxEVT_TREE_SEL_CHANGING, [](wxTreeEvent& ev) { ev.Veto(); });
    Click(rows[2]);
    EXPECT_EQ(Selected(rows), (std::vector<int>{0}));
    Key(WXK_DOWN);
    EXPECT_EQ(Selected(rows), (std::vector<int>{0}));
}

TEST_F(TreeListInput, KeyboardNavigationUnderAHiddenRoot)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId a = ctrl->AppendItem(root, wxT("a"));
    const wxTreeItemId a1 = ctrl->AppendItem(a, wxT("a1"));
    const wxTreeItemId b = ctrl->AppendItem(root, wxT("b"));
    const wxTreeItemId c = ctrl->AppendItem(root, wxT("c"));
    const wxTreeItemId c1 = ctrl->AppendItem(c, wxT("c1"));
    Settle();
    // Reads the current row, the one the keys move from; it can differ from the selected rows.
    auto current = [&] { return ctrl->GetMainWindow()->GetCurrentItem(); };

    Key(WXK_DOWN);  // the first key lands on the first row
    EXPECT_EQ(current(), a);
    EXPECT_TRUE(ctrl->IsSelected(a));
    Key(WXK_UP);  // nothing above the first top-level row
    EXPECT_EQ(current(), a);
    Key(WXK_RIGHT);  // expands
    EXPECT_TRUE(ctrl->IsExpanded(a));
    EXPECT_EQ(current(), a);
    Key(WXK_RIGHT);  // into the child
    EXPECT_EQ(current(), a1);
    Key(WXK_DOWN);
    EXPECT_EQ(current(), b);
    // Because a is expanded, Up from b goes to the last visible row above it, which is a1.
    Key(WXK_UP);  // into the expanded sibling's last child
    EXPECT_EQ(current(), a1);
    Key(WXK_END);  // the last top-level row, not its descendant
    EXPECT_EQ(current(), c);
    ctrl->Expand(c);
    Key(WXK_END);
    // With c expanded, End still stays on c rather than moving to c1.
    EXPECT_EQ(current(), c);
    (void)c1;
    Key(WXK_LEFT);  // collapses the expanded row
    EXPECT_FALSE(ctrl->IsExpanded(c));
    Key(WXK_LEFT);  // a collapsed top-level row goes to its previous sibling
    EXPECT_EQ(current(), b);
    Key(WXK_HOME);
    EXPECT_EQ(current(), a);
    // Plain navigation moved the selection along with the current row, so only a is selected.
    EXPECT_EQ(Selected({a, b, c}), (std::vector<int>{0}));

    // a is still expanded, so two shift-downs from a extend the selection through a1 to b.
    Key(WXK_DOWN, /*shift=*/true);
    Key(WXK_DOWN, /*shift=*/true);
    EXPECT_TRUE(ctrl->IsSelected(a));
    EXPECT_TRUE(ctrl->IsSelected(a1));
    EXPECT_TRUE(ctrl->IsSelected(b));

    int activated = 0;
    frame->Bind(wxEVT_TREE_ITEM_ACTIVATED, [&](wxTreeEvent& ev) {
        EXPECT_EQ(ev.GetId(), 4711);
        EXPECT_EQ(ev.GetItem(), current());
        ++activated;
    });
    // Return activates the current row exactly once; the handler checks that the event carries
    // that row.
    Key(WXK_RETURN);
    EXPECT_EQ(activated, 1);
}

TEST_F(TreeListInput, ExpansionKeys)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId a = ctrl->AppendItem(root, wxT("a"));
    const wxTreeItemId a1 = ctrl->AppendItem(a, wxT("a1"));
    ctrl->AppendItem(a1, wxT("a11"));
    Settle();
    Key(WXK_DOWN);
    // Every key acts on the current row a. '+' expands it and '-' collapses it. The first '*'
    // expands a together with a1. The second '*' collapses only a and leaves a1 expanded. The
    // keypad keys act like '+' and '-'.
    struct Step { int key; bool aOpen, a1Open; } steps[] = {
        {'+', true, false}, {'-', false, false}, {'*', true, true},
        {'*', false, true}, {WXK_NUMPAD_ADD, true, true}, {WXK_NUMPAD_SUBTRACT, false, true},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(ctrl->IsExpanded(a), s.aOpen) << s.key;
        EXPECT_EQ(ctrl->IsExpanded(a1), s.a1Open) << s.key;
    }
    ctrl->Expand(a);
    Key(WXK_RIGHT);
    Key(WXK_BACK);  // back up to the parent
    EXPECT_EQ(ctrl->GetMainWindow()->GetCurrentItem(), a);

    // A refused expansion changes nothing.
    ctrl->Collapse(a);
    int expanded = 0;
    // Expanding is vetoed, so neither the expansion nor the EXPANDED event happens.
    frame->Bind(wxEVT_TREE_ITEM_EXPANDING, [](wxTreeEvent& ev) { ev.Veto(); });
    frame->Bind(wxEVT_TREE_ITEM_EXPANDED, [&](wxTreeEvent&) { ++expanded; });
    Key('+');
    EXPECT_FALSE(ctrl->IsExpanded(a));
    EXPECT_EQ(expanded, 0);
}

TEST_F(TreeListInput, TypeToFind)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddRoot(wxT("root"));
    std::vector<wxTreeItemId> rows;
    // The rows in order are 0 Apple, 1 nut, 2 avocado, 3 Abacus, 4 berry.
    for (const char* t : {"Apple", "nut", "avocado", "Abacus", "berry"})
        rows.push_back(ctrl->AppendItem(ctrl->GetRootItem(), t));
    Settle();
    auto current = [&] { return ctrl->GetMainWindow()->GetCurrentItem(); };
    Click(rows[0]);

    Type('a');  // the next row after the current one starting with "a", any case
    EXPECT_EQ(current(), rows[2]);
    Type('b');  // "ab" from there
    EXPECT_EQ(current(), rows[3]);
    Type('q');  // no "abq": the next row with "ab" would be itself, so the next "a"
    EXPECT_EQ(current(), rows[0]);

    // After the timeout the next key starts a new search instead of extending "abq".
    ASSERT_TRUE(WaitForTimer());  // the search text times out
    Type('b');
    // The fresh search for 'b', starting after Apple, finds berry.
    EXPECT_EQ(current(), rows[4]);

    // A key without a character does not search: PageUp once searched for 'n'.
    Click(rows[0]);
    Key(WXK_PAGEUP);
    EXPECT_EQ(current(), rows[0]);

    ASSERT_TRUE(WaitForTimer());
    // After the timeout, 'z' starts a new search rather than extending an old one.
    Type('z');  // no match anywhere: nothing moves
    EXPECT_EQ(current(), rows[0]);
}

TEST_F(TreeListInput, AKeyHeldWithAModifierNeverSearches)
{
    // Alt+E opens the Edit menu: its "e" must not first move the current
    // row to "echo", or the menu's command acts on the wrong row.
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    ctrl->AddRoot(wxT("root"));
    std::vector<wxTreeItemId> rows;
    for (const char* t : {"alpha", "echo", "tango", "zebra"})
        rows.push_back(ctrl->AppendItem(ctrl->GetRootItem(), t));
    Settle();
    Click(rows[3]);
    // Each modifier is tried on its own with keys that start the rows echo, tango and alpha. None
    // of them may move the current row or change the selection away from zebra.
    const struct {
        const char* what;
        bool alt, control, meta;
    } cases[] = {{"Alt", true, false, false}, {"Ctrl", false, true, false}, {"Meta", false, false, true}};
    for (const auto& c : cases) {
        for (char key : {'e', 't', 'a'}) {
            // The char event is built by hand, so its modifier flags are exactly the ones this
            // case sets.
            wxKeyEvent ev(wxEVT_CHAR);
            ev.m_keyCode = key;
            ev.m_uniChar = key;
            ev.m_altDown = c.alt;
            ev.m_controlDown = c.control;
            ev.m_metaDown = c.meta;
            ev.SetEventObject(ctrl->GetMainWindow());
            ctrl->GetMainWindow()->GetEventHandler()->ProcessEvent(ev);
            EXPECT_EQ(ctrl->GetMainWindow()->GetCurrentItem(), rows[3]) << c.what << "+" << key;
            EXPECT_TRUE(ctrl->IsSelected(rows[3])) << c.what << "+" << key;
            EXPECT_FALSE(ctrl->IsSelected(rows[1])) << c.what << "+" << key;
        }
    }
    // Plain typing still finds (no search was begun by the keys above).
    Type('e');
    // The current row was zebra, so the search for 'e' wraps around and finds echo.
    EXPECT_EQ(ctrl->GetMainWindow()->GetCurrentItem(), rows[1]);
    EXPECT_TRUE(ctrl->IsSelected(rows[1]));
}

TEST_F(TreeListInput, FindItemEndsWhenTheStartCannotBeReached)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId folder = ctrl->AppendItem(root, wxT("folder"));
    const wxTreeItemId hidden = ctrl->AppendItem(folder, wxT("inside"));
    ctrl->AppendItem(root, wxT("other"));
    Settle();
    // Stepping by expanded rows never comes back to a row under a collapsed one.
    EXPECT_FALSE(ctrl->FindItem(hidden, wxT("zzz"), TL_FIND_EXPANDED).IsOk());
    // A partial, case-insensitive search for "OTH" starting from the hidden row reaches "other",
    // the root's last child.
    EXPECT_EQ(ctrl->FindItem(hidden, wxT("OTH"), TL_FIND_EXPANDED | TL_FIND_PARTIAL | TL_FIND_NOCASE),
              ctrl->GetLastChild(root, *std::make_unique<long>(0)));
    // An invalid start id still finds "folder".
    EXPECT_EQ(ctrl->FindItem(wxTreeItemId(), wxT("folder")), folder);
    // Without flags, the only row named "inside" is the start row itself, so nothing is found.
    EXPECT_EQ(ctrl->FindItem(hidden, wxT("inside")), wxTreeItemId()) << "the start row itself ends it";
}

// Records each state passed to OnCheckStateChange, so the test sees both that a toggle happened
// and its new value.
class CheckingList : public wxTreeListCtrl {
public:
    using wxTreeListCtrl::wxTreeListCtrl;
    void OnCheckStateChange(bool state) override { changes.push_back(state); }
    std::vector<bool> changes;
};

TEST_F(TreeListInput, ClickOnThePictureTogglesTheCheckUnlessMacStyle)
{
    // The frame and control are built here rather than by Make, because the control must be a
    // CheckingList. ctrl is pointed at it so that Rows, Mouse and At work on it.
    frame = new wxFrame(nullptr, wxID_ANY, wxT("check"), wxPoint(0, 0), wxSize(400, 400));
    auto* list = new CheckingList(frame, 4711, wxPoint(0, 0), wxSize(300, 200), kQueueStyle);
    ctrl = list;
    frame->Show();
    list->AddColumn(wxT("name"), 150);
    list->AssignImageList(SolidList({*wxWHITE, *wxBLACK, *wxWHITE, *wxBLACK, *wxGREEN}));
    auto rows = Rows(2);
    list->SetCheck(rows[0], false);
    Settle();  // layout alone places the picture; no paint is needed
    const wxRect cell = list->GetItemRect(rows[0], 0);
    // Five pixels left of the text cell is the picture. The hit test confirms this before any
    // click is sent.
    const wxPoint onPicture(cell.x - 5, At(rows[0]).y);
    int flags, column;
    list->GetMainWindow()->HitTest(onPicture, flags, column);
    ASSERT_TRUE(flags & TLHT_ON_IMAGE);

    Mouse(wxEVT_LEFT_DOWN, onPicture);
    Mouse(wxEVT_LEFT_UP, onPicture);
    // A press and release on the picture of the unchecked row checks it, shows image 1, and
    // reports true exactly once.
    EXPECT_TRUE(list->IsChecked(rows[0]));
    EXPECT_EQ(list->GetItemImage(rows[0]), 1);
    EXPECT_EQ(list->changes, (std::vector<bool>{true}));

    // With the Mac style on, the same press does not toggle: the row stays checked and no new
    // change is recorded.
    list->EnableMacStyle(true);
    Mouse(wxEVT_LEFT_DOWN, onPicture);
    EXPECT_TRUE(list->IsChecked(rows[0]));
    EXPECT_EQ(list->changes.size(), 1u);
}

TEST_F(TreeListInput, MouseEventsReachTheParentFirst)
{
    auto rows = MakeList(kQueueStyle, 2);
    int seen = 0;
    // Counts left presses that reach the frame, and skips each one so the control still handles
    // it.
    frame->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& ev) { ++seen; ev.Skip(); });
    Mouse(wxEVT_LEFT_DOWN, At(rows[0]));
    EXPECT_EQ(seen, 1);
    seen = 0;
    Mouse(wxEVT_LEFT_DOWN, wxPoint(260, At(rows[0]).y));  // right of the last column
    // Right of the last column the frame counts the press twice. Row 0 stays selected from the
    // earlier press.
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(ctrl->IsSelected(rows[0]));
}

TEST_F(TreeListInput, DoubleClickActivatesAndTogglesUnlessHandled)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId parent = ctrl->AppendItem(root, wxT("parent"));
    ctrl->AppendItem(parent, wxT("child"));
    Settle();
    bool handle = false;
    int activations = 0;
    // Skip(!handle) passes the activation on while handle is false, so the control toggles the
    // row. Once handle is true, the handler consumes the event.
    frame->Bind(wxEVT_TREE_ITEM_ACTIVATED, [&](wxTreeEvent& ev) {
        ++activations;
        EXPECT_EQ(ev.GetItem(), parent);
        ev.Skip(!handle);
    });
    Mouse(wxEVT_LEFT_DCLICK, At(parent, 60));
    EXPECT_EQ(activations, 1);
    // The unhandled activation expanded the collapsed parent.
    EXPECT_TRUE(ctrl->IsExpanded(parent));
    handle = true;
    Mouse(wxEVT_LEFT_DCLICK, At(parent, 60));
    EXPECT_EQ(activations, 2);
    // The handled activation left the parent as it was, still expanded.
    EXPECT_TRUE(ctrl->IsExpanded(parent));

    // The expand button toggles on a press; refusing the collapse keeps it open.
    frame->Bind(wxEVT_TREE_ITEM_COLLAPSING, [](wxTreeEvent& ev) { ev.Veto(); });
    int flags, column;
    wxRect r;
    ctrl->GetBoundingRect(parent, r);
    // The point at r.x and mid-height is on the expand button; the hit test confirms it before the
    // press.
    ctrl->GetMainWindow()->HitTest(wxPoint(r.x, r.y + r.height / 2), flags, column);
    ASSERT_TRUE(flags & TLHT_ON_BUTTON);
    Mouse(wxEVT_LEFT_DOWN, wxPoint(r.x, r.y + r.height / 2));
    // The press asks to collapse the row, the veto refuses it, and the row stays expanded.
    EXPECT_TRUE(ctrl->IsExpanded(parent));
}

TEST_F(TreeListInput, RightClickAndDragEvents)
{
    auto rows = MakeList(kQueueStyle, 3);
    std::vector<std::pair<wxEventType, wxTreeItemId>> events;
    auto record = [&](wxTreeEvent& ev) {
        EXPECT_EQ(ev.GetId(), 4711);
        events.push_back({ev.GetEventType(), ev.GetItem()});
    };
    frame->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, record);
    frame->Bind(wxEVT_TREE_BEGIN_DRAG, record);
    frame->Bind(wxEVT_TREE_END_DRAG, record);

    // A right release on row 1 sends one right-click event for that row.
    Mouse(wxEVT_RIGHT_UP, At(rows[1]));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(wxEventType(wxEVT_TREE_ITEM_RIGHT_CLICK), rows[1]));

    events.clear();
    Mouse(wxEVT_LEFT_DOWN, At(rows[0]));
    // Motion is sent with the left button held. Small moves inside row 0 before the delay start no
    // drag.
    m_leftHeld = true;
    for (int i = 0; i < 3; ++i)
        Mouse(wxEVT_MOTION, At(rows[0], 10 + i));
    EXPECT_TRUE(events.empty()) << "a drag waits for the drag delay";
    ASSERT_TRUE(WaitForTimer());
    // After the timer, the next motion starts the drag, reported for row 1, the row under the
    // pointer.
    Mouse(wxEVT_MOTION, At(rows[1]));
    m_leftHeld = false;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(wxEventType(wxEVT_TREE_BEGIN_DRAG), rows[1]));
    Mouse(wxEVT_LEFT_UP, At(rows[2]));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], std::make_pair(wxEventType(wxEVT_TREE_END_DRAG), rows[2]));
    // END_DRAG names row 2, where the button was released, and the row window has released the
    // mouse capture.
    EXPECT_FALSE(ctrl->GetMainWindow()->HasCapture());
}

TEST_F(TreeListInput, RealClicksThroughTheWindowSystem)
{
    auto rows = MakeList(kQueueStyle, 4);
    // The frame is raised and events are pumped so the simulated input reaches this window.
    frame->Raise();
    PumpEvents(100);
    wxUIActionSimulator sim;
    auto screenAt = [&](const wxTreeItemId& item) {
        return ctrl->GetMainWindow()->ClientToScreen(At(item, 20));
    };
    // Real input goes through wxUIActionSimulator, at a point 20 pixels into each row, converted
    // to screen coordinates.
    sim.MouseMove(screenAt(rows[1]));
    sim.MouseClick();
    PumpEventsUntil([&] { return ctrl->IsSelected(rows[1]); }, 2000);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1}));
    sim.MouseMove(screenAt(rows[3]));
    // Shift is held around the click, so the selection extends from row 1 to row 3.
    sim.KeyDown(0, wxMOD_SHIFT);
    sim.MouseClick();
    sim.KeyUp(0, wxMOD_SHIFT);
    PumpEventsUntil([&] { return ctrl->IsSelected(rows[3]); }, 2000);
    EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2, 3}));
    // Up moves from current row 3 to row 2 and leaves only row 2 selected.
    sim.Char(WXK_UP);
    PumpEventsUntil([&] { return Selected(rows) == std::vector<int>{2}; }, 2000);
    EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
}

} // namespace
} // namespace mvx::test
