// The GUI library's child-process object of one engine run: created without
// an event handler, with the engine's standard streams redirected into pipes.
// The library calls OnTerminate on the GUI thread once it has collected the
// child; the object then reports the end to its driver (when no one has yet)
// and deletes itself.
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

private:
    std::shared_ptr<QVORunLink> m_link;
};
