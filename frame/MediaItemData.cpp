/*
 * Holds one queue row's data. Probe results feed through ApplyProbe, which sets duration, problem
 * and state. The destructor is defined here, where the owned profile, driver and thumbnail types
 * are complete.
 */
#include "frame/MediaItemData.h"

#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/ThumbnailRun.h"
#include "medialib/IfoInput.h"

MediaItemData::MediaItemData(const wxString& src) : source(src) {}

MediaItemData::~MediaItemData() = default;

bool MediaItemData::Probe()
{
    return ApplyProbe(mvx::ProbeSource(source));
}

bool MediaItemData::ApplyProbe(mvx::ProbeOutcome outcome)
{
    fileInfo = std::move(outcome.info);
    // Whole seconds only: 1 h 2 min 3.5 s gives 3723.
    duration = fileInfo.hours * 3600 + fileInfo.minutes * 60 + fileInfo.seconds;
    problem = std::move(outcome.problem);
    if (!outcome.usable) {
        state = ITEM_UNUSABLE;
        // An unusable item leaves the current run, so it no longer counts toward overall progress.
        inSession = false;
    } else if (state != ITEM_QUEUED) {
        state = ITEM_IDLE;
    }
    return outcome.usable;
}

bool MediaItemData::MayPreview() const
{
    if (IsReading())
        return false;
    // Other unusable sources may still be previewed; only a title set is held back.
    return state != ITEM_UNUSABLE || !mvx::IsTitleSetName(std::string(source.fn_str()));
}

void MediaItemData::SetProfile(std::unique_ptr<CProfile> profile) { m_profile = std::move(profile); }

void MediaItemData::SetDriver(std::unique_ptr<QVORedir> driver) { m_driver = std::move(driver); }
