// Rows, their data and attributes, traversal, deletion, sorting and the
// ownership of image lists.
#include "ui/tests/TreeListFixture.h"

namespace mvx::test {
namespace {

constexpr long kQueueStyle = 0x2825;  // buttons, no lines, multiple, hidden root, full row

class TreeListModel : public TreeListFixture {};

TEST_F(TreeListModel, RootNeedsAColumnAndIsUnique)
{
    Make(TR_HAS_BUTTONS);
    // A root cannot be added before the first column exists; AddRoot then returns an invalid id.
    EXPECT_FALSE(ctrl->AddRoot(wxT("early")).IsOk());
    ctrl->AddColumn(wxT("name"), 100);
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(ctrl->GetItemText(root), wxT("root"));
    // Only one root is allowed: a second AddRoot fails, and GetRootItem still returns the first.
    EXPECT_FALSE(ctrl->AddRoot(wxT("second")).IsOk());
    EXPECT_EQ(ctrl->GetRootItem(), root);
    // Appending under an invalid parent fails instead of creating another top-level row.
    EXPECT_FALSE(ctrl->AppendItem(wxTreeItemId(), wxT("orphan")).IsOk());
}

TEST_F(TreeListModel, HiddenRootCountsOnlyItsRows)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    Rows(3);
    // With the root hidden, the count covers only the three rows and not the root. The root still
    // reports children and is expanded.
    EXPECT_EQ(ctrl->GetCount(), 3u);
    EXPECT_TRUE(ctrl->HasChildren(ctrl->GetRootItem()));
    EXPECT_TRUE(ctrl->IsExpanded(ctrl->GetRootItem()));
}

TEST_F(TreeListModel, InsertPlacesRowsWhereAsked)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    auto rows = Rows(2);  // row0 row1
    const wxTreeItemId root = ctrl->GetRootItem();
    ctrl->PrependItem(root, wxT("first"));
    ctrl->InsertItem(root, rows[0], wxT("after0"));
    ctrl->InsertItem(root, size_t(99), wxT("last"));  // past the end appends
    ctrl->InsertItem(root, wxTreeItemId(), wxT("front"));  // not a child: at the front
    wxArrayString order;
    long cookie;
    for (wxTreeItemId id = ctrl->GetFirstChild(root, cookie); id.IsOk();
         id = ctrl->GetNextChild(root, cookie))
        order.Add(ctrl->GetItemText(id));
    // After Rows(2) the order is row0,row1. Prepend gives first,row0,row1, and inserting after
    // row0 gives first,row0,after0,row1. Index 99 appends last, and the invalid previous id puts
    // front ahead of everything.
    EXPECT_EQ(wxJoin(order, ','), wxT("front,first,row0,after0,row1,last"));
}

TEST_F(TreeListModel, DeleteSendsEventsDepthFirstAndReleasesDataOnce)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    int deaths = 0;
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    // Each data object bumps deaths when it is destroyed, so the counter shows how many have been
    // released.
    const wxTreeItemId parent = ctrl->AppendItem(root, wxT("p"), -1, -1, new CountedData(&deaths));
    const wxTreeItemId a = ctrl->AppendItem(parent, wxT("a"), -1, -1, new CountedData(&deaths));
    ctrl->AppendItem(a, wxT("a1"), -1, -1, new CountedData(&deaths));
    ctrl->AppendItem(parent, wxT("b"), -1, -1, new CountedData(&deaths));
    const wxTreeItemId keep = ctrl->AppendItem(root, wxT("keep"), -1, -1, new CountedData(&deaths));

    wxArrayString deleted;
    frame->Bind(wxEVT_TREE_DELETE_ITEM, [&](wxTreeEvent& ev) {
        // Every delete event must carry 4711 as its event id.
        EXPECT_EQ(ev.GetId(), 4711);
        // The row's text is still readable inside the handler, so the event comes before the row
        // is freed.
        deleted.Add(ctrl->GetItemText(ev.GetItem()));
    });
    ctrl->Delete(parent);
    // The parent comes first, then each child followed by its own subtree: p, a, a1, b.
    EXPECT_EQ(wxJoin(deleted, ','), wxT("p,a,a1,b"));
    // Four data objects are released, once each, and keep is the only row left.
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(ctrl->GetCount(), 1u);

    ctrl->Delete(root);  // the root cannot go this way
    EXPECT_TRUE(ctrl->GetRootItem().IsOk());
    ctrl->DeleteRoot();
    EXPECT_FALSE(ctrl->GetRootItem().IsOk());
    // DeleteRoot takes keep with it and releases keep's data as the fifth.
    EXPECT_EQ(deaths, 5);
    (void)keep;
}

