// The waiting thread of an engine run: a joinable thread that blocks until
// the engine process has ended and reports the end. In manual termination
// mode it reports itself, holding g_mutex, through a callback; otherwise it
// hands the report to the GUI thread, which gets it from its event loop.
// The driver waits for it (Wait) before it goes; the wait is short, since
// the driver ends its engine first.
//
// The child is collected only after its end has been reported, so its
// process id cannot be reused while the driver may still signal it.
//
// Threads: Entry runs on the waiting thread; the report handed on runs on
// the GUI thread. No member is shared after the start.
#pragma once

#include <wx/thread.h>

#include <memory>

class QVORunLink;

class QVOTerminateThread : public wxThread {
public:
    using Callback = int (*)(std::shared_ptr<QVORunLink> link, int pid, int status);

    // `onGuiThread`: the end is reported from the GUI thread's event loop.
    QVOTerminateThread(Callback callback, std::shared_ptr<QVORunLink> link, int pid, bool onGuiThread)
        : wxThread(wxTHREAD_JOINABLE), m_callback(callback), m_link(std::move(link)), m_pid(pid),
          m_onGuiThread(onGuiThread) {}

protected:
    ExitCode Entry() override;

private:
    Callback m_callback;
    std::shared_ptr<QVORunLink> m_link;
    int m_pid;
    bool m_onGuiThread;
};
