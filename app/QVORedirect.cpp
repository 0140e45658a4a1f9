#include "app/QVORedirect.h"

#include "app/EngineMutex.h"
#include "app/PropertyList.h"
#include "app/QVOPipeReader.h"
#include "app/QVORunLink.h"
#include "app/QVOStdThread.h"
#include "app/QVOTerminateThread.h"
#include "app/wxQVOExecute.h"

#include <wx/utils.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const wxString kEngineFailedText = wxT("kovex failed");
const wxString kEngineSuccessText = wxT("kovex success");
constexpr int kKilledExitCode = 0xffff;
std::atomic<int> g_stopGraceMs{3000};
// How long a killed engine may take to be gone (it cannot refuse; this only
// bounds a wait on a process stuck in the kernel).
constexpr std::chrono::seconds kKilledEndWait{10};

wxString& SystemVersionPath()
{
    static wxString path = wxT("/System/Library/CoreServices/SystemVersion.plist");
    return path;
}

// Whether the child `pid` has ended (or is collected already), waiting for
// it until `deadline`. The child is only observed, never collected: its
// waiting thread collects it once the end has been reported.
bool WaitForChildEnd(long pid, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        siginfo_t info{};
        const int rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == -1 && errno == ECHILD)
            return true;
        if (rc == 0 && info.si_pid == static_cast<pid_t>(pid))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

QVORedirect::QVORedirect() = default;

QVORedirect::~QVORedirect()
{
    TerminateChildProcess();
    {
        // A waiting thread reports under g_mutex; once we hold it, no report
        // is under way, and after the detach none will reach this driver.
        wxMutexLocker global(g_mutex);
        wxMutexLocker lock(m_mutex);
        if (m_link)
            m_link->Detach();
    }
    JoinThreads();
}

void QVORedirect::JoinThreads()
{
    // The engine has ended, so the waiting thread's wait returns; the reader
    // has left its loop (the end handshake waited for it).
    if (m_waiter) {
        m_waiter->Wait();
        m_waiter.reset();
    }
    if (m_readerThread) {
        m_readerThread->Wait();
        m_readerThread.reset();
    }
}

void QVORedirect::SetStopGrace(int ms)
{
    g_stopGraceMs.store(ms);
}

int QVORedirect::GetStopGrace()
{
    return g_stopGraceMs.load();
}

void QVORedirect::SetOnEnded(std::function<void()> onEnded)
{
    wxMutexLocker lock(m_mutex);
    m_onEnded = std::move(onEnded);
}

int QVORedirect::StartChildProcess(const wxString& command, const wxString& arch)
{
    if (m_running.load())
        return 0;
    JoinThreads();
    m_stopRequested.store(false);
    m_manual = (arch == wxT("i386") || shouldManuallyTerminate()) ? 1 : 0;
    m_exitCode.store(0);
    m_link = std::make_shared<QVORunLink>(this);
    m_running.store(1);
    m_run.store(1);

    int outFd = -1, errFd = -1;
    m_pid = QVOSpawn(command, outFd, errFd);
    if (m_pid == 0) {
        // Nothing runs, so nothing would ever report an end: the run ends
        // here, failed, instead of showing as running for ever.
        m_link->Detach();
        OnChildStarted(command);
        m_run.store(0);
        OnChildTerminate(-1);
        m_running.store(0);
        wxMutexLocker lock(m_mutex);
        if (m_onEnded)
            m_onEnded();
        return 0;
    }

    m_reader = std::make_unique<QVOPipeReader>(outFd, errFd);
    close(outFd);
    close(errFd);
    // Before the reader starts, so no early line is wiped by the reset.
    OnChildStarted(command);
    StartReader();
    auto waiter = std::make_unique<QVOTerminateThread>(staticTerminateThread, m_link, static_cast<int>(m_pid),
                                                       m_manual == 0);
    if (waiter->Run() == wxTHREAD_NO_ERROR) {
        m_waiter = std::move(waiter);
    } else {
        // Nobody would learn of the end: the engine is ended now, and the
        // run with it, as a failure.
        kill(static_cast<pid_t>(m_pid), SIGKILL);
        waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        OnProcessEnded(*m_link, -1);
    }
    return 1;
}

bool QVORedirect::StartReader()
{
    {
        wxMutexLocker lock(m_mutex);
        m_readerDone = false;
    }
    m_drain.store(false);
    auto reader = std::make_unique<QVOStdThread>(staticStdOutThread, this);
    if (reader->Run() == wxTHREAD_NO_ERROR) {
        m_readerThread = std::move(reader);
        return true;
    }
    wxMutexLocker lock(m_mutex);
    m_readerDone = true;
    return false;
}

void QVORedirect::OnProcessEnded(QVORunLink& link, int status)
{
    wxMutexLocker lock(m_mutex);
    if (link.GetOwner() != this)
        return;  // killed meanwhile: the kill's exit code stands
    link.Detach();
    m_drain.store(true);  // the engine has ended: its last lines are in the pipes
    m_run.store(0);
    OnChildTerminate(m_stopRequested.load() ? kKilledExitCode : status);
    StopReader();
    m_running.store(0);
    if (m_onEnded)
        m_onEnded();
}

