// Probes the queue's sources on a small pool of worker threads and hands the
// results back in the order the sources were given, so adding many files
// never holds up the window while each one is opened and read.
//
// A probe whose result is no longer wanted is told to stop (its ProbeStop
// is set), so that a file whose reads stall holds neither a worker nor the
// owner: withdrawing a probe and destroying the pool return at once.
//
// Threads: Submit, TakeReady, Pending, a Ticket's release and the destructor
// are called on one owner thread (the GUI thread); the workers run the probe
// function on their own threads. The news (`onReady`) is told through
// State::Tell, from a worker or from a Ticket's release, outside the lock,
// when the oldest result not yet taken is ready. Workers and tickets share
// the State, which may outlive the pool; the owner's callback does not: the
// destructor sets `stop`, after which no news starts, waits for news already
// under way (`telling`), and takes the callback away. State::lock guards
// every member of State and every Job field but `path` (fixed before the job
// is shared) and `stop` (atomic: set by the owner, read by the probe).
// The owner's items are touched on the owner's thread only: a Job holds its
// item as a key the workers never use.
#pragma once

#include "frame/ProbeOutcome.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class MediaItemData;

namespace mvx {

class CProbePool {
    struct State;

public:
    // Runs on a worker; gives up soon after `stop` is set. It may outlive the
    // pool (see the destructor), so it holds what it uses.
    using ProbeFunction = std::function<ProbeOutcome(const wxString& path, const ProbeStop& stop)>;

    // One probe asked for: releasing it (the item goes, its row is removed)
    // withdraws the probe, whether it is waiting, running or done and not yet
    // taken. Outliving the pool is harmless.
    class Ticket {
    public:
        Ticket() = default;
        ~Ticket() { Release(); }
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // Whether a probe is asked for and its result not yet taken.
        bool Active() const { return m_id != 0; }
        void Release();

    private:
        friend class CProbePool;
        Ticket(std::weak_ptr<State> state, uint64_t id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        uint64_t m_id = 0;
    };

    struct Result {
        MediaItemData* item;
        ProbeOutcome outcome;
    };

    // `onReady` is called on a worker thread (or the owner's, when a release
    // lets a finished result through) and must only post the news to the
    // owner's thread: the destructor waits for a call under way.
    explicit CProbePool(std::function<void()> onReady, ProbeFunction probe = ProbeSource,
                        int workers = DefaultWorkers());
    // Stops the probes that are running and waits for them to end; waiting
    // ones are dropped. A probe that does not end within kStopWaitMs of its
    // stop (a read the system does not let go of) is left to end on its own
    // worker, which then touches nothing of the owner's. No news is told
    // once this has returned, whatever the tickets and workers do after.
    ~CProbePool();
    CProbePool(const CProbePool&) = delete;
    CProbePool& operator=(const CProbePool&) = delete;

    // Asks for `path` to be probed for `item`. The item's ticket must live
    // as long as the item: the result is handed out only while it does.
    Ticket Submit(MediaItemData* item, const wxString& path);
    // Up to `max` results, oldest first, stopping at the first probe still
    // running: results come out in the order they were asked for. `more`
    // tells whether further results are ready already (no `onReady` comes for
    // those).
    std::vector<Result> TakeReady(size_t max, bool& more);
    // Probes asked for whose results have not been taken.
    size_t Pending() const;

    // Half the cores, at least 2 and at most 4: probing reads files as much
    // as it computes, and the GUI thread and engines need cores too.
    static int DefaultWorkers();

    static constexpr int kStopWaitMs = 1000;

private:
    struct Job {
        uint64_t id = 0;
        MediaItemData* item = nullptr;
        wxString path;
        bool done = false;
        bool withdrawn = false;
        ProbeOutcome outcome;
        ProbeStop stop{false};
    };
    using JobList = std::list<std::shared_ptr<Job>>;

    struct State {
        std::mutex lock;
        std::condition_variable wake;  // a job waits, or the pool stops
        std::condition_variable settled;  // a worker ended, or news was told
        JobList order;                 // jobs whose results are not taken, oldest first
        std::unordered_map<uint64_t, JobList::iterator> byId;
        std::list<std::shared_ptr<Job>> waiting;  // not yet started, oldest first
        uint64_t nextId = 1;
        bool notified = false;  // onReady was called and nothing taken since
        bool stop = false;  // the pool is going: no news starts
        int alive = 0;    // workers not yet ended
        int telling = 0;  // calls of onReady under way
        std::function<void()> onReady;  // taken away by the pool's destructor
        ProbeFunction probe;

        // Withdraws a job; true when that leaves a ready result at the front
        // that nobody has been told of.
        bool Withdraw(uint64_t id);
        // Whether the oldest job is done and nobody was told; marks it told.
        bool ShouldNotify();
        // Calls onReady unless the pool is going. Takes the lock.
        void Tell();
    };

    static void Work(const std::shared_ptr<State>& state);
    static void RunJobs(State& state);

    std::shared_ptr<State> m_state;
    int m_workerCount;
    std::vector<std::thread> m_workers;  // started with the first job
};

} // namespace mvx
