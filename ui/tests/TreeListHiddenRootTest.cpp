// The hidden root row is never selected: not by a Shift-selection whose
// anchor row was deleted, nor after the list was cleared, by mouse or keys.
#include "ui/tests/TreeListFixture.h"

namespace mvx::test {
namespace {

constexpr long kQueueStyle = 0x2825;  // multiple selection, hidden root

class TreeListHiddenRoot : public TreeListFixture {
protected:
    void ExpectRootUnselected(const char* when)
    {
        EXPECT_FALSE(ctrl->IsSelected(ctrl->GetRootItem())) << when;
        wxArrayTreeItemIds sel;
        ctrl->GetSelections(sel);
        for (size_t i = 0; i < sel.size(); ++i)
            EXPECT_NE(sel[i], ctrl->GetRootItem()) << when;
    }
};

TEST_F(TreeListHiddenRoot, ShiftSelectionsAfterDeletingRows)
{
    Make(kQueueStyle);
    ctrl->AddColumn(wxT("name"), 120);
    auto rows = Rows(5);
    Click(rows[2]);
    Click(rows[3], /*shift=*/true);
    ctrl->Delete(rows[2]);  // the anchor goes
    Settle();
    Click(rows[4], /*shift=*/true);
    ExpectRootUnselected("shift-click after deleting the anchor");
    EXPECT_TRUE(ctrl->IsSelected(rows[4]));

    ctrl->DeleteChildren(ctrl->GetRootItem());  // the list is cleared
    Settle();
    rows = Rows(3, "again");
    Click(rows[1], /*shift=*/true);
    ExpectRootUnselected("shift-click after clearing");
    Key(WXK_DOWN, /*shift=*/true);
    ExpectRootUnselected("shift-down after clearing");
    wxArrayTreeItemIds sel;
    EXPECT_GE(ctrl->GetSelections(sel), 1u);
}

} // namespace
} // namespace mvx::test
