// What the player stand-in (mvx_player_probe) reports while it plays: one
// line every 20 ms with the position and both clocks, read from a pipe.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <functional>
#include <string>
#include <vector>

namespace mvx::player::test {

// A clip for the stand-in to play, made by the generator at 160x120.
struct ProbeSource {
    const char* what;
    const char* kind;                  // the generator's kind, and the file's extension
    std::vector<std::string> options;  // further generator options
    bool soundAndPicture;
};
bool MakeProbeClip(const ProbeSource& source, int seconds, const std::string& path);

// The monotonic clock in seconds, as the reports give it.
double NowSeconds();

// One line of the stand-in's report.
struct Report {
    double at = 0;  // monotonic seconds
    double position = 0;
    double sound = 0;
    double picture = 0;
    int restarts = 0;
};

// The stand-in playing one file, and what it has reported so far.
class ProbeRun {
public:
    ~ProbeRun();

    // Starts the stand-in on `media`; its reports come through a pipe made
    // in `dir`, its output goes to dir/probe.log.
    bool Start(const mvx::test::TempDir& dir, const std::string& media);
    // Reads until `done` holds for a report; false when the stand-in ends or
    // stays silent for 20 s first.
    bool ReadUntil(const std::function<bool(const Report&)>& done);
    pid_t Pid() const { return m_probe.Pid(); }
    // Waits up to `timeoutMs` for the stand-in to end; true with its wait
    // status in `status`.
    bool Wait(int timeoutMs, int& status) { return m_probe.Wait(timeoutMs, status); }
    std::string Log() const;
    // The reports taken between two moments, one line each, for messages.
    std::string Said(double from, double to) const;
    // The largest step back of the position between two reports.
    double WorstStepBack() const;
    // The first report taken at or after `t` (the last one when none is).
    const Report& At(double t) const;

    // How the play went from `from` on: the position's speed (1 is real
    // time) and the largest distance between the sound and picture clocks.
    struct Settled {
        size_t reports = 0;
        double speed = 0;
        double apart = 0;
    };
    Settled SettledFrom(double from) const;

    std::vector<Report> all;

private:
    mvx::test::ChildProcess m_probe;
    int m_fd = -1;
    std::string m_log;
    std::string m_pending;
};

// From `from` on, the play runs at real speed (within a fifth) and, with
// `soundAndPicture`, the sound stays within 0.08 s of the picture; `said`
// goes with any failure.
void ExpectRealSpeedInStep(const ProbeRun& run, double from, bool soundAndPicture, const std::string& said);

} // namespace mvx::player::test
