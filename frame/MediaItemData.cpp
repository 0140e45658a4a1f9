#include "frame/MediaItemData.h"

#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/GetAVFileInfo.h"

MediaItemData::MediaItemData(const wxString& src) : source(src) {}

MediaItemData::~MediaItemData() = default;

bool MediaItemData::Probe()
{
    const bool opened = GetAVFileInfo(source, fileInfo);
    duration = fileInfo.hours * 3600 + fileInfo.minutes * 60 + fileInfo.seconds;
    const bool usable =
        opened && (fileInfo.hours > 0 || fileInfo.minutes > 0 || fileInfo.seconds > 0);
    state = usable ? ITEM_IDLE : ITEM_UNUSABLE;
    return usable;
}

void MediaItemData::SetProfile(std::unique_ptr<CProfile> profile) { m_profile = std::move(profile); }

void MediaItemData::SetDriver(std::unique_ptr<QVORedir> driver) { m_driver = std::move(driver); }
