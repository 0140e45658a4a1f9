#include "frame/CConvertQueue.h"

#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/MediaItemData.h"
#include "frame/QueueProgress.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>

namespace mvx {

namespace {

bool DriverRuns(const MediaItemData& item)
{
    return item.GetDriver() && item.GetDriver()->IsChildRunning();
}

} // namespace

CConvertQueue::CConvertQueue(int limit) : m_limit(limit), m_configuredLimit(limit) {}

void CConvertQueue::Shutdown(const Items& items)
{
    for (MediaItemData* item : items) {
        QVORedir* driver = item->GetDriver();
        if (!driver)
            continue;
        driver->SetLogWnd(nullptr);
        driver->SetStatusWnd(nullptr);
        if (driver->IsChildRunning())
            driver->TerminateChildProcess();
    }
}

bool CConvertQueue::IsEncoding(const Items& items, bool withQueued)
{
    for (const MediaItemData* item : items) {
        const MediaItemState s = item->state;
        if (s == ITEM_CONVERTING || s == ITEM_RESUMING)
            return true;
        if (withQueued ? s == ITEM_QUEUED : s == ITEM_PAUSED)
            return true;
    }
    return false;
}

bool CConvertQueue::NeedsReencodeQuestion(const Items& items)
{
    if (IsEncoding(items, false))
        return false;
    return std::any_of(items.begin(), items.end(), [](const MediaItemData* i) { return i->state == ITEM_DONE; });
}

bool CConvertQueue::StartItem(MediaItemData* item)
{
    if (!item || m_running >= m_limit || !item->GetProfile())
        return false;
    ++m_running;
    // Two items with the same name must not write one file, even when
    // overwriting is allowed.
    auto inUse = [this, item](const wxString& path) {
        for (const MediaItemData* other : m_lastItems) {
            const MediaItemState s = other->state;
            if (other != item && other->target == path &&
                (s == ITEM_CONVERTING || s == ITEM_PAUSED || s == ITEM_RESUMING))
                return true;
        }
        return false;
    };
    m_starter.Start(*item, inUse);
    return true;
}

bool CConvertQueue::Tick(const Items& items)
{
    m_lastItems = items;
    for (MediaItemData* item : items) {
        switch (item->state) {
        case ITEM_QUEUED:
            if (wxFileExists(item->source))
                StartItem(item);
            break;
        case ITEM_RESUMING:
            if (item->GetDriver() && item->GetDriver()->ResumeChildProcess())
                item->state = ITEM_CONVERTING;
            break;
        case ITEM_CONVERTING:
        case ITEM_PAUSED:
            // Only the engine's own end decides: a source deleted meanwhile
            // is still open in the engine, which finishes or fails on its own.
            if (!DriverRuns(*item))
                Finish(*item);
            break;
        default:
            break;
        }
    }
    return IsEncoding(items, true);
}

void CConvertQueue::QueueAll(const Items& items, bool reencodeDone)
{
    for (MediaItemData* item : items) {
        switch (item->state) {
        case ITEM_DONE:
            if (reencodeDone)
                item->state = ITEM_QUEUED;
            break;
        case ITEM_CONVERTING:
        case ITEM_UNUSABLE:
            break;
        case ITEM_PAUSED:
            item->state = ITEM_RESUMING;
            break;
        default:
            item->state = ITEM_QUEUED;
            break;
        }
    }
}

bool CConvertQueue::PauseItem(MediaItemData& item)
{
    if (item.state == ITEM_CONVERTING && DriverRuns(item)) {
        if (!item.GetDriver()->SuspendChildProcess())
            return false;
        item.state = ITEM_PAUSED;
    } else if (item.state == ITEM_QUEUED) {
        item.state = ITEM_IDLE;
    }
    return true;
}

int CConvertQueue::PauseAll(const Items& items)
{
    m_lastItems = items;
    int failed = 0;
    for (MediaItemData* item : items)
        failed += PauseItem(*item) ? 0 : 1;
    return failed;
}

void CConvertQueue::StopItem(MediaItemData& item)
{
    const MediaItemState s = item.state;
    if (s == ITEM_CONVERTING || s == ITEM_PAUSED || s == ITEM_RESUMING) {
        QVORedir* driver = item.GetDriver();
        if (!driver) {
            item.state = ITEM_STOPPED;
        } else if (driver->IsChildRunning()) {
            // The kill's code makes the end step mark the item stopped and
            // keep its partial target.
            driver->TerminateChildProcess();
            Finish(item);
            item.state = ITEM_STOPPED;
        } else {
            // The engine ended before the tick saw it: its own result counts.
            Finish(item);
        }
    } else if (s == ITEM_QUEUED) {
        item.state = ITEM_IDLE;
    }
}

void CConvertQueue::StopAll(const Items& items)
{
    m_lastItems = items;
    for (MediaItemData* item : items)
        StopItem(*item);
}

void CConvertQueue::Finish(MediaItemData& item)
{
    const QVORedir* driver = item.GetDriver();
    const int code = driver ? driver->GetExitCode() : -1;
    if (code == 0) {
        item.state = ITEM_DONE;
    } else if (code == 0xffff) {
        item.state = ITEM_STOPPED;
    } else if (item.state != ITEM_STOPPED) {
        item.state = ITEM_FAILED;
        if (!item.target.empty() && wxFileExists(item.target) && item.target != item.source)
            wxRemoveFile(item.target);
    }
    m_running = std::max(m_running - 1, 0);

    if (m_running == 0) {
        if (!IsEncoding(m_lastItems, true) && m_onIdle)
            m_onIdle();
        if (m_configuredLimit <= m_limit)
            m_limit = m_configuredLimit;
    }
}

void CConvertQueue::SetMaxProgressNum(int n)
{
    m_configuredLimit = n;
    if (n > m_limit)
        m_limit = n;
}

double CConvertQueue::SessionEncodingTime(const Items& items)
{
    double sum = 0;
    for (const MediaItemData* item : items) {
        if (item->GetDriver())
            sum += item->GetDriver()->GetEncodedSeconds();
    }
    return sum;
}

double CConvertQueue::SessionLeftTime(const Items& items)
{
    double sum = 0;
    for (const MediaItemData* item : items) {
        if (!item->GetProfile())
            continue;
        const _QVOFileInfo& p = item->fileInfo;
        sum += p.hours * 3600 + p.minutes * 60 + p.seconds + p.microseconds / 1000000.0;
    }
    return sum;
}

int CConvertQueue::ItemPercent(const MediaItemData& item)
{
    const QVORedir* driver = item.GetDriver();
    if (item.state == ITEM_CONVERTING) {
        const double encoded = driver ? driver->GetEncodedSeconds() : 0;
        return ConvertingPercent(encoded, item.GetProfile()->GetDuration() / 1000000.0, item.duration);
    }
    if (item.state == ITEM_RESUMING)
        return driver ? ResumingPercent(driver->GetEncodedSeconds(), item.duration) : -1;
    return -1;
}

} // namespace mvx
