#include "engine/tests/MutationRun.h"

#include "engine/tests/MediaProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <csignal>
#include <filesystem>

#include <sys/wait.h>

namespace mvx::test {

std::string JudgeRun(const KovexResult& r, bool ended, const std::string& target, long memoryLimitKb)
{
    if (!ended)
        return "the engine did not end within the guard";
    for (const std::string& line : r.err)
        if (line.find("runtime error:") != std::string::npos || line.find("Sanitizer") != std::string::npos)
            return "sanitizer report: " + line;
    if (r.signal)
        return "the engine died from signal " + std::to_string(r.signal);
    if (r.peakKb > memoryLimitKb)
        return "the engine's memory peaked at " + std::to_string(r.peakKb / 1024) + " MB";
    if (r.exitCode == 0) {
        const ProbedMedia m = ProbeMedia(target);
        if (!m.opened || m.streams.empty())
            return "exit 0 without a readable target";
        return {};
    }
    if (!r.HasErr("|Error>>> ", "") || r.err.empty() || r.err.back() != "kovex failed.")
        return "exit " + std::to_string(r.exitCode) + " without an error line:\n" + r.ErrText();
    if (std::filesystem::exists(target))
        return "a failed run left its target behind";
    return {};
}

std::string ProbeFailure(const std::string& input, const std::string& output, int guardMs)
{
    ChildProcess probe;
    if (!probe.Start({BundleDir() + "/Contents/MacOS/mediaprobe", input}, BundleDir(), output))
        return "the probe did not start";
    int status = 0;
    if (!probe.Wait(guardMs, status)) {
        probe.Stop(SIGKILL);
        return "the probe did not end within the guard";
    }
    const std::string said = ReadFile(output);
    if (said.find("runtime error:") != std::string::npos || said.find("Sanitizer") != std::string::npos)
        return "sanitizer report from the probe:\n" + said;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the probe ended with status " + std::to_string(status);
    return {};
}

} // namespace mvx::test
