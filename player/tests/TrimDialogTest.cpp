// The trim dialog and its panel: begin and end from the item's trim, what
// OK, reset, cancel and the close box give back, the layout's numbers, the
// panel's own preview, and a trim that reaches the real engine's target.
#include "player/tests/PreviewFixture.h"

#include "app/CAppPref.h"
#include "app/CProfileFromFile.h"
#include "player/CTrimDlg.h"
#include "player/CTrimPanel.h"
#include "player/PlayerInternal.h"
#include "player/VideoState.h"
#include "player/tests/JoinedClips.h"
#include "player/tests/SmallPictures.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/slider.h>

#include <algorithm>
#include <cmath>

using mvx::test::DispatchPending;
using mvx::test::Grab;
using mvx::test::PreviewTest;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;

namespace {

class TrimTest : public PreviewTest {
protected:
    // A dialog shown without its modal loop; Destroy()ed by the fixture.
    CTrimDlg* Open(MediaItemData* item, long start, long duration)
    {
        // The dialog takes the trim as a start and a duration in seconds, the item whose media it
        // previews, and the queue; Show rather than ShowModal lets the test click the dialog and
        // read it without blocking.
        auto* dlg = new CTrimDlg(start, duration, item, queue);
        dlg->Show();
        // Pending events are handled so that the panel's begin, end and slider are set before the
        // test reads them.
        DispatchPending();
        return dlg;
    }
    static void Seek(CTrimPanel* panel, int seconds)
    {
        // Setting the value sends no scroll event, so the track and release events that a drag
        // would send are sent here by hand, both carrying the same position.
        panel->GetSlider()->SetValue(seconds);
        for (wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE}) {
            wxScrollEvent e(type, ID_TRIM_SLIDER, seconds);
            panel->GetEventHandler()->ProcessEvent(e);
        }
    }
    // The queue's trim command on the selected row, with `drive` run inside
    // the dialog's modal loop.
    void TrimThroughQueue(const std::function<void(CTrimDlg*)>& drive)
    {
        // The trim button runs the dialog modally, so the Click below returns only when the dialog
        // has closed; CallAfter queues `drive` to run from inside that modal loop, where the
        // dialog is looked up among the top-level windows.
        wxTheApp->CallAfter([drive] {
            CTrimDlg* dlg = nullptr;
            // If more than one trim dialog is open, the last one in the list is driven.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CTrimDlg*>(w))
                    dlg = d;
            ASSERT_NE(dlg, nullptr);
            drive(dlg);
            // A test that failed half-way leaves no modal loop behind.
            if (dlg->IsModal())
                dlg->EndModal(wxID_CANCEL);
        });
        // Returns once the modal loop has ended, by drive's OK, Cancel or close box, or by the
        // cancel in the queued call above.
        Click(queue, ID_BTN_TRIM);
    }
};

} // namespace

