// The queue ends the preview when it needs the player's row or the machine:
// another row's selection, Encode and Clear stop it; play waits while the
// queue converts.
#include "player/tests/PreviewFixture.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/testing.h>

using mvx::test::PreviewTest;
using mvx::test::PumpEventsUntil;

// Reselecting the previewed row keeps the preview playing; selecting another row or clearing the
// queue stops it.
TEST_F(PreviewTest, AnotherRowStopsThePreviewTheSameRowDoesNot)
{
    const wxTreeItemId first = Add(wxT("first.mp4"), "mp4", {"-t", "4"});
    const wxTreeItemId second = Add(wxT("second.wav"), "wav", {"-t", "3"});
    Select(first);
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty(); }, 20000));
    EXPECT_EQ(player->GetPreviewRow(), first);

    // Calls the queue's change handler for the row already playing, as a reselection does, without
    // touching the selection.
    queue->MediaListItemChangedHandler(first);
    EXPECT_TRUE(player->IsPlaying()) << "the previewed row again";
    Select(second);
    EXPECT_FALSE(player->IsPlaying()) << "another row";

    // Clear ends a preview too.
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->GetPreviewRow(), second);
    // Clear stops the preview of the second row, which is playing now.
    Click(queue, ID_BTN_CLEAR);
    EXPECT_FALSE(player->IsPlaying());
}

// Starting an encode stops the preview, and play stays off while the queue converts.
TEST_F(PreviewTest, EncodeStopsThePreviewAndPlayWaitsForTheQueue)
{
    fx.UseScriptEngine();
    const wxTreeItemId row = Add(wxT("slow.mp4"), "mp4", {"-t", "4"});
    Select(row);
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty(); }, 20000));

    Click(queue, ID_BTN_ENCODE);
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_TRUE(queue->IsEncoding(true));
    // The update-UI handler disables play during the encode.
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_PLAY));
    // A click sent anyway, as if it came before the disabling took effect, must still not start a
    // run.
    Click(player, ID_PREVIEW_PLAY);
    EXPECT_FALSE(player->IsPlaying()) << "a click that came before the enabling caught up";
    // Answers StopEncoding's confirmation with Yes so the modal dialog does not block the test.
    wxTEST_DIALOG(queue->StopEncoding(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_FALSE(queue->IsEncoding(true));
}
