/*
 * Checks that a new MediaItemData starts idle with no driver, profile or progress, and that it
 * owns what it is given. Replacing a profile or driver releases the old one, and deleting the
 * record through its wxTreeItemData base releases the rest. A profile whose destructor bumps a
 * caller's counter makes each release visible.
 */
#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/MediaItemData.h"

#include <gtest/gtest.h>

namespace {

// Increments the referenced counter when destroyed; each clone shares that counter, so every
// copy's release is counted.
class CountingProfile : public CProfile {
public:
    explicit CountingProfile(int& released) : m_released(released) {}
    ~CountingProfile() override { ++m_released; }
    wxString GetProfileName(bool) const override { return "counting"; }
    wxString GetFormatString() const override { return "mp4"; }
    wxString GetDefExt() const override { return "mp4"; }
    std::unique_ptr<CProfile> Clone() const override
    {
        return std::make_unique<CountingProfile>(m_released);
    }

private:
    // The referenced int must outlive every instance; here the test's local counter does.
    int& m_released;
};

TEST(MediaItemData, NewRecordAndProfileOwnership)
{
    int released = 0;
    {
        auto item = std::make_unique<MediaItemData>("/m/clip.avi");
        EXPECT_EQ(item->source, "/m/clip.avi");
        EXPECT_EQ(item->state, ITEM_IDLE);
        EXPECT_EQ(item->GetDriver(), nullptr);
        EXPECT_EQ(item->GetProfile(), nullptr);
        EXPECT_EQ(item->duration + item->startOffset + item->percent, 0);

        item->SetProfile(std::make_unique<CountingProfile>(released));
        // The clone is made from the current profile before SetProfile destroys that profile,
        // which brings the count to 1.
        item->SetProfile(item->GetProfile()->Clone());  // a fresh clone replaces the old one
        EXPECT_EQ(released, 1);
        EXPECT_EQ(item->GetProfile()->GetProfileName(true), "counting");
        item->SetDriver(std::make_unique<QVORedir>());
        QVORedir* first = item->GetDriver();
        item->SetDriver(std::make_unique<QVORedir>());  // a new start's driver
        EXPECT_NE(item->GetDriver(), nullptr);
        EXPECT_NE(item->GetDriver(), first);
        // A list row owns its data through the base class.
        std::unique_ptr<wxTreeItemData> row(item.release());
    }
    // The clone is released with the row at the end of the scope, so deleting through the base
    // class reached the record's own cleanup.
    EXPECT_EQ(released, 2);
}

} // namespace