TEST_F(TreeListModel, DeleteHandlersMayDeleteRowsThemselves)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    int deaths = 0;
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId a = ctrl->AppendItem(root, wxT("a"), -1, -1, new CountedData(&deaths));
    const wxTreeItemId a1 = ctrl->AppendItem(a, wxT("a1"), -1, -1, new CountedData(&deaths));
    const wxTreeItemId a2 = ctrl->AppendItem(a, wxT("a2"), -1, -1, new CountedData(&deaths));
    const wxTreeItemId b = ctrl->AppendItem(root, wxT("b"), -1, -1, new CountedData(&deaths));
    frame->Bind(wxEVT_TREE_DELETE_ITEM, [&](wxTreeEvent& ev) {
        // When a1's event arrives, a2 is still waiting in the same subtree deletion.
        if (ev.GetItem() == a1) {
            ctrl->Delete(a2);  // a sibling already on its way out
            ctrl->Delete(b);   // a row elsewhere
        }
    });
    ctrl->Delete(a);
    // a, a1, a2 and b are each released once despite the nested deletes, and no rows remain.
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(ctrl->GetCount(), 0u);
}

TEST_F(TreeListModel, DeletingMovesAnchorAndDropsCurrent)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId p = ctrl->AppendItem(root, wxT("p"));
    const wxTreeItemId child = ctrl->AppendItem(p, wxT("c"));
    ctrl->AppendItem(root, wxT("q"));
    ctrl->Expand(p);
    Settle();
    Click(child);
    Click(child, /*shift=*/true);  // the anchor is now the child
    // Before the parent goes, the child is both the anchor and the current row.
    ASSERT_EQ(ctrl->GetMainWindow()->GetAnchorItem(), child);
    ASSERT_EQ(ctrl->GetMainWindow()->GetCurrentItem(), child);
    ctrl->Delete(p);
    // The parent would be the anchor, but a hidden root is never one.
    EXPECT_FALSE(ctrl->GetMainWindow()->GetAnchorItem().IsOk());
    // Deleting the current row's parent leaves no current row and no selection.
    EXPECT_FALSE(ctrl->GetMainWindow()->GetCurrentItem().IsOk());
    EXPECT_FALSE(ctrl->GetSelection().IsOk());
}

TEST_F(TreeListModel, SetItemDataReleasesTheOldAndNeverSharesAnObject)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    int deaths = 0;
    auto rows = Rows(2);
    ctrl->SetItemData(rows[0], new CountedData(&deaths));
    ctrl->SetItemData(rows[0], new CountedData(&deaths));
    EXPECT_EQ(deaths, 1) << "the replaced data is released";

    // Handing the same object to a second row moves it there.
    wxTreeItemData* shared = ctrl->GetItemData(rows[0]);
    ctrl->SetItemData(rows[1], shared);
    EXPECT_EQ(ctrl->GetItemData(rows[0]), nullptr);
    EXPECT_EQ(ctrl->GetItemData(rows[1]), shared);
    // The moved object's id now names its new row.
    EXPECT_EQ(shared->GetId(), rows[1]);
    ctrl->Delete(rows[0]);
    // Deleting the row it came from releases nothing; deleting the row that now holds it does.
    EXPECT_EQ(deaths, 1);
    ctrl->Delete(rows[1]);
    EXPECT_EQ(deaths, 2);

    // Detached data belongs to the caller.
    auto again = Rows(1);
    ctrl->SetItemData(again[0], new CountedData(&deaths));
    std::unique_ptr<wxTreeItemData> mine(ctrl->DetachItemData(again[0]));
    ctrl->DeleteRoot();
    // DeleteRoot leaves detached data alone. Only the caller's reset releases it, bringing the
    // count to 3.
    EXPECT_EQ(deaths, 2);
    mine.reset();
    EXPECT_EQ(deaths, 3);
}

TEST_F(TreeListModel, CheckImageFlagAndHeight)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"));
    auto rows = Rows(1);
    ctrl->SetCheck(rows[0], true);
    EXPECT_TRUE(ctrl->IsChecked(rows[0]));
    // The check state shows as the row's image: 1 when checked, 0 when not.
    EXPECT_EQ(ctrl->GetItemImage(rows[0]), 1);
    ctrl->SetCheck(rows[0], false);
    EXPECT_EQ(ctrl->GetItemImage(rows[0]), 0);

    // -1 means no flag, both before one is set and after it is reset.
    EXPECT_EQ(ctrl->GetImageFlag(rows[0]), -1);
    ctrl->SetImageFlag(rows[0], 5);
    // The flag 5 reads back as 4, so the test fixes the stored value rather than the one given.
    EXPECT_EQ(ctrl->GetImageFlag(rows[0]), 4);
    ctrl->SetImageFlag(rows[0], -1);
    EXPECT_EQ(ctrl->GetImageFlag(rows[0]), -1);

    ctrl->SetItemHeight(rows[0], 300);  // above 8 bits
    EXPECT_EQ(ctrl->GetItemHeight(rows[0]), 300);
    // An invalid id yields -1 instead of a height.
    EXPECT_EQ(ctrl->GetItemHeight(wxTreeItemId()), -1);
}

