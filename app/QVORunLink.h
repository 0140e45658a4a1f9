// The tie between one engine run and the driver that started it. The run's
// process object and, in manual termination mode, its waiting thread share
// it; whoever learns of the end first hands it to the driver through the
// link. The driver detaches the link when it is killed or destroyed, so a
// late end report never touches it.
//
// Threads: ReportEnd runs on the GUI thread (the library's end report) or on
// a waiting thread holding g_mutex; the driver detaches on the GUI thread,
// under g_mutex when it is destroyed, so an attached owner stays alive while
// a report uses it.
#pragma once

#include <atomic>

class QVORedirect;

class QVORunLink {
public:
    explicit QVORunLink(QVORedirect* owner) : m_owner(owner) {}

    QVORedirect* GetOwner() const { return m_owner.load(); }
    void Detach() { m_owner.store(nullptr); }

    // Hands the run's end (exit code, or -1 for death by a signal) to the
    // driver when it is still attached.
    void ReportEnd(int status);

private:
    std::atomic<QVORedirect*> m_owner;
};
