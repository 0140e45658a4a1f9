// The reader thread of one engine run: a detached thread that runs the
// driver's reader loop through a callback and then ends (and deletes itself).
#pragma once

#include <wx/thread.h>

class QVORedirect;

class QVOStdThread : public wxThread {
public:
    using Callback = int (*)(QVORedirect*);

    QVOStdThread(Callback callback, QVORedirect* driver)
        : wxThread(wxTHREAD_DETACHED), m_callback(callback), m_driver(driver) {}

protected:
    ExitCode Entry() override;

private:
    Callback m_callback;
    QVORedirect* m_driver;
};