TEST_F(TreeListModel, TextsFollowTheColumns)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("a"));
    ctrl->AddColumn(wxT("b"));
    auto rows = Rows(1);
    ctrl->AddColumn(wxT("c"));  // the row has only two texts
    ctrl->SetItemText(rows[0], 5, wxT("x"));
    // Column 5 is past the three columns, so setting it does nothing and reading it gives an empty
    // string. Column -1 is ignored the same way.
    EXPECT_EQ(ctrl->GetItemText(rows[0], 5), wxT(""));
    ctrl->SetItemText(rows[0], -1, wxT("x"));
    ctrl->SetItemText(rows[0], 2, wxT("x"));
    // Column c was added after the row existed, yet its text can still be set and read.
    EXPECT_EQ(ctrl->GetItemText(rows[0], 2), wxT("x"));
    EXPECT_EQ(ctrl->GetItemText(rows[0], 1), wxT(""));
    // Column 1 was never set and reads empty; column 0 keeps the text the fixture gave the row.
    EXPECT_EQ(ctrl->GetItemText(rows[0], 0), wxT("row0"));

    ctrl->SetItemImage(rows[0], 1, 3);
    EXPECT_EQ(ctrl->GetItemImage(rows[0], 1), 3);
    // A column with no image reports -1.
    EXPECT_EQ(ctrl->GetItemImage(rows[0], 2), -1);
}

TEST_F(TreeListModel, AttributesAndBold)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("a"));
    auto rows = Rows(1);
    // No background colour exists until one is set, so an invalid colour comes back.
    EXPECT_FALSE(ctrl->GetItemBackgroundColour(rows[0]).IsOk());
    ctrl->SetItemBackgroundColour(rows[0], *wxRED);
    EXPECT_EQ(ctrl->GetItemBackgroundColour(rows[0]), *wxRED);
    ctrl->SetItemBold(rows[0]);
    EXPECT_TRUE(ctrl->IsBold(rows[0]));
    // An invalid id also yields an invalid colour.
    EXPECT_FALSE(ctrl->GetItemTextColour(wxTreeItemId()).IsOk());
}

TEST_F(TreeListModel, Traversal)
{
    Make(TR_HAS_BUTTONS);
    ctrl->AddColumn(wxT("a"));
    const wxTreeItemId root = ctrl->AddRoot(wxT("root"));
    const wxTreeItemId a = ctrl->AppendItem(root, wxT("a"));
    const wxTreeItemId a1 = ctrl->AppendItem(a, wxT("a1"));
    const wxTreeItemId b = ctrl->AppendItem(root, wxT("b"));
    const wxTreeItemId c = ctrl->AppendItem(root, wxT("c"));

    long cookie = -1;
    EXPECT_EQ(ctrl->GetLastChild(root, cookie), c);
    // The cookie becomes the last child's index: 2 for three children. GetPrevChild then steps it
    // down until nothing is left.
    EXPECT_EQ(cookie, 2);
    EXPECT_EQ(ctrl->GetPrevChild(root, cookie), b);
    EXPECT_EQ(ctrl->GetPrevChild(root, cookie), a);
    EXPECT_FALSE(ctrl->GetPrevChild(root, cookie).IsOk());

    // Depth first, also below collapsed rows; the expanded walk skips them.
    EXPECT_EQ(ctrl->GetNext(a), a1);
    EXPECT_EQ(ctrl->GetNext(a1), b);
    EXPECT_EQ(ctrl->GetPrev(b), a);  // mirror: previous sibling, not its child
    // a is collapsed, so the expanded walk skips a1.
    EXPECT_EQ(ctrl->GetNextExpanded(a), b);
    EXPECT_FALSE(ctrl->GetNext(c).IsOk());
    // The root has no siblings.
    EXPECT_FALSE(ctrl->GetNextSibling(root).IsOk());
    EXPECT_EQ(ctrl->GetItemParent(a1), a);
    // Counting recursively includes a1, giving 4; counting direct children only gives 3.
    EXPECT_EQ(ctrl->GetChildrenCount(root), 4u);
    EXPECT_EQ(ctrl->GetChildrenCount(root, false), 3u);

    ctrl->SelectItem(a1, wxTreeItemId(), false);  // hidden under collapsed "a"
    wxArrayTreeItemIds sel;
    // Selecting works on hidden rows: a1 is the one selection.
    EXPECT_EQ(ctrl->GetSelections(sel), 1u);
    EXPECT_EQ(sel[0], a1);
}

