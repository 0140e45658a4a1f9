// The conversion queue's state machine, apart from its windows: which items
// start, pause, resume, stop and end, how many engines run at once, and the
// sums behind the overall progress. The queue panel feeds it the items of its
// rows in list order and shows what it decides.
//
// Each item owns the engine driver of its last start, so a finished run's
// log can be shown again as long as its row exists.
//
// Threads: GUI thread only. The drivers' reader threads touch only the
// drivers; the running flag, exit code and encoded seconds are read here
// without a lock (the driver orders its writes).
#pragma once

#include "frame/CConvertStarter.h"
#include "frame/MediaItemState.h"

#include <functional>
#include <memory>
#include <vector>

class MediaItemData;
class QVORedir;

namespace mvx {

class CConvertQueue {
public:
    using Items = std::vector<MediaItemData*>;

    // `limit` is the configured process limit ("ProgressNum").
    explicit CConvertQueue(int limit);
    CConvertQueue(const CConvertQueue&) = delete;
    CConvertQueue& operator=(const CConvertQueue&) = delete;

    CConvertStarter& Starter() { return m_starter; }

    // Before the queue's rows go away (the application closes): every
    // driver is detached from the windows and every engine still running or
    // paused is stopped as Stop does, so nothing outlives the queue.
    void Shutdown(const Items& items);

    // Some item converting, resuming, queued or paused: work that closing
    // the application would cut short.
    static bool HasWorkInHand(const Items& items);

    // Some item converting or resuming; with `withQueued` also queued ones,
    // else also paused ones.
    static bool IsEncoding(const Items& items, bool withQueued);
    // Whether Encode must ask about converting done items again: nothing
    // converts, resumes or pauses, and some item is done.
    static bool NeedsReencodeQuestion(const Items& items);

    // One tick: end items whose engine has ended, continue items whose
    // resumption was asked, start the engines that waited for their
    // thumbnail once it is over, fail queued items whose source has gone,
    // then start queued items while slots are free. Queued items still being read
    // wait (and keep the queue busy) until their probe is in. Returns whether the queue is
    // still busy; once it is not, the run is over (no item is in it).
    bool Tick(const Items& items);
    // Starts one item when a slot is free and its source has been read;
    // false otherwise.
    bool StartItem(MediaItemData* item);
    // Encode while idle: done items only with `reencodeDone`; paused ones are
    // marked for resumption, the others queued. Every item so moved joins
    // the current run.
    void QueueAll(const Items& items, bool reencodeDone);
    // Encode while busy: pauses converting items and unqueues queued ones
    // (and those whose engine still waits for its thumbnail, whose
    // thumbnail run ends). Returns how many engines could not be paused.
    int PauseAll(const Items& items);
    // Stop: every running engine (thumbnail runs too) is asked to stop and
    // given a short grace to finish its target, together, then ended; the
    // items are marked stopped. A partial target stays when it plays; one that cannot be
    // read back (the engine had to be killed) is removed, and so is the
    // thumbnail of a target that is not there. Queued items go back to idle.
    void StopAll(const Items& items);
    // The end step of an item whose engine has ended (or is being stopped):
    // its state from the exit code; a failed run's target is deleted when
    // that run wrote it, and the thumbnail it wrote beside goes with it.
    void Finish(MediaItemData& item);

    // Pause or stop a single item, as the whole-queue commands do.
    bool PauseItem(MediaItemData& item);
    void StopItem(MediaItemData& item);

    // Sums of the overall progress over the items of the current run: the
    // seconds converted (an ended item counts whole) and the seconds to
    // convert.
    static double SessionEncodingTime(const Items& items);
    static double SessionLeftTime(const Items& items);
    // The seconds one item's conversion covers: its trim, else its length.
    static double ItemSeconds(const MediaItemData& item);
    // The item's percent while converting or resuming (-1: leave as shown).
    static int ItemPercent(const MediaItemData& item);

    // Process limits.
    int GetLimit() const { return m_limit; }
    int GetConfiguredLimit() const { return m_configuredLimit; }
    int GetRunning() const { return m_running; }
    void SetMaxProgressNum(int n);
    // The list was cleared: no engine is counted any more.
    void ResetRunning() { m_running = 0; }

    // Called after an end step leaves no engine running and nothing busy.
    void SetOnIdle(std::function<void()> onIdle) { m_onIdle = std::move(onIdle); }
    // Called with each item just before its engine starts (GUI thread).
    void SetOnStart(std::function<void(MediaItemData&)> onStart) { m_onStart = std::move(onStart); }
    // Called when an engine ends by itself, on the thread that reports the
    // end: it must only post the news to the GUI thread.
    void SetOnEngineEnded(std::function<void()> onEnded) { m_onEngineEnded = std::move(onEnded); }

private:
    // What every engine start sees just before the engine starts.
    std::function<void(MediaItemData&)> BeforeStart();
    // An engine slot is free again; once none is taken, the idle news and
    // a lowered limit follow.
    void GiveBackSlot();
    // A start whose engine has not started yet ends: its thumbnail run
    // ends, the item takes `state` and its slot is free.
    void EndStart(MediaItemData& item, MediaItemState state);
    // Whether no target may take `path`: another conversion writes it, or
    // it is the source of a listed item.
    bool IsTaken(const MediaItemData& item, const wxString& path) const;
    // After a stop: a target this run wrote that does not read back as media
    // is removed.
    static void DropBrokenTarget(MediaItemData& item);
    // Once a run has ended without leaving a target of its own (stopped,
    // paused before its engine started, failed, refused): the files it wrote
    // beside that target are removed, those that were there before it kept.
    static void DropLoneCompanions(MediaItemData& item);

    CConvertStarter m_starter;
    int m_limit;
    int m_configuredLimit;
    int m_running = 0;
    Items m_lastItems;  // the items of the last call, for the idle check
    std::function<void()> m_onIdle;
    std::function<void(MediaItemData&)> m_onStart;
    std::function<void()> m_onEngineEnded;
};

} // namespace mvx
