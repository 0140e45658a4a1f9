// The reader thread of one engine run: a joinable thread that runs the
// driver's reader loop through a callback and then ends. The driver that
// starts it waits for it (Wait) before the driver goes, so no reader thread
// is ever left running when the application exits.
#pragma once

#include <wx/thread.h>

class QVORedirect;

class QVOStdThread : public wxThread {
public:
    using Callback = int (*)(QVORedirect*);

    QVOStdThread(Callback callback, QVORedirect* driver)
        : wxThread(wxTHREAD_JOINABLE), m_callback(callback), m_driver(driver) {}

protected:
    ExitCode Entry() override;

private:
    Callback m_callback;
    QVORedirect* m_driver;
};