class SortingList : public wxTreeListCtrl {
public:
    using wxTreeListCtrl::wxTreeListCtrl;
    // Counts each comparison and, when nested is set, tries to sort that row's children in the
    // middle of the outer sort.
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override
    {
        ++compares;
        if (nested.IsOk())
            SortChildren(nested);  // must do nothing while a sort runs
        return wxTreeListCtrl::OnCompareItems(a, b);
    }
    int compares = 0;
    wxTreeItemId nested;
};

TEST_F(TreeListModel, SortIsByteWiseAndNotReentrant)
{
    frame = new wxFrame(nullptr, wxID_ANY, wxT("sort"));
    auto* list = new SortingList(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), kQueueStyle);
    // The control is built by hand so it is the sorting subclass; assigning ctrl keeps the
    // fixture's pointer on it.
    ctrl = list;
    list->AddColumn(wxT("a"));
    const wxTreeItemId root = list->AddRoot(wxT("r"));
    for (const char* t : {"b", "a", "B", "c"})
        list->AppendItem(root, t);
    const wxTreeItemId inner = list->AppendItem(root, wxT("d"));
    list->AppendItem(inner, wxT("z"));
    list->AppendItem(inner, wxT("y"));
    list->nested = inner;
    list->SortChildren(root);
    wxArrayString order;
    long cookie;
    for (wxTreeItemId id = list->GetFirstChild(root, cookie); id.IsOk();
         id = list->GetNextChild(root, cookie))
        order.Add(list->GetItemText(id));
    // Byte order puts upper case first, so 'B' precedes 'a'. d, which has children, sorts by its
    // own text.
    EXPECT_EQ(wxJoin(order, ','), wxT("B,a,b,c,d"));
    // z is still first under inner, so the nested SortChildren call reordered nothing.
    EXPECT_EQ(list->GetItemText(list->GetFirstChild(inner, cookie)), wxT("z"));
    EXPECT_GT(list->compares, 0);
}

class VirtualList : public wxTreeListCtrl {
public:
    using wxTreeListCtrl::wxTreeListCtrl;
    wxString OnGetItemText(wxTreeItemData* data, long column) const override
    {
        // Under TR_VIRTUAL the text comes from here: the int that the data's deaths pointer points
        // at, then the column number, or -1 when there is no data.
        return wxString::Format("%d/%ld", data ? static_cast<CountedData*>(data)->deaths[0] : -1, column);
    }
};

TEST_F(TreeListModel, VirtualTextsComeFromTheControl)
{
    frame = new wxFrame(nullptr, wxID_ANY, wxT("virtual"));
    ctrl = new VirtualList(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200),
                           kQueueStyle | TR_VIRTUAL);
    ctrl->AddColumn(wxT("a"));
    ctrl->AddColumn(wxT("b"));
    int tag = 7;
    ctrl->AddRoot(wxT("r"));
    const wxTreeItemId row = ctrl->AppendItem(ctrl->GetRootItem(), wxT("stored"), -1, -1,
                                              new CountedData(&tag));
    // The stored text "stored" is ignored; the override's text is returned, with 7 taken from tag
    // and 0 from the column.
    EXPECT_EQ(ctrl->GetItemText(row), wxT("7/0"));
    EXPECT_EQ(ctrl->GetItemText(row, 1), wxT("7/1"));
    ctrl->DeleteRoot();
}

struct CountedImageList : wxImageList {
    // A 9x9 list with no mask, whose destructor bumps the shared counter.
    CountedImageList(int* deaths) : wxImageList(9, 9, false), deaths(deaths) {}
    ~CountedImageList() override { ++*deaths; }
    int* deaths;
};

TEST_F(TreeListModel, AssignedImageListsAreReleasedOnceSetOnesStayTheCallers)
{
    int deaths = 0;
    CountedImageList mine(&deaths);
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("a"));
    // A list given with Set stays owned by the caller; mine lives on the stack.
    ctrl->SetImageList(&mine);
    ctrl->AssignButtonsImageList(new CountedImageList(&deaths));
    auto* state = new CountedImageList(&deaths);
    ctrl->AssignStateImageList(state);
    ctrl->AssignStateImageList(state);  // the same list again changes nothing
    EXPECT_EQ(deaths, 0);
    ctrl->AssignStateImageList(new CountedImageList(&deaths));
    EXPECT_EQ(deaths, 1) << "a replaced assigned list is released";
    ctrl->SetImageList(nullptr);
    EXPECT_EQ(deaths, 1) << "a list given with Set stays the caller's";
    EXPECT_EQ(ctrl->GetImageList(), nullptr);
    frame->Destroy();
    frame = nullptr;
    // Destroy on a top-level frame is deferred, so events are pumped before the count is checked.
    PumpEvents(30);
    // The buttons list and the second state list go with the control, making 3; mine is not among
    // them.
    EXPECT_EQ(deaths, 3);
}

} // namespace
} // namespace mvx::test
