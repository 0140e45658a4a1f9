// The GUI library's child-process object of one engine run: created without
// an event handler, with the engine's standard streams redirected into pipes.
// The library calls OnTerminate on the GUI thread once it has collected the
// child; the object then reports the end to its driver (when no one has yet)
// and deletes itself.
//
// A child that ends at once can be collected while the library is still
// starting it, before the driver has its pipes. Until FinishStart the end is
// therefore only noted, and the object stays alive for the driver, which
// reports that end itself and then deletes the object.
//
// Threads: GUI thread only.
#pragma once

#include <wx/process.h>

#include <memory>

class QVORunLink;

class QVORedirectProcess : public wxProcess {
public:
    explicit QVORedirectProcess(std::shared_ptr<QVORunLink> link);

    // GUI thread. `status` is the exit code, or negative when the child died
    // from a signal; the driver always sees -1 for the latter.
    void OnTerminate(int pid, int status) override;

    // The start is over; true when the child already ended during it (its
    // end status is then in `status`, and the object is the caller's).
    bool FinishStart(int& status);

private:
    std::shared_ptr<QVORunLink> m_link;
    bool m_starting = true;
    bool m_endedWhileStarting = false;
    int m_endStatus = 0;
};
