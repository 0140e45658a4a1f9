// A one-shot detached thread that wakes every waiter of a condition: it locks
// the condition's mutex, broadcasts and unlocks.
#pragma once

#include <wx/thread.h>

class SignalThread : public wxThread {
public:
    SignalThread(wxMutex& mutex, wxCondition& condition)
        : wxThread(wxTHREAD_DETACHED), m_mutex(mutex), m_condition(condition) {}

protected:
    ExitCode Entry() override;

private:
    wxMutex& m_mutex;
    wxCondition& m_condition;
};
