// The waiting thread of manual termination mode: a joinable thread that
// blocks until the engine process has ended and then, holding g_mutex,
// reports the end through a callback. The driver waits for it (Wait) before
// it goes; the wait is short, since the driver ends its engine first.
//
// It only observes the end (the child is not collected here): the GUI library
// stays the one that collects the child, so the process id cannot be reused
// while the driver may still signal it. When the library has collected the
// child first, the wait fails and the library's own end report, which carries
// the true exit code, is left to stand.
#pragma once

#include <wx/thread.h>

#include <memory>

class QVORunLink;

class QVOTerminateThread : public wxThread {
public:
    using Callback = int (*)(std::shared_ptr<QVORunLink> link, int pid, int status);

    QVOTerminateThread(Callback callback, std::shared_ptr<QVORunLink> link, int pid)
        : wxThread(wxTHREAD_JOINABLE), m_callback(callback), m_link(std::move(link)), m_pid(pid) {}

protected:
    ExitCode Entry() override;

private:
    Callback m_callback;
    std::shared_ptr<QVORunLink> m_link;
    int m_pid;
    int m_status = 0;
};
