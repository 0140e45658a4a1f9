// The engine's side of the protocol with the application: progress and status
// lines on standard output, log lines with their "|Error>>> " and
// "|Warning>>> " prefixes on standard error. (The final status line is the
// media layer's safe_exit.) Every line is flushed at once, since both streams
// are pipes.
#pragma once

#include <string>

namespace mvx::engine {

namespace EngineLog {

void Error(const std::string& text);
void Warning(const std::string& text);
void Info(const std::string& text);

// "|Time>>> " followed by the seconds converted since the start point.
void Time(double seconds);

// A short status text for the status bar.
void Status(const std::string& text);

// Routes the media library's own messages to standard error as plain log
// lines; `verbose` raises their level from errors to informational ones.
void CaptureLibraryLog(int verbosity);

// Formats like printf.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The media library's text for an error code.
std::string AvError(int code);

} // namespace EngineLog

} // namespace mvx::engine
