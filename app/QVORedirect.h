// Runs one engine process for one command line: starts it with its standard
// output and error redirected into pipes, reads both on a reader thread and
// hands each line to a virtual operation, stops, continues and ends the
// process, and records how it ended.
//
// Ending a run asks first: the engine gets the terminate signal (and the
// continue signal, in case it is paused) and a short grace to finish its
// target; only an engine still running after the grace is killed.
//
// A waiting thread of our own learns of the end of the process; the end is
// reported in one of two ways, chosen per start: on the GUI thread, from its
// event loop, or (the manual mode) by the waiting thread itself as soon as
// the child has ended, holding g_mutex.
//
// Threads:
// - GUI thread: construction, StartChildProcess, RequestStop,
//   TerminateChildProcess, Suspend/ResumeChildProcess, IsChildRunning,
//   SetOnEnded, destruction; the end report outside manual mode.
// - reader thread (QVOStdThread): StdOutThread, and through it
//   OnChildStdOutWrite / OnChildStdErrWrite.
// - waiting thread (QVOTerminateThread): the end report in manual mode.
// Both threads are joined by the driver: before a new start, and when the
// driver goes (after its engine has ended), so none outlives it.
// Locks: g_mutex (waiting threads, and destruction) is taken before m_mutex,
// never after. m_mutex guards m_readerDone and m_onEnded and makes the end
// report and the kill exclusive; it is held from before the run flag is cleared until the
// reader thread has said it is done. The flags and the exit code are atomics
// read without a lock: the end report stores the exit code before it clears
// the running flag.
#pragma once

#include "app/QVOPipeReader.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QVORunLink;
class QVOStdThread;
class QVOTerminateThread;

class QVORedirect {
public:
    QVORedirect();
    // Kills an engine that still runs. A subclass that overrides the line
    // operations must kill it in its own destructor already, so that the
    // reader thread never calls into a half-destroyed object.
    virtual ~QVORedirect();
    QVORedirect(const QVORedirect&) = delete;
    QVORedirect& operator=(const QVORedirect&) = delete;

    // Starts the engine. `arch` "i386" asks for the manual termination mode.
    // Returns 1, or 0 when the engine could not be started (or this driver
    // still runs one): that run has then already ended with exit code -1.
    int StartChildProcess(const wxString& command, const wxString& arch);
    int IsChildRunning() const { return m_running.load(); }
    // Ends a running engine (exit code 0xffff): asks it to stop unless that
    // was done already (RequestStop), waits until it has ended or the grace
    // has passed, kills it then, and waits until its reader thread has
    // stopped. A run that has ended by itself keeps its code.
    void TerminateChildProcess();
    // Asks a running engine to stop (terminate, then continue, so a paused
    // one hears it too) without waiting; the grace starts now. Lets several
    // engines finish their targets at once before each is ended. A run that
    // ends after this counts as stopped (exit code 0xffff), whatever code
    // the engine gave.
    void RequestStop();
    // How long an engine asked to stop may take before it is killed.
    static void SetStopGrace(int ms);
    static int GetStopGrace();

    // Called once when the run ends by itself (not when it is ended by
    // TerminateChildProcess), on the thread that reports the end; it must
    // only hand the news on (post an event). Set it before the start; an
    // empty function clears it.
    void SetOnEnded(std::function<void()> onEnded);
    // Stop and continue signals; false when the engine does not run or the
    // signal could not be sent. The running flag is not changed.
    bool SuspendChildProcess();
    bool ResumeChildProcess();

    int GetExitCode() const { return m_exitCode.load(); }
    long GetProcessId() const { return m_pid; }
    bool IsManualTermination() const { return m_manual != 0; }

    // Whether this system needs the manual termination mode, from the system
    // version property list ("ProductVersion"); a missing list means yes.
    static bool shouldManuallyTerminate();
    // Where shouldManuallyTerminate looks (tests point it at their own file).
    static void SetSystemVersionPath(const wxString& path);
    static wxString GetSystemVersionPath();

    // Thread and callback entries.
    static int staticStdOutThread(QVORedirect* driver);
    static int staticStdErrThread(QVORedirect* driver);
    static int staticTerminateThread(std::shared_ptr<QVORunLink> link, int pid, int status);

    // Kept for completeness; nothing in the application calls them.
    void LockMutex() { m_mutex.Lock(); }
    void Wait() { m_condition.Wait(); }  // with the mutex held (LockMutex)
    static bool ProcessExists(int pid);
    bool PauseResumeThreadList(int pid, bool resume);
    void WriteChildStdIn(const wxString& text);
    int ShowErrorMsg(const wxString& text);

    // The engine's lines and end; the base does nothing with them.
    virtual void OnChildStarted(const wxString& command);
    virtual void OnChildStdOutWrite(const wxString& line);
    virtual void OnChildStdErrWrite(const wxString& line);
    virtual void OnChildTerminate(int exitCode);

protected:
    void SetExitCode(int code) { m_exitCode.store(code); }

private:
    friend class QVORunLink;

    // The end handshake; called through the run's link.
    void OnProcessEnded(QVORunLink& link, int status);
    // Reader loops: both streams, or only the error stream.
    void StdOutThread();
    void StdErrThread();
    void ReadUntilEnd(const QVOPipeReader::Sink& sink);
    void FinishReading();
    // Waits for the threads of the last run; they have ended or are ending.
    void JoinThreads();
    // Wakes the reader (whose run flag is already cleared) and waits until
    // it is done. m_mutex must be held.
    void StopReader();
    bool StartReader();

    std::atomic<int> m_run{0};
    std::atomic<int> m_running{0};
    std::atomic<int> m_exitCode{0};
    long m_pid = 0;
    wxMutex m_mutex;
    wxCondition m_condition{m_mutex};
    bool m_readerDone = true;             // guarded by m_mutex
    std::atomic<bool> m_drain{false};     // read what is left once the run has ended
    int m_manual = 0;
    std::atomic<bool> m_stopRequested{false};       // written on the GUI thread
    std::chrono::steady_clock::time_point m_stopDeadline;  // GUI thread
    std::function<void()> m_onEnded;                // guarded by m_mutex
    std::unique_ptr<QVOStdThread> m_readerThread;   // GUI thread
    std::unique_ptr<QVOTerminateThread> m_waiter;   // GUI thread
    std::unique_ptr<QVOPipeReader> m_reader;  // the current run's pipes
    std::shared_ptr<QVORunLink> m_link;       // the current run's link
};
