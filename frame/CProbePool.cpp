#include "frame/CProbePool.h"

#include <algorithm>
#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mvx {

namespace {
const int kWorkerNice = 5;
} // namespace

CProbePool::Ticket::Ticket(Ticket&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(other.m_id)
{
    other.m_id = 0;
}

CProbePool::Ticket& CProbePool::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        Release();
        m_state = std::move(other.m_state);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void CProbePool::Ticket::Release()
{
    const uint64_t id = m_id;
    m_id = 0;
    std::shared_ptr<State> state = m_state.lock();
    m_state.reset();
    if (!id || !state)
        return;
    bool notify = false;
    {
        std::lock_guard<std::mutex> lock(state->lock);
        notify = state->Withdraw(id);
    }
    // The withdrawn job held back results done after it.
    if (notify)
        state->Tell();
}

bool CProbePool::State::Withdraw(uint64_t id)
{
    const auto found = byId.find(id);
    if (found == byId.end())
        return false;  // taken already
    Job& job = **found->second;
    job.withdrawn = true;
    job.stop = true;
    order.erase(found->second);
    byId.erase(found);
    return ShouldNotify();
}

bool CProbePool::State::ShouldNotify()
{
    if (notified || order.empty() || !order.front()->done)
        return false;
    notified = true;
    return true;
}

void CProbePool::State::Tell()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stop || !onReady)
            return;
        ++telling;
    }
    // Outside the lock: the owner may take results while it is told.
    onReady();
    std::lock_guard<std::mutex> guard(lock);
    --telling;
    settled.notify_all();
}

CProbePool::CProbePool(std::function<void()> onReady, ProbeFunction probe, int workers)
    : m_state(std::make_shared<State>()), m_workerCount(std::max(workers, 1))
{
    m_state->onReady = std::move(onReady);
    m_state->probe = std::move(probe);
}

CProbePool::~CProbePool()
{
    State& s = *m_state;
    std::unique_lock<std::mutex> lock(s.lock);
    s.stop = true;
    s.waiting.clear();
    for (const std::shared_ptr<Job>& job : s.order)
        job->stop = true;
    s.wake.notify_all();
    s.settled.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return s.alive == 0; });
    // Past that, the workers still busy are left to it; no news starts once
    // `stop` is set, and news under way is waited for, as it uses the owner.
    // The callback goes with the pool: the workers left and the tickets may
    // hold the state longer, and find nobody to tell.
    s.settled.wait(lock, [&] { return s.telling == 0; });
    const bool stuck = s.alive > 0;
    const std::function<void()> onReady = std::move(s.onReady);
    s.onReady = nullptr;
    lock.unlock();
    for (std::thread& worker : m_workers) {
        // A stuck worker holds the state it uses, and on leaving its probe
        // sees the stop and ends without a word.
        if (stuck)
            worker.detach();
        else
            worker.join();
    }
}

int CProbePool::DefaultWorkers()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 2, 4);
}

CProbePool::Ticket CProbePool::Submit(MediaItemData* item, const wxString& path)
{
    auto job = std::make_shared<Job>();
    job->item = item;
    job->path = path;
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        id = job->id = m_state->nextId++;
        m_state->order.push_back(job);
        m_state->byId.emplace(id, std::prev(m_state->order.end()));
        m_state->waiting.push_back(std::move(job));
    }
    m_state->wake.notify_one();
    if (m_workers.empty()) {
        for (int i = 0; i < m_workerCount; ++i) {
            {
                std::lock_guard<std::mutex> lock(m_state->lock);
                ++m_state->alive;
            }
            m_workers.emplace_back(Work, m_state);
        }
    }
    return Ticket(m_state, id);
}

void CProbePool::Work(const std::shared_ptr<State>& state)
{
    // Reading in the background yields to the window: on a busy machine the
    // GUI thread gets the core first. (On Linux a thread has a nice value of
    // its own; a failure leaves the default.)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNice);
    RunJobs(*state);
    std::lock_guard<std::mutex> lock(state->lock);
    --state->alive;
    state->settled.notify_all();
}

void CProbePool::RunJobs(State& state)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(state.lock);
            state.wake.wait(lock, [&] { return state.stop || !state.waiting.empty(); });
            if (state.stop)
                return;
            job = std::move(state.waiting.front());
            state.waiting.pop_front();
            if (job->withdrawn)
                continue;
        }
        ProbeOutcome outcome = state.probe(job->path, job->stop);
        bool notify = false;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            if (state.stop)
                return;
            if (job->withdrawn)
                continue;
            job->outcome = std::move(outcome);
            job->done = true;
            notify = state.ShouldNotify();
        }
        if (notify)
            state.Tell();
    }
}

std::vector<CProbePool::Result> CProbePool::TakeReady(size_t max, bool& more)
{
    std::vector<Result> results;
    std::lock_guard<std::mutex> lock(m_state->lock);
    State& s = *m_state;
    while (results.size() < max && !s.order.empty() && s.order.front()->done) {
        Job& job = *s.order.front();
        results.push_back({job.item, std::move(job.outcome)});
        s.byId.erase(job.id);
        s.order.pop_front();
    }
    more = !s.order.empty() && s.order.front()->done;
    // Ready results left behind are the caller's to fetch; for the rest the
    // workers tell again.
    s.notified = more;
    return results;
}

size_t CProbePool::Pending() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->byId.size();
}

} // namespace mvx
