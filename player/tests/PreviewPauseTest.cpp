// Pausing the preview: the picture, the position and the knob hold, and a drag of the
// slider while paused moves the place without playing.
#include "player/tests/PreviewFixture.h"

#include <wx/slider.h>

using mvx::test::Grab;
using mvx::test::PreviewTest;
using mvx::test::PumpEventsUntil;

TEST_F(PreviewTest, PauseHoldsThePicture)
{
    Select(Add(wxT("clip.mp4"), "mp4", {"-t", "4"}));
    SDLPanel* video = player->GetVideoPanel();
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return player->GetSlider()->GetValue() > 10; }, 20000));

    // Paused, the picture holds while refreshes go on.
    Click(player, ID_PREVIEW_PAUSE);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_TRUE(Enabled(player, ID_PREVIEW_PLAY));
    EXPECT_FALSE(Enabled(player, ID_PREVIEW_PAUSE));
    ASSERT_TRUE(WaitStill(video)) << "the picture never stood still";
    const wxImage held = Grab(video);
    const int slider = player->GetSlider()->GetValue();
    ASSERT_TRUE(WaitPictures(video, 20));
    EXPECT_TRUE(SamePixels(Grab(video), held)) << "the picture moved while paused";
    EXPECT_EQ(player->GetSlider()->GetValue(), slider);
    EXPECT_NEAR(mvx::test::DrawnKnobCentre(mvx::test::GrabAsShown(player->GetSlider())), player->GetSlider()->KnobCentreX(slider), 2)
        << "the knob is drawn where the slider's value is";

    Click(player, ID_PREVIEW_PLAY);  // resumes
    EXPECT_FALSE(player->IsPaused());
    ASSERT_TRUE(PumpEventsUntil([&] { return player->GetSlider()->GetValue() > slider; }, 20000));

    Click(player, ID_PREVIEW_STOP);
}

TEST_F(PreviewTest, DraggingWhilePausedStaysPaused)
{
    Select(Add(wxT("drag.mp4"), "mp4", {"-t", "4"}));
    Click(player, ID_PREVIEW_PLAY);
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty() && positions.back() > 0.3; }, 20000));
    Click(player, ID_PREVIEW_PAUSE);
    ASSERT_TRUE(WaitStill(player->GetVideoPanel()));
    for (wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE}) {
        player->GetSlider()->SetValue(75);
        wxScrollEvent e(type, ID_PREVIEW_SLIDER, 75);
        player->GetEventHandler()->ProcessEvent(e);
    }
    EXPECT_TRUE(player->IsPaused());
    positions.clear();
    ASSERT_TRUE(WaitPictures(player->GetVideoPanel(), 20));
    // Paused, the position goes to the place sought to (its picture shows)
    // and no further.
    for (double p : positions)
        EXPECT_NEAR(p, 3.0, 0.05) << "the position moved while paused";

    // Resumed, it plays from the new place (3 s of 4).
    Click(player, ID_PREVIEW_PLAY);
    EXPECT_TRUE(PumpEventsUntil([&] { return !positions.empty() && positions.back() >= 2.9; }, 20000));
}