TEST_F(TrimTest, BeginAndEndFromTheItemsTrim)
{
    // seconds and microseconds make the item's length; start and duration are the trim given to
    // the dialog; begin and end are the panel's expected range in whole seconds; trimmed is what
    // OK reports. For 12 s 520000 µs the end is ceil(12.52) = 13, and a start of 13 is pulled back
    // to 12, so the range 12 to 13 keeps the last fraction.
    struct Case {
        int seconds, microseconds;
        long start, duration;
        long begin, end;
        bool trimmed;
        const char* what;
    } cases[] = {
        {120, 0, 0, 0, 0, 120, false, "no trim"},
        {120, 0, 10, 15, 10, 25, true, "start 10, duration 15"},
        {120, 0, 120, 0, 119, 120, true, "a start at the end keeps the last second"},
        {120, 0, 130, 0, 119, 120, true, "a start past the end never gives an empty trim"},
        {120, 0, 50, -20, 50, 120, true, "a negative duration means to the end"},
        {0, 0, 0, 0, 0, 0, false, "an item of 0 s"},
        {6, 900000, 0, 0, 0, 7, false, "the last fraction of a second stays"},
        {0, 500000, 0, 0, 0, 1, false, "an item shorter than a second"},
        {12, 520000, 13, 0, 12, 13, true, "a fractional item: a start at its end keeps its last fraction"},
        {12, 520000, 1, 12, 1, 13, true, "a fractional item cut only at the start"},
        {12, 520000, 0, 13, 0, 13, false, "a fractional item to its end"},
        {12, 520000, 0, 12, 0, 12, true, "a fractional item without its last fraction"},
        {12, 520000, 5, 5, 5, 10, true, "a fractional item cut at both ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's item has a whole number of seconds; the fraction is set afterwards on its
        // file info.
        auto item = fx.Item(wxT("t.avi"), *profile, c.seconds);
        item->fileInfo.microseconds = c.microseconds;
        CTrimDlg* dlg = Open(item.get(), c.start, c.duration);
        CTrimPanel* panel = dlg->GetPanel();
        EXPECT_EQ(panel->GetBegin(), c.begin);
        EXPECT_EQ(panel->GetEnd(), c.end);
        int beginX = 0, endX = 0;
        // Markers are missing only when the end is 0, which in this table is only the item of 0 s.
        EXPECT_EQ(panel->GetMarkerCentres(beginX, endX), c.end > 0) << "no markers on an empty range";
        // The slider's maximum is the length rounded up, and at least 1: 6 s 900000 µs gives
        // ceil(6.9) = 7, and 0 s gives 1, while its end stays 0.
        const long range = long(std::ceil(c.seconds + c.microseconds / 1e6));
        EXPECT_EQ(panel->GetSlider()->GetMax(), std::max(range, 1L)) << "the slider ends at the item's end";
        Click(dlg, wxID_OK);
        EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
        EXPECT_EQ(dlg->GetStartTime(), c.begin);
        // The duration is end minus begin, so a start of 130 on a 120 s item gives 119 to 120, a
        // duration of 1.
        EXPECT_EQ(dlg->GetDuration(), c.end - c.begin);
        // Trimmed is false only when the range covers the whole rounded item: 0 to 13 on 12.52 s
        // is untrimmed, but 0 to 12 is trimmed.
        EXPECT_EQ(dlg->IsTrimmed(), c.trimmed);
        dlg->Destroy();
        // Destroy on a top-level window is deferred, so pending events are handled to let it
        // finish before the next case opens a dialog.
        DispatchPending();
    }

    auto item = fx.Item(wxT("r.avi"), *profile, 120);
    CTrimDlg* dlg = Open(item.get(), 10, 15);
    // Reset returns to the whole item, 0 to 120, even though the dialog opened with 10 and 15.
    Click(dlg, ID_TRIM_RESET);
    EXPECT_EQ(dlg->GetPanel()->GetBegin(), 0);
    EXPECT_EQ(dlg->GetPanel()->GetEnd(), 120);
    dlg->Destroy();
}

TEST_F(TrimTest, LayoutKeepsItsNumbersAndTheToolkitsControlsFit)
{
    auto item = fx.Item(wxT("l.avi"), *profile, 30);
    CTrimDlg* dlg = Open(item.get(), 0, 0);
    CTrimPanel* panel = dlg->GetPanel();
    // 400 wide, or wider when the text buttons' labels need it.
    const int width = std::max(400, panel->NeededWidth());
    EXPECT_EQ(panel->GetSize(), wxSize(width, 330));
    EXPECT_EQ(panel->GetPosition(), wxPoint(15, 10));
    // The video panel is the panel's width less 20, rounded down to a multiple of 4: a width of
    // 400 gives 380, and 405 gives 385 / 4 * 4 = 384.
    EXPECT_EQ(panel->GetVideoPanel()->GetSize(), wxSize((width - 20) / 4 * 4, 213));
    EXPECT_EQ(panel->GetVideoPanel()->GetPosition(), wxPoint(11, 15));

    // Nothing overlaps, and everything lies inside its window.
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    // The children are copied into a vector so that each pair can be tested once, by index.
    std::vector<wxWindow*> children;
    for (wxWindow* child : panel->GetChildren())
        children.push_back(child);
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_TRUE(inside.Contains(children[i]->GetRect())) << "child " << children[i]->GetId();
        for (size_t j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(children[i]->GetRect().Intersects(children[j]->GetRect()))
                << children[i]->GetId() << " and " << children[j]->GetId();
    }
    const wxRect client(wxPoint(0, 0), dlg->GetClientSize());
    for (int id : {int(ID_TRIM_RESET), int(wxID_OK), int(wxID_CANCEL)}) {
        wxWindow* button = dlg->FindWindow(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(client.Contains(button->GetRect())) << id;
        // Each button is at least 360 down, 20 below the panel's bottom edge at 10 + 330.
        EXPECT_GE(button->GetPosition().y, 330 + 30);
    }
    // OK's right edge lines up with the panel's: the panel's x of 15 plus its width.
    EXPECT_EQ(dlg->FindWindow(wxID_OK)->GetRect().GetRight() + 1, 15 + width);
    mvx::test::PreviewTest::SaveShot(Grab(dlg), "trim-dialog.png");
    dlg->Destroy();
}

TEST_F(TrimTest, OwnPreviewAfterTheMainOneStopsAndStopStops)
{
    const wxTreeItemId row = Add(wxT("own.mp4"), "mp4", {"-t", "4"});
    Select(row);
    Click(player, ID_PREVIEW_PLAY);
    // The dialog is opened only once the main preview has reported a position, so that it is
    // really playing when the trim preview takes over.
    ASSERT_TRUE(PumpEventsUntil([&] { return !positions.empty(); }, 20000));

    CTrimDlg* dlg = Open(queue->GetMediaItemData(row), 0, 0);
    EXPECT_FALSE(player->IsPlaying()) << "one player per process: the main preview stops first";
    CTrimPanel* panel = dlg->GetPanel();
    // The 4 s clip gives an end of 4.
    EXPECT_EQ(panel->GetEnd(), 4);
    EXPECT_FALSE(Enabled(panel, ID_TRIM_SET_BEGIN)) << "not playing";

    Click(panel, ID_TRIM_PLAY);
    ASSERT_TRUE(panel->IsPlaying());
    ASSERT_TRUE(PumpEventsUntil([&] { return panel->GetSlider()->GetValue() >= 1; }, 20000));
    // The time text is the slider's value as hh:mm:ss.
    EXPECT_EQ(panel->GetTimeText(), wxString::Format(wxT("00:00:%02d"), panel->GetSlider()->GetValue()));
    EXPECT_FALSE(AllBlack(Grab(panel->GetVideoPanel())));
    EXPECT_TRUE(Enabled(panel, ID_TRIM_SET_BEGIN));
    EXPECT_FALSE(Enabled(panel, ID_TRIM_PREV)) << "stepping is for a paused preview";

    // Paused: previous steps back to 0 and no further.
    Click(panel, ID_TRIM_PAUSE);
    EXPECT_TRUE(Enabled(panel, ID_TRIM_PREV));
    // Six steps back from a position of a few seconds leave the slider at 0 and never below it.
    for (int i = 0; i < 6; ++i)
        Click(panel, ID_TRIM_PREV);
    EXPECT_EQ(panel->GetSlider()->GetValue(), 0);
    EXPECT_EQ(panel->GetTimeText(), wxT("00:00:00"));
    Click(panel, ID_TRIM_NEXT);
    EXPECT_EQ(panel->GetSlider()->GetValue(), 1);
    // Begin set at 1, then a seek to 3 and the end set there, gives the range 1 to 3.
    Click(panel, ID_TRIM_SET_BEGIN);
    Seek(panel, 3);
    Click(panel, ID_TRIM_SET_END);
    EXPECT_EQ(panel->GetBegin(), 1);
    EXPECT_EQ(panel->GetEnd(), 3);
    EXPECT_TRUE(panel->IsPaused()) << "dragging while paused stays paused";

    // Past the end the begin cannot be set, even by a click that came first.
    Seek(panel, 4);
    // At 4, the slider's end, setting the begin is disabled while setting the end stays enabled.
    EXPECT_FALSE(Enabled(panel, ID_TRIM_SET_BEGIN));
    EXPECT_TRUE(Enabled(panel, ID_TRIM_SET_END));
    Click(panel, ID_TRIM_SET_BEGIN);
    EXPECT_EQ(panel->GetBegin(), 1);

    // Stop stops a paused preview, and a stopped one stays stopped.
    Click(panel, ID_TRIM_STOP);
    EXPECT_FALSE(panel->IsPlaying());
    Click(panel, ID_TRIM_STOP);
    EXPECT_FALSE(panel->IsPlaying());
    // Stop puts the slider back to 0 and leaves the markers at 1 and 3.
    EXPECT_EQ(panel->GetSlider()->GetValue(), 0);
    EXPECT_EQ(panel->GetBegin(), 1);
    EXPECT_EQ(panel->GetEnd(), 3);

    // Played again, it ends by itself at the end of the media.
    Click(panel, ID_TRIM_PLAY);
    // Played from 0, the preview stops by itself when the 4 s clip ends, and the end marker is not
    // moved by that.
    ASSERT_TRUE(PumpEventsUntil([&] { return !panel->IsPlaying(); }, 20000));
    EXPECT_EQ(panel->GetEnd(), 3);
    dlg->Destroy();
}

TEST_F(TrimTest, ThePausedKnobShowsTheValueSetStartTakes)
{
    const wxTreeItemId row = Add(wxT("knob.mp4"), "mp4", {"-t", "8"});
    Select(row);
    CTrimDlg* dlg = Open(queue->GetMediaItemData(row), 0, 0);
    // The knob is read from the screen, so the test waits until the dialog is really shown.
    PumpEventsUntil([&] { return dlg->IsShownOnScreen(); }, 5000);
    CTrimPanel* panel = dlg->GetPanel();
    mvx::KnobSlider* slider = panel->GetSlider();
    Click(panel, ID_TRIM_PLAY);
    // Two pauses while playing, away from the begin and end markers; the
    // screen is read as it is, without a paint or a further value.
    for (int at : {2, 5}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(PumpEventsUntil([&] { return slider->GetValue() >= at; }, 20000));
        Click(panel, ID_TRIM_PAUSE);
        // A short pump lets the pause settle before the value is read.
        PumpEvents(100);
        const int value = slider->GetValue();
        EXPECT_EQ(panel->GetTimeText(), wxString::Format(wxT("00:00:%02d"), value));
        EXPECT_NEAR(mvx::test::DrawnKnobCentre(mvx::test::GrabAsShown(slider)), slider->KnobCentreX(value), 2)
            << "the knob is drawn away from its value " << value;
        Click(panel, ID_TRIM_SET_BEGIN);
        EXPECT_EQ(panel->GetBegin(), value);
        // Play resumes so that the next pause comes later in the clip.
        Click(panel, ID_TRIM_PLAY);
    }
    dlg->Destroy();
}

TEST_F(TrimTest, CancelAndTheCloseBoxKeepTheItemsTrim)
{
    const wxTreeItemId row = Add(wxT("keep.avi"), "avi", {"-t", "3"});
    Select(row);
    // The trim lives in the item's profile as ss, a time, and t, a length in seconds: 00:00:01 and
    // 1 give a begin of 1 and an end of 2.
    CProfile* clone = queue->GetMediaItemData(row)->GetProfile();
    clone->SetVal(wxT("ss"), wxT("00:00:01"));
    clone->SetVal(wxT("t"), wxT("1"));
    const std::function<void(CTrimDlg*)> ways[] = {
        [](CTrimDlg* dlg) {
            Click(dlg->GetPanel(), ID_TRIM_PLAY);
            Click(dlg, ID_TRIM_RESET);
            Click(dlg, wxID_CANCEL);
        },
        [](CTrimDlg* dlg) {
            Click(dlg, ID_TRIM_RESET);
            dlg->Close();
        },
    };
    for (const auto& way : ways) {
        bool wasPlaying = false;
        TrimThroughQueue([&](CTrimDlg* dlg) {
            EXPECT_EQ(dlg->GetPanel()->GetBegin(), 1);
            EXPECT_EQ(dlg->GetPanel()->GetEnd(), 2);
            way(dlg);
            // This is read after `way` has closed the dialog, while the dialog object still exists
            // inside the queued call.
            wasPlaying = dlg->GetPanel()->IsPlaying();
        });
        EXPECT_FALSE(wasPlaying) << "the dialog's preview ends with the dialog";
        EXPECT_EQ(clone->GetVal(wxT("ss")), wxT("00:00:01"));
        EXPECT_EQ(clone->GetVal(wxT("t")), wxT("1"));
    }
}

TEST_F(TrimTest, TrimReachesTheEnginesTarget)
{
    auto shipped = std::make_unique<CProfileFromFile>();
    ASSERT_TRUE(shipped->SetProfileFile(g_pref.GetAppProfileDir() + wxT("/mp4.pf")));
    // `shipped` lives until the end of the test, while the queue uses it.
    queue->SetProfile(shipped.get());
    const wxTreeItemId row = Add(wxT("six.avi"), "avi", {"-t", "6", "-s", "320x240"});
    MediaItemData* item = queue->GetMediaItemData(row);
    Select(row);

    // Begin at 3 s and end at 5 s, set on the dialog's own preview.
    TrimThroughQueue([&](CTrimDlg* dlg) {
        CTrimPanel* panel = dlg->GetPanel();
        Click(panel, ID_TRIM_PLAY);
        ASSERT_TRUE(PumpEventsUntil([&] { return panel->GetSlider()->GetValue() >= 1; }, 20000));
        Click(panel, ID_TRIM_PAUSE);
        Seek(panel, 3);
        Click(panel, ID_TRIM_SET_BEGIN);
        Seek(panel, 5);
        Click(panel, ID_TRIM_SET_END);
        Click(dlg, wxID_OK);
    });
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("ss")), wxT("00:00:03"));
    // ss is the begin as hh:mm:ss and t is the length, 5 − 3 = 2.
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("t")), wxT("2"));
    // Image flag 4 is the trimmed mark on the row, and -1 is no mark.
    EXPECT_EQ(queue->GetList()->GetImageFlag(row), 4) << "the row shows the trimmed mark";

    Click(queue, ID_BTN_ENCODE);
    // The encode is over when the queue's timer stops.
    ASSERT_TRUE(PumpEventsUntil([&] { return !queue->GetTimer().IsRunning(); }, 120000));
    ASSERT_EQ(item->state, ITEM_DONE);
    const std::string target(item->target.utf8_str());
    // 0.04 s is one frame, as the message says, and 1e-6 lets a difference of exactly one frame
    // pass.
    EXPECT_NEAR(mvx::player::test::ContainerSeconds(target), 2.0, 0.04 + 1e-6) << "2 s, one frame either way";

    // Its first picture is the source's picture at 3 s.
    const auto converted = mvx::player::test::ReadSmallPictures(target, 1);
    // 100 source pictures give the search below pictures to pick the best match from.
    const auto source = mvx::player::test::ReadSmallPictures(std::string(item->source.utf8_str()), 100);
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_EQ(source.size(), 100u);
    // The index of the source picture closest to the target's first picture; a tie keeps the
    // earlier picture.
    size_t best = 0;
    for (size_t i = 0; i < source.size(); ++i)
        if (mvx::player::test::Difference(converted[0], source[i]) <
            mvx::player::test::Difference(converted[0], source[best]))
            best = i;
    EXPECT_NEAR(source[best].seconds, 3.0, 0.001) << "the target starts with the source's picture at "
                                                   << source[best].seconds << " s";

    // Removing the trim removes the mark; the length reaches the last
    // fraction of a second.
    TrimThroughQueue([](CTrimDlg* dlg) {
        Click(dlg, ID_TRIM_RESET);
        Click(dlg, wxID_OK);
    });
    const _QVOFileInfo& p = item->fileInfo;
    // The item's exact length from its file info; after a reset, t is that length rounded up, so
    // the last fraction of a second is kept.
    const double real = p.hours * 3600.0 + p.minutes * 60 + p.seconds + p.microseconds / 1e6;
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("t")), wxString::Format(wxT("%d"), int(std::ceil(real))));
    EXPECT_EQ(queue->GetList()->GetImageFlag(row), -1);
}

