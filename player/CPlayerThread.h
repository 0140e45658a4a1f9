// The player thread of a preview: a joinable thread that runs the body it
// is given (the window's player loop) and ends with it. Its owner stops the
// player and joins the thread before a new preview starts and before the
// owner itself goes.
//
// Threads: created, run and joined on the GUI thread; the body runs on the
// new thread.
#pragma once

#include <wx/thread.h>

#include <functional>

class CPlayerThread : public wxThread {
public:
    explicit CPlayerThread(std::function<void()> body)
        : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body))
    {
    }

protected:
    ExitCode Entry() override
    {
        m_body();
        return nullptr;
    }

private:
    std::function<void()> m_body;
};
