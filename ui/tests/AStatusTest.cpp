/*
 * Exercises an AStatus bar inside a real frame. The fixture builds it 400 pixels wide at 44100 Hz
 * with a Listener attached and waits for its layout. The tests then read field rects, screen
 * pixels and the check marks of the rate menu. Rates set through SetRate must stay silent, while
 * menu choices and accepted answers for another rate must reach the listener.
 */
#include "ui/AStatus.h"
#include "ui/AColor.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <vector>

namespace mvx::test {
namespace {

// Records every rate it is told about, in order, so the tests can count notifications.
class Listener : public AStatusListener {
public:
    void RateChanged(double rate) override { rates.push_back(rate); }
    std::vector<double> rates;
};

class AStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("status"), wxPoint(0, 0), wxSize(420, 120));
        // A plain window between, so the frame does not stretch its only child.
        auto* panel = new wxWindow(frame, wxID_ANY);
        bar = new AStatus(panel, wxID_ANY, wxPoint(0, 0), wxSize(400, AStatus::GetStatusHeight()), 44100, &listener);
        frame->Show();
        // The rate rect stays empty until the bar has laid itself out, so reading rects before
        // this point would compare against nothing.
        PumpEventsUntil([&] { return !bar->GetRateRect().IsEmpty(); }, 2000);
    }
    void TearDown() override
    {
        // Destroy defers deletion to idle time, and pumping events lets it finish before the next
        // test builds its own frame.
        frame->Destroy();
        PumpEvents(20);
    }
    // Returns the one checked id among 2701 to 2708, 0 if none is checked, and -1 if more than one
    // is. For example, with 2702 and 2705 checked, the second match turns 2702 into -1, and -1
    // then stays.
    int CheckedItem()
    {
        int checked = 0;
        for (int id = 2701; id <= 2708; ++id)
            if (bar->GetRateMenu().IsChecked(id))
                checked = checked ? -1 : id;
        return checked;
    }
    wxColour Pixel(int x, int y)
    {
        wxClientDC dc(bar);
        wxColour colour;
        dc.GetPixel(x, y, &colour);
        return colour;
    }

    Listener listener;
    wxFrame* frame = nullptr;
    AStatus* bar = nullptr;
};

TEST_F(AStatusTest, FieldsSitOnTwoLinesWithTheRateFieldAfterItsLabel)
{
    EXPECT_EQ(AStatus::GetStatusHeight(), 55);
    // The top field is inset 4 pixels on each side, so a width of 400 gives 392, and the later
    // width of 300 gives 292.
    EXPECT_EQ(bar->GetTopFieldRect(), wxRect(4, 6, 392, 17));
    const wxRect rate = bar->GetRateRect();
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    EXPECT_EQ(rate, wxRect(dc.GetTextExtent(wxT("Project rate:")).x + 10, 29, 50, 17));
    const wxRect bottom = bar->GetBottomFieldRect();
    // The bottom field starts 10 pixels after the rate field and ends 19 pixels short of the bar's
    // right edge.
    EXPECT_EQ(bottom.x, rate.GetRight() + 1 + 10);
    EXPECT_EQ(bottom.GetRight() + 1, 400 - 19);
    EXPECT_EQ(bottom.y, 29);
    EXPECT_EQ(bottom.height, 17);
    EXPECT_EQ(CheckedItem(), 2705) << "44100 Hz carries the check mark";

    // The rate field is bevelled up, the text fields down; the top line is black.
    AColor::Init();
    EXPECT_EQ(Pixel(rate.x + 5, rate.y), AColor::lightPen[0].GetColour());
    EXPECT_EQ(Pixel(bottom.x + 5, bottom.y), AColor::darkPen[0].GetColour());
    EXPECT_EQ(Pixel(100, 0), *wxBLACK);

    bar->SetSize(300, AStatus::GetStatusHeight());
    PumpEventsUntil([&] { return bar->GetTopFieldRect().width == 292; }, 2000);
    EXPECT_EQ(bar->GetBottomFieldRect().GetRight() + 1, 300 - 19) << "the layout follows the size";
}

TEST_F(AStatusTest, FieldsAndRatesChangeThroughTheirSetters)
{
    bar->SetField("Playing", 0);
    bar->SetField("Selection 0.5 s", 1);
    // SetField ignores indexes outside its fields, and GetField returns an empty string for them.
    bar->SetField("ignored", 10);
    bar->SetField("ignored", -1);
    EXPECT_EQ(bar->GetField(0), wxT("Playing"));
    EXPECT_EQ(bar->GetField(1), wxT("Selection 0.5 s"));
    EXPECT_EQ(bar->GetField(10), wxString());

    bar->SetRate(48000);
    EXPECT_EQ(CheckedItem(), 2706);
    bar->SetRate(12345);
    EXPECT_EQ(CheckedItem(), 2708) << "a rate off the list checks Other...";
    EXPECT_TRUE(listener.rates.empty()) << "setting the rate from outside tells nobody";

    wxCommandEvent item(wxEVT_MENU, 2702);
    bar->GetEventHandler()->ProcessEvent(item);
    EXPECT_EQ(bar->GetRate(), 11025);
    EXPECT_EQ(CheckedItem(), 2702);
    EXPECT_EQ(listener.rates, std::vector<double>{11025});
}

TEST_F(AStatusTest, OtherRateAnswers)
{
    using A = AStatus::Answer;
    // The values 1 and 100000 are the accepted bounds, and 0 and 100001, just outside them, are
    // refused.
    const struct { const char* answer; A result; double rate; } cases[] = {
        {"", A::Unchanged, 44100}, {"0", A::Refused, 44100},     {"100001", A::Refused, 44100},
        {"abc", A::Refused, 44100}, {"-5", A::Refused, 44100},   {"1", A::Accepted, 1},
        {"100000", A::Accepted, 100000}, {"32000", A::Accepted, 32000},
    };
    for (const auto& c : cases) {
        // Each case starts from 44100 with an empty record, since an earlier accepted case leaves
        // one entry behind. The reset itself notifies no one.
        bar->SetRate(44100);
        listener.rates.clear();
        EXPECT_EQ(bar->ApplyRateAnswer(wxString::FromUTF8(c.answer)), c.result) << c.answer;
        EXPECT_EQ(bar->GetRate(), c.rate) << c.answer;
        EXPECT_EQ(listener.rates.size(), c.result == A::Accepted ? 1u : 0u) << c.answer;
    }
}

} // namespace
} // namespace mvx::test
