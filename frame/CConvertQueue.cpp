#include "frame/CConvertQueue.h"

#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/MediaItemData.h"
#include "frame/EngineCommandLine.h"
#include "frame/FileStamp.h"
#include "frame/MediaReadBack.h"
#include "frame/QueueProgress.h"
#include "frame/TargetNaming.h"
#include "frame/ThumbnailRun.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>

namespace mvx {

namespace {

bool DriverRuns(const MediaItemData& item)
{
    return item.GetDriver() && item.GetDriver()->IsChildRunning();
}

bool IsActive(MediaItemState s)
{
    return s == ITEM_CONVERTING || s == ITEM_PAUSED || s == ITEM_RESUMING;
}

bool HasEnded(MediaItemState s)
{
    return s == ITEM_DONE || s == ITEM_FAILED || s == ITEM_STOPPED;
}

// Whether the run of `item` wrote its target: it was not there before, or
// it is no longer the file it was.
bool RunWroteTarget(const MediaItemData& item)
{
    return !item.target.empty() && FileStamp::Of(item.target) != item.targetBefore;
}

// Every engine of `items` still running is asked to stop, so all of them
// finish their targets within one grace.
void RequestStops(const CConvertQueue::Items& items)
{
    for (MediaItemData* item : items) {
        if (item->IsStarting())
            item->thumbnail->RequestStop();
        else if (IsActive(item->state) && DriverRuns(*item))
            item->GetDriver()->RequestStop();
    }
}

// Whether a converting item writes `path`: its target or a file beside it.
bool Writes(const MediaItemData& item, const wxString& path)
{
    if (item.target == path)
        return true;
    if (!item.GetProfile())
        return false;
    const std::vector<wxString> companions = CConvertStarter::CompanionsOf(*item.GetProfile(), item.target);
    return std::find(companions.begin(), companions.end(), path) != companions.end();
}

} // namespace

CConvertQueue::CConvertQueue(int limit) : m_limit(limit), m_configuredLimit(limit) {}

void CConvertQueue::Shutdown(const Items& items)
{
    for (MediaItemData* item : items) {
        if (item->IsStarting())
            item->thumbnail->ForgetEnd();
        if (QVORedir* driver = item->GetDriver()) {
            driver->SetOnEnded({});
            driver->SetLogWnd(nullptr);
            driver->SetStatusWnd(nullptr);
        }
    }
    m_onEngineEnded = nullptr;
    m_onIdle = nullptr;
    m_onStart = nullptr;
    StopAll(items);
}

bool CConvertQueue::HasWorkInHand(const Items& items)
{
    return IsEncoding(items, true) || IsEncoding(items, false);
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

bool CConvertQueue::IsTaken(const MediaItemData& item, const wxString& path) const
{
    for (const MediaItemData* other : m_lastItems) {
        if (other == &item)
            continue;
        if (IsActive(other->state) && Writes(*other, path))
            return true;
        // A listed file is never written over: it may be converting, still
        // to run, or the user's original next to its copies.
        if (IsSameFile(other->source, path))
            return true;
    }
    return false;
}

bool CConvertQueue::StartItem(MediaItemData* item)
{
    // A source still being read has no streams or duration to convert by
    // yet: it starts once its probe is in.
    if (!item || m_running >= m_limit || !item->GetProfile() || item->IsReading())
        return false;
    ++m_running;
    auto taken = [this, item](const wxString& path) { return IsTaken(*item, path); };
    // The end of a thumbnail run is news as an engine's end is: the
    // conversion it held back can start.
    m_starter.Start(*item, taken, BeforeStart(), m_onEngineEnded);
    return true;
}

std::function<void(MediaItemData&)> CConvertQueue::BeforeStart()
{
    return [this](MediaItemData& started) {
        if (m_onEngineEnded)
            started.GetDriver()->SetOnEnded(m_onEngineEnded);
        if (m_onStart)
            m_onStart(started);
    };
}

bool CConvertQueue::Tick(const Items& items)
{
    m_lastItems = items;
    // Ends first, so a slot freed by an engine serves a queued item at once.
    for (MediaItemData* item : items) {
        switch (item->state) {
        case ITEM_RESUMING:
            // A pause can meet the engine's own end: the stop signal still
            // reaches an engine that has just ended. Its result then stands;
            // there is nothing left to continue.
            if (!DriverRuns(*item))
                Finish(*item);
            else if (item->GetDriver()->ResumeChildProcess())
                item->state = ITEM_CONVERTING;
            break;
        case ITEM_CONVERTING:
        case ITEM_PAUSED:
            // A start whose thumbnail is being made goes on once it is over.
            // Otherwise only the engine's own end decides: a source deleted
            // meanwhile is still open in the engine, which finishes or fails
            // on its own.
            if (item->IsStarting())
                m_starter.Continue(*item, BeforeStart());
            else if (!DriverRuns(*item))
                Finish(*item);
            break;
        case ITEM_QUEUED:
            // A source being read waits for its probe, which finds it gone.
            if (!item->IsReading() && !wxFileExists(item->source)) {
                // Gone since it was added: nothing can bring it back, so the
                // item fails and the queue goes on.
                item->SetDriver(nullptr);
                item->state = ITEM_FAILED;
                item->problem = wxString::Format(wxT("The source file is gone (deleted or moved): %s"), item->source);
            }
            break;
        default:
            break;
        }
    }
    for (MediaItemData* item : items) {
        if (m_running >= m_limit)
            break;
        if (item->state == ITEM_QUEUED)
            StartItem(item);
    }
    const bool busy = IsEncoding(items, true);
    if (!busy) {
        for (MediaItemData* item : items)
            item->inSession = false;
    }
    return busy;
}

void CConvertQueue::QueueAll(const Items& items, bool reencodeDone)
{
    for (MediaItemData* item : items) {
        switch (item->state) {
        case ITEM_DONE:
            if (reencodeDone) {
                item->state = ITEM_QUEUED;
                item->inSession = true;
            }
            break;
        case ITEM_CONVERTING:
        case ITEM_UNUSABLE:
            break;
        case ITEM_PAUSED:
            item->state = ITEM_RESUMING;
            item->inSession = true;
            break;
        default:
            item->state = ITEM_QUEUED;
            item->inSession = true;
            break;
        }
    }
}

bool CConvertQueue::PauseItem(MediaItemData& item)
{
    if (item.IsStarting()) {
        // Its engine has not started: it leaves the run as a queued item does.
        EndStart(item, ITEM_IDLE);
        item.inSession = false;
    } else if (item.state == ITEM_CONVERTING && DriverRuns(item)) {
        if (!item.GetDriver()->SuspendChildProcess())
            return false;
        item.state = ITEM_PAUSED;
    } else if (item.state == ITEM_QUEUED) {
        item.state = ITEM_IDLE;
        item.inSession = false;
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

void CConvertQueue::DropBrokenTarget(MediaItemData& item)
{
    if (!RunWroteTarget(item) || !wxFileExists(item.target) || OpensAsMedia(item.target))
        return;
    if (FileStamp::Of(item.target).regular)
        wxRemoveFile(item.target);
}

void CConvertQueue::DropLoneCompanions(MediaItemData& item)
{
    // A thumbnail goes with its movie: while the run's own target is there,
    // so are the files beside it.
    if (RunWroteTarget(item) && wxFileExists(item.target))
        return;
    for (const MediaItemData::Companion& companion : item.companions) {
        const FileStamp now = FileStamp::Of(companion.path);
        if (now.regular && now != companion.before)
            wxRemoveFile(companion.path);
    }
    item.companions.clear();
}

void CConvertQueue::StopItem(MediaItemData& item)
{
    const MediaItemState s = item.state;
    if (item.IsStarting()) {
        EndStart(item, ITEM_STOPPED);
    } else if (IsActive(s)) {
        QVORedir* driver = item.GetDriver();
        if (!driver) {
            item.state = ITEM_STOPPED;
        } else if (driver->IsChildRunning()) {
            // The stop's code makes the end step mark the item stopped and
            // keep its target, which the engine has finished if it could.
            driver->SetOnEnded({});
            driver->TerminateChildProcess();
            Finish(item);
            item.state = ITEM_STOPPED;
        } else {
            // The engine ended before the tick saw it: its own result counts.
            // That end may be the answer to the stop request just sent.
            Finish(item);
        }
        if (item.state == ITEM_STOPPED)
            DropBrokenTarget(item);
        if (item.state != ITEM_DONE)
            DropLoneCompanions(item);
    } else if (s == ITEM_QUEUED) {
        item.state = ITEM_IDLE;
        item.inSession = false;
    }
}

void CConvertQueue::StopAll(const Items& items)
{
    m_lastItems = items;
    RequestStops(items);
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
        // Only what this run wrote goes: a target the engine refused to touch
        // is still the user's own file.
        if (RunWroteTarget(item) && item.target != item.source && FileStamp::Of(item.target).regular)
            wxRemoveFile(item.target);
    }
    if (item.state != ITEM_DONE)
        DropLoneCompanions(item);
    GiveBackSlot();
}

void CConvertQueue::EndStart(MediaItemData& item, MediaItemState state)
{
    // Released first: once its run has ended, the picture it may have
    // written is final, and it goes, as no movie follows it.
    item.thumbnail.reset();
    DropLoneCompanions(item);
    item.state = state;
    GiveBackSlot();
}

void CConvertQueue::GiveBackSlot()
{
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

double CConvertQueue::ItemSeconds(const MediaItemData& item)
{
    const _QVOFileInfo& p = item.fileInfo;
    const double whole = p.hours * 3600 + p.minutes * 60 + p.seconds + p.microseconds / 1000000.0;
    CProfile* profile = item.GetProfile();
    if (!profile)
        return whole;
    const double start = EffectiveStart(profile->GetStartTime() / 1000000.0 + item.startOffset, item.duration);
    const double rest = std::max(whole - std::max(start, 0.0), 0.0);
    const double length = profile->GetDuration() / 1000000.0;
    return length > 0.0001 ? std::min(length, rest > 0 ? rest : length) : rest;
}

double CConvertQueue::SessionEncodingTime(const Items& items)
{
    double sum = 0;
    for (const MediaItemData* item : items) {
        if (!item->inSession || !item->GetProfile() || item->state == ITEM_QUEUED)
            continue;
        const double whole = ItemSeconds(*item);
        if (HasEnded(item->state))
            sum += whole;
        else if (item->GetDriver())
            sum += std::min(item->GetDriver()->GetEncodedSeconds(), whole);
    }
    return sum;
}

double CConvertQueue::SessionLeftTime(const Items& items)
{
    double sum = 0;
    for (const MediaItemData* item : items) {
        if (item->inSession && item->GetProfile())
            sum += ItemSeconds(*item);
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