TEST_F(TrimTest, ACutAtTheStartOnlyShowsTheTrimmedMark)
{
    const wxTreeItemId row = Add(wxT("frac.mp4"), "mp4", {"-t", "3.5"});
    MediaItemData* item = queue->GetMediaItemData(row);
    Select(row);
    TrimThroughQueue([&](CTrimDlg* dlg) {
        CTrimPanel* panel = dlg->GetPanel();
        // The 3.5 s item's end is rounded up to 4.
        EXPECT_EQ(panel->GetEnd(), 4) << "the end is the item's end, 3.5 s";
        Click(panel, ID_TRIM_PLAY);
        // Set-begin is enabled only while the preview plays or is paused, so the preview is
        // started and then paused before the seek.
        Click(panel, ID_TRIM_PAUSE);
        Seek(panel, 1);
        Click(panel, ID_TRIM_SET_BEGIN);
        Click(dlg, wxID_OK);
    });
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("ss")), wxT("00:00:01"));
    // t is 3, the rounded end of 4 minus the begin of 1.
    EXPECT_EQ(item->GetProfile()->GetVal(wxT("t")), wxT("3"));
    EXPECT_EQ(queue->GetList()->GetImageFlag(row), 4) << "the row shows the trimmed mark";

    TrimThroughQueue([](CTrimDlg* dlg) {
        Click(dlg, ID_TRIM_RESET);
        Click(dlg, wxID_OK);
    });
    EXPECT_EQ(queue->GetList()->GetImageFlag(row), -1);
}

