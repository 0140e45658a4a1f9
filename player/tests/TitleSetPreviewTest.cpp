// The preview opens a DVD title set in the application's process only once
// the queue's probe process found it usable.
#include "frame/tests/QueueFixture.h"
#include "medialib/DiscAccessLibrary.h"
#include "player/CTrimDlg.h"
#include "player/CTrimPanel.h"
#include "player/tests/PreviewFixture.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TitleSetEditor.h"

#include "ui/CLogWnd.h"
#include "ui/LogBuffer.h"

using mvx::test::PreviewTest;

TEST_F(PreviewTest, AnUnusableTitleSetIsNotOpenedHere)
{
    // Its probe process could not read it; reading it here could take the
    // application and its queue down with it. Play starts nothing and the
    // log says why.
    mvx::DiscAccessLibrary::SetFolder(mvx::test::BundleExecutableDir());
    mvx::test::DvdTitleSet set;
    ASSERT_TRUE(mvx::test::MakeSmallDvdTitleSet(std::string(fx.Dir().utf8_str()), set));
    ASSERT_TRUE(mvx::test::ClaimTwoHundredChains(set.folder));
    ASSERT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), wxString::FromUTF8(set.ifo)), 1);
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    const wxTreeItemId row = LastRow();
    const MediaItemData* item = queue->GetMediaItemData(row);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->state, ITEM_UNUSABLE);

    Select(row);
    frame->GetLogWnd()->Clear();
    Click(player, ID_PREVIEW_PLAY);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(frame->GetLogWnd()->GetBuffer()->Text().Contains(wxT("IFO file is damaged")))
        << frame->GetLogWnd()->GetBuffer()->Text();

    // Nor does the trim dialog's own preview open it.
    auto* dlg = new CTrimDlg(0, 0, queue->GetMediaItemData(row), queue);
    dlg->Show();
    mvx::test::DispatchPending();
    CTrimPanel* panel = dlg->GetPanel();
    EXPECT_FALSE(Enabled(panel, ID_TRIM_PLAY));
    Click(panel, ID_TRIM_PLAY);
    EXPECT_FALSE(panel->IsPlaying());
    dlg->Destroy();
}
