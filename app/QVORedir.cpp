#include "app/QVORedir.h"

#include "app/EngineLinePrefixes.h"
#include "ui/CLogWnd.h"
#include "ui/CStatusBarWnd.h"

#include <cstdlib>
#include <locale.h>

namespace {

const wxString kTimePrefix = wxT("|Time>>> ");

// The engine's text as lines: "\r\n" and then lone "\r" count as line feeds.
// Every piece counts, the one after the last line feed too.
wxArrayString SplitLines(const wxString& text)
{
    wxString normal = text;
    normal.Replace(wxT("\r\n"), wxT("\n"));
    normal.Replace(wxT("\r"), wxT("\n"));
    wxArrayString pieces;
    size_t from = 0;
    for (size_t at; (at = normal.find('\n', from)) != wxString::npos; from = at + 1)
        pieces.Add(normal.substr(from, at - from));
    pieces.Add(normal.substr(from));
    return pieces;
}

// Reads a number the way the C library's atof does (leading blanks skipped,
// 0 when no number follows), always with '.' as the decimal point whatever
// locale the application runs in.
double ReadSeconds(const wxString& text)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    const wxScopedCharBuffer bytes = text.utf8_str();
    return cLocale ? strtod_l(bytes.data(), nullptr, cLocale) : std::atof(bytes.data());
}

bool FitsOneLine(const wxString& line)
{
    return !line.empty() && line.length() <= QVORedir::kMaxLineLength;
}

} // namespace

QVORedir::~QVORedir()
{
    // Before our members go: the reader thread calls into them.
    TerminateChildProcess();
}

void QVORedir::OnChildStarted(const wxString&)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_encodedSeconds.store(0.0);
    m_errorLines.Clear();
    m_lastStatus.clear();
    if (m_log)
        m_log->Clear();
    if (m_status)
        m_status->Set(wxEmptyString);
}

void QVORedir::OnChildStdOutWrite(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const wxString& line : SplitLines(text))
        PrintStdOutLocked(line);
}

void QVORedir::OnChildStdErrWrite(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const bool stored = m_errorLines.size() < kMaxErrorLines;
    for (const wxString& line : SplitLines(text)) {
        // The warning comes at the end of the run, after whatever the
        // input's damage made the media library say: it counts even when
        // the line is no longer stored.
        if (IsShortStreamWarning(line))
            m_endedShort.store(true);
        if (stored) {
            m_errorLines.Add(line);
            PrintStdErrLocked(line);
        }
    }
}

void QVORedir::OnChildTerminate(int exitCode)
{
    SetExitCode(exitCode);
}

void QVORedir::PrintStdOut(const wxString& line)
{
    std::lock_guard<std::mutex> lock(m_lock);
    PrintStdOutLocked(line);
}

void QVORedir::PrintStdErr(const wxString& line)
{
    std::lock_guard<std::mutex> lock(m_lock);
    PrintStdErrLocked(line);
}

void QVORedir::PrintStdOutLocked(const wxString& line)
{
    wxString seconds;
    if (line.StartsWith(kTimePrefix, &seconds)) {
        m_encodedSeconds.store(ReadSeconds(seconds));
        return;
    }
    if (!FitsOneLine(line))
        return;
    m_lastStatus = line;
    if (m_status)
        m_status->Set(line);
}

void QVORedir::PrintStdErrLocked(const wxString& line)
{
    wxString text;
    if (!line.StartsWith(g_sError, &text) && !line.StartsWith(g_sWarning, &text))
        text = line;
    if (FitsOneLine(text) && m_log)
        m_log->Append(text + wxT("\n"));
}

void QVORedir::PrintLog()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Emptied here, under the lock, so a line that arrives during the replay
    // is shown once and in its place.
    if (m_log)
        m_log->Clear();
    for (const wxString& line : m_errorLines)
        PrintStdErrLocked(line);
    PrintStdOutLocked(m_lastStatus);
}

wxColour QVORedir::GetMessageColor(const wxString& line)
{
    if (line.StartsWith(g_sError))
        return wxColour(255, 0, 0);
    if (line.StartsWith(g_sWarning))
        return wxColour(128, 128, 0);
    return wxColour(128, 128, 128);
}

void QVORedir::SetLogWnd(CLogWnd* window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_logWnd = window;
    m_log = window ? window->GetBuffer() : nullptr;
}

CLogWnd* QVORedir::GetLogWnd() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_logWnd;
}

void QVORedir::SetStatusWnd(CStatusBarWnd* window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_statusWnd = window;
    m_status = window ? window->GetStatusLine() : nullptr;
}

CStatusBarWnd* QVORedir::GetStatusWnd() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_statusWnd;
}

wxArrayString QVORedir::GetErrorLines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errorLines;
}

wxString QVORedir::GetLastStatusLine() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastStatus;
}