TEST_F(TrimTest, AJoinedRecordingShowsEveryPartOnTheSlider)
{
    // The slider runs over every part, and a place on it shows the picture
    // of that time on the joined timeline: the preview read each part by
    // its own clock, so the picture stayed in another part than the one
    // trimmed. Paused, a move or a step shows the picture of its place and
    // holds it, so the picture a begin or an end is set on is the one seen.
    const auto landsOn = [this](CTrimPanel* panel, int before, int at) {
        // landsOn waits until the stream's clock is past the seek seen before the move and equals
        // the latest seek. It then checks that the stream is still paused, checks the time text,
        // checks that the shown picture is within one of the joined timeline's picture at `at`,
        // and checks that it stays there over five refreshes.
        mvx::player::VideoState* stream = mvx::player::CurrentStream();
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(PumpEventsUntil(
            [&] { return stream->ClockSeek() > before && stream->ClockSeek() == stream->LatestSeek(); }, 20000));
        EXPECT_TRUE(stream->Paused()) << "the player played on from the place sought";
        EXPECT_EQ(panel->GetTimeText(), wxString::Format(wxT("00:00:%02d"), at));
        const int shown = mvx::player::test::ShownPictureIndex();
        EXPECT_NEAR(shown, mvx::player::test::JoinedPictureAt(at), 1);
        // Refreshes go on while paused; the picture stays.
        ASSERT_TRUE(WaitPictures(panel->GetVideoPanel(), 5));
        EXPECT_EQ(mvx::player::test::ShownPictureIndex(), shown) << "the picture moved on while paused";
    };
    for (const char* kind : {"ts", "mpg"}) {
        SCOPED_TRACE(kind);
        const std::string& path = mvx::player::test::JoinedClip(kind);
        ASSERT_FALSE(path.empty());
        // AddFile returns how many items it added: one for the joined clip.
        ASSERT_EQ(queue->AddFile(queue->GetList()->GetRootItem(), wxString::FromUTF8(path)), 1);
        ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
        const wxTreeItemId row = LastRow();
        Select(row);
        CTrimDlg* dlg = Open(queue->GetMediaItemData(row), 0, 0);
        CTrimPanel* panel = dlg->GetPanel();
        // The slider's maximum and the end are the joined length rounded up.
        const long end = std::lround(std::ceil(mvx::player::test::kJoinedSeconds));
        EXPECT_EQ(panel->GetSlider()->GetMax(), end);
        EXPECT_EQ(panel->GetEnd(), end);
        Click(panel, ID_TRIM_PLAY);
        ASSERT_TRUE(PumpEventsUntil([&] { return panel->GetSlider()->GetValue() >= 1; }, 20000));
        Click(panel, ID_TRIM_PAUSE);
        // Into the third part, then back into the second.
        for (const int at : {8, 4}) {
            SCOPED_TRACE(at);
            mvx::player::VideoState* stream = mvx::player::CurrentStream();
            ASSERT_NE(stream, nullptr);
            // The latest seek before this move; landsOn waits until the clock has moved past it.
            const int before = stream->LatestSeek();
            Seek(panel, at);
            landsOn(panel, before, at);
            // 8 becomes the end and then 4 the begin, giving the range 4 to 8.
            Click(panel, at == 8 ? ID_TRIM_SET_END : ID_TRIM_SET_BEGIN);
        }
        EXPECT_EQ(panel->GetBegin(), 4);
        EXPECT_EQ(panel->GetEnd(), 8);
        // Steps back: to the start of the second part, and into the first.
        for (const int at : {3, 2, 1}) {
            SCOPED_TRACE(at);
            const int before = mvx::player::CurrentStream()->LatestSeek();
            // Each step back moves one second, from 4 to 3, 2 and 1.
            Click(panel, ID_TRIM_PREV);
            landsOn(panel, before, at);
        }
        // The preview is stopped before the dialog is destroyed.
        Click(panel, ID_TRIM_STOP);
        dlg->Destroy();
        DispatchPending();
    }
}
