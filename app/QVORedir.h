// The engine driver the queue uses: it gives the engine's lines their
// meaning. Standard output carries "|Time>>> " lines (seconds encoded so far)
// and status texts; standard error carries error, warning and log lines. The
// driver keeps the latest time, the last status text and the first 200
// error-stream lines of its run, and, while the queue has connected it to
// the windows, writes status texts into the status bar and error-stream
// lines (without their prefix) into the log window.
//
// Threads:
// - reader thread: OnChildStdOutWrite, OnChildStdErrWrite (and the Print
//   operations through them);
// - the thread that reports the end (GUI or waiting thread): OnChildTerminate;
// - GUI thread: everything else.
// m_lock guards the stored lines, the last status text and the connected
// windows. Every write into a window happens under it, so a replay and a new
// line never interleave; the windows' own locks are only taken after it. The
// driver writes into the windows' shared line stores, never into the window
// objects, so a reader thread that outlives the main window stays harmless.
// The encoded seconds and the short-target note are atomics written only by
// the reader thread.
#pragma once

#include "app/QVORedirect.h"

#include <wx/arrstr.h>
#include <wx/colour.h>

#include <atomic>
#include <memory>
#include <mutex>

class CLogWnd;
class CStatusBarWnd;
namespace mvx {
class LogBuffer;
class StatusLine;
} // namespace mvx

class QVORedir : public QVORedirect {
public:
    static constexpr size_t kMaxErrorLines = 200;
    static constexpr size_t kMaxLineLength = 500;

    QVORedir() = default;
    ~QVORedir() override;

    void OnChildStarted(const wxString& command) override;
    void OnChildStdOutWrite(const wxString& text) override;
    void OnChildStdErrWrite(const wxString& text) override;
    void OnChildTerminate(int exitCode) override;

    // The handling of one line (below the splitting at line ends).
    void PrintStdOut(const wxString& line);
    void PrintStdErr(const wxString& line);
    // Replays this run into the connected windows: the log window is emptied
    // and gets every stored error line, then the status bar the last status
    // text. GUI thread.
    void PrintLog();
    // Red for error lines, olive for warnings, grey for everything else.
    static wxColour GetMessageColor(const wxString& line);

    // Connecting the windows (null disconnects). GUI thread.
    void SetLogWnd(CLogWnd* window);
    CLogWnd* GetLogWnd() const;
    void SetStatusWnd(CStatusBarWnd* window);
    CStatusBarWnd* GetStatusWnd() const;

    // What this run has left behind; readable after the engine has ended.
    double GetEncodedSeconds() const { return m_encodedSeconds.load(); }
    wxArrayString GetErrorLines() const;
    wxString GetLastStatusLine() const;
    // Whether the engine warned that a stream of the target ends well short
    // of the length expected (noted even beyond the stored lines).
    bool EndedShort() const { return m_endedShort.load(); }

private:
    void PrintStdOutLocked(const wxString& line);
    void PrintStdErrLocked(const wxString& line);

    mutable std::mutex m_lock;
    CLogWnd* m_logWnd = nullptr;
    CStatusBarWnd* m_statusWnd = nullptr;
    std::shared_ptr<mvx::LogBuffer> m_log;        // the connected log window's lines
    std::shared_ptr<mvx::StatusLine> m_status;    // the connected status bar's line
    wxArrayString m_errorLines;
    wxString m_lastStatus;
    std::atomic<double> m_encodedSeconds{0.0};
    std::atomic<bool> m_endedShort{false};  // set by the reader thread; a driver serves one run
};
