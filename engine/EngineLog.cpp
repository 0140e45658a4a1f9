/*
 * Writes each line of the engine's output with its prefix, a newline and an immediate flush,
 * holding one lock so that lines from codec threads and the main thread never interleave. Error,
 * Warning and Info lines go to standard error; Time and Status lines go to standard output.
 * CaptureLibraryLog sets the media library's level from the verbosity and installs LibraryLog,
 * which formats each library message, trims its line ends and passes it through the same path.
 */
#include "engine/EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace mvx::engine::EngineLog {

namespace {
// Codec threads may log while the main thread writes its own lines.
std::mutex g_lineLock;

void Line(FILE* stream, const char* prefix, const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_lineLock);
    std::fputs(prefix, stream);
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void LibraryLog(void* avcl, int level, const char* fmt, va_list vl)
{
    // The library's levels grow as severity falls, so anything above the current level is dropped
    // before any formatting work.
    if (level > av_log_get_level())
        return;
    char buf[1024];
    int printPrefix = 1;
    av_log_format_line2(avcl, level, fmt, vl, buf, sizeof buf, &printPrefix);
    std::string text(buf);
    // Library messages end with their own line break; without trimming, each would leave a blank
    // line after the one Line adds, and a message made only of line ends would print an empty
    // line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        Line(stderr, "", text);
}
} // namespace

void Error(const std::string& text) { Line(stderr, "|Error>>> ", text); }
void Warning(const std::string& text) { Line(stderr, "|Warning>>> ", text); }
void Info(const std::string& text) { Line(stderr, "", text); }

void Time(double seconds)
{
    // A negative time is clamped, so -0.3 prints "|Time>>> 0.00".
    Line(stdout, "", Format("|Time>>> %.2f", seconds < 0 ? 0.0 : seconds));
}

void Status(const std::string& text) { Line(stdout, "", text); }


void CaptureLibraryLog(int verbosity)
{
    // Verbosity 0 keeps errors only, 1 adds informational messages, 2 or more adds debug messages,
    // and any negative value silences the library.
    int level = AV_LOG_ERROR;
    if (verbosity >= 2)
        level = AV_LOG_DEBUG;
    else if (verbosity == 1)
        level = AV_LOG_INFO;
    else if (verbosity < 0)
        level = AV_LOG_QUIET;
    av_log_set_level(level);
    av_log_set_callback(LibraryLog);
}

std::string Format(const char* fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts longer output at 2047 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string AvError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

} // namespace mvx::engine::EngineLog