void QVORedirect::TerminateChildProcess()
{
    if (!m_running.load())
        return;
    wxMutexLocker lock(m_mutex);
    if (!m_running.load())
        return;  // the run ended by itself while we waited: keep its code
    if (m_link)
        m_link->Detach();
    if (m_pid > 0) {
        if (!m_stopRequested.load())
            RequestStop();
        // The end report is held off by our lock, so the engine's end is
        // watched here; its last lines are read once it has gone.
        if (!WaitForChildEnd(m_pid, m_stopDeadline)) {
            kill(static_cast<pid_t>(m_pid), SIGKILL);
            // The kill takes effect when the engine is next scheduled; until
            // then it may still write. Whoever looks at the target after
            // this call must see its last state.
            WaitForChildEnd(m_pid, std::chrono::steady_clock::now() + kKilledEndWait);
        }
        m_drain.store(true);
    }
    m_run.store(0);
    m_exitCode.store(kKilledExitCode);
    StopReader();
    m_running.store(0);
}

void QVORedirect::RequestStop()
{
    if (!m_running.load() || m_pid <= 0 || m_stopRequested.load())
        return;
    m_stopRequested.store(true);
    m_stopDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetStopGrace());
    kill(static_cast<pid_t>(m_pid), SIGTERM);
    kill(static_cast<pid_t>(m_pid), SIGCONT);
}

void QVORedirect::StopReader()
{
    if (m_reader)
        m_reader->Wake();
    while (!m_readerDone)
        m_condition.Wait();
}

void QVORedirect::FinishReading()
{
    wxMutexLocker lock(m_mutex);
    m_readerDone = true;
    m_condition.Broadcast();
}

bool QVORedirect::SuspendChildProcess()
{
    // An ended run's process id may already belong to someone else.
    return m_running.load() && m_pid > 0 && PauseResumeThreadList(static_cast<int>(m_pid), false);
}

bool QVORedirect::ResumeChildProcess()
{
    return m_running.load() && m_pid > 0 && PauseResumeThreadList(static_cast<int>(m_pid), true);
}

bool QVORedirect::PauseResumeThreadList(int pid, bool resume)
{
    return kill(static_cast<pid_t>(pid), resume ? SIGCONT : SIGSTOP) == 0;
}

bool QVORedirect::ProcessExists(int)
{
    return true;
}

void QVORedirect::WriteChildStdIn(const wxString&)
{
    // The engine reads nothing from its standard input.
}

int QVORedirect::ShowErrorMsg(const wxString& text)
{
    if (m_manual) {
        if (text.Contains(kEngineFailedText))
            return 1;
        if (text.Contains(kEngineSuccessText))
            return 0;
    }
    OnChildStdErrWrite(text);
    return 100;
}

bool QVORedirect::shouldManuallyTerminate()
{
    CPropertyList plist;
    if (!plist.Load(GetSystemVersionPath())) {
        std::puts("impossible, only if higher version we don't know");
        return true;
    }
    const wxXmlNode* version = plist.Root().Find(wxT("ProductVersion"));
    if (!version) {
        std::puts("productVersion impossible, only if higher version we don't know");
        return true;
    }
    if (version->GetNodeContent().Lower().StartsWith(wxT("10.5"))) {
        std::puts("impossible range, only if higher version we don't know");
        return true;
    }
    return false;
}

void QVORedirect::SetSystemVersionPath(const wxString& path)
{
    SystemVersionPath() = path;
}

wxString QVORedirect::GetSystemVersionPath()
{
    return SystemVersionPath();
}

int QVORedirect::staticStdOutThread(QVORedirect* driver)
{
    driver->StdOutThread();
    return 0;
}

int QVORedirect::staticStdErrThread(QVORedirect* driver)
{
    driver->StdErrThread();
    return 0;
}

int QVORedirect::staticTerminateThread(std::shared_ptr<QVORunLink> link, int, int status)
{
    link->ReportEnd(status);
    return 0;
}

void QVORedirect::StdOutThread()
{
    ReadUntilEnd([this](QVOPipeReader::Stream stream, const wxString& line) {
        if (stream == QVOPipeReader::STDOUT)
            OnChildStdOutWrite(line);
        else
            OnChildStdErrWrite(line);
    });
}

void QVORedirect::StdErrThread()
{
    // Standard output is read too (and dropped), so a full pipe can never
    // block the engine.
    ReadUntilEnd([this](QVOPipeReader::Stream stream, const wxString& line) {
        if (stream == QVOPipeReader::STDERR)
            ShowErrorMsg(line);
    });
}

void QVORedirect::ReadUntilEnd(const QVOPipeReader::Sink& sink)
{
    while (m_run.load())
        m_reader->WaitAndRead(sink);
    if (m_drain.load())
        m_reader->Drain(sink);
    FinishReading();
}

void QVORedirect::OnChildStarted(const wxString&) {}
void QVORedirect::OnChildStdOutWrite(const wxString&) {}
void QVORedirect::OnChildStdErrWrite(const wxString&) {}
void QVORedirect::OnChildTerminate(int) {}
