#include "engine/EngineRun.h"

#include "engine/CommandLine.h"
#include "engine/EngineLog.h"
#include "engine/FormatCatalog.h"
#include "engine/InputFile.h"
#include "engine/PassLog.h"
#include "engine/PathChecks.h"
#include "engine/ProgressReporter.h"
#include "engine/SecondPassCheck.h"
#include "engine/SettingsBuilder.h"
#include "engine/StopRequest.h"
#include "engine/TargetPreset.h"
#include "engine/Transcoder.h"
#include "medialib/FormatRegistry.h"
#include "medialib/SafeExit.h"
#include "medialib/MovOutputFormat.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace mvx::engine {

namespace {

// A run asked to stop ends as stopped, whatever else went wrong on the way
// (a conversion cut off at its start holds nothing, and says so otherwise).
int Fail(const std::string& error)
{
    static const std::string kStopped = "Stopped on request";
    if (StopRequest::Requested() && error.compare(0, kStopped.size(), kStopped) != 0)
        EngineLog::Error(kStopped + " before the target was written");
    else if (!error.empty())
        EngineLog::Error(error);
    return 1;
}

double SourceFrameRate(const std::string& input)
{
    InputFile probe;
    std::string ignored;
    if (!probe.Open(input, ignored) || probe.VideoStream() < 0)
        return 0;
    const AVStream* st = probe.Context()->streams[probe.VideoStream()];
    return st->avg_frame_rate.den ? av_q2d(st->avg_frame_rate) : 0;
}

void ReportBenchmark()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    EngineLog::Info(EngineLog::Format("bench: utime=%.3fs stime=%.3fs maxrss=%ldkB",
                                      usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                                      usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_maxrss));
}

} // namespace

int EngineRun::Run(const std::vector<std::string>& args)
{
    // The application may go away while we convert; finish the target anyway.
    std::signal(SIGPIPE, SIG_IGN);
    // Pass files of engines that were killed or crashed go now.
    PassLog::RemoveOrphans();
    // The media layer's fatal points end this process with its final line.
    mvx::SetFatalExits(true);
    mvx::av_register_all();
    mvx::movenc_init();

    std::string error;
    CommandLine line;
    if (!line.Parse(args, error))
        return Fail(error);
    Settings settings;
    if (!SettingsBuilder::Build(line, settings, error))
        return Fail(error);
    EngineLog::CaptureLibraryLog(settings.verbosity);

    if (!settings.targetPreset.empty() &&
        !TargetPreset::Apply(settings.targetPreset, SourceFrameRate(settings.input), settings, error))
        return Fail(error);
    OutputFormat format;
    if (!FormatCatalog::Resolve(settings.format, settings.target, format)) {
        return Fail(settings.format.empty() ? "Cannot tell the output format from the target's name: " + settings.target
                                            : "Unknown output format \"" + settings.format + "\"");
    }
    if (!PathChecks::CheckTarget(settings.input, settings.target, settings.overwrite, error))
        return Fail(error);

    EngineLog::Info("Input: " + settings.input);
    EngineLog::Info("Output: " + settings.target + " (" + format.name + ")");
    ProgressReporter progress(settings.protocol);
    const bool twoPass = settings.video.pass == 2 && settings.video.enabled;
    std::unique_ptr<PassLog> passLog;
    bool ok = true;
    bool created = false;
    if (twoPass) {
        passLog = std::make_unique<PassLog>();
        if (!passLog->Create(settings.video.passLogFile, error))
            return Fail(error);
        {
            Transcoder first(settings, format, progress);
            ok = first.Run(1, passLog->Path(), "", error);
        }
        if (ok && StopRequest::Requested()) {
            ok = false;
            error = "Stopped on request before the target was written";
        }
        if (ok && SecondPassCheck::Probe(settings, format, passLog->Path()) == SecondPassCheck::Outcome::Crashes) {
            ok = false;
            error = SecondPassCheck::TooLowLine(settings.video.bitRate);
        }
        if (ok) {
            Transcoder second(settings, format, progress);
            ok = second.Run(2, passLog->Path(), settings.target, error);
            created = second.CreatedTarget();
        }
    } else {
        Transcoder single(settings, format, progress);
        ok = single.Run(0, "", settings.target, error);
        created = single.CreatedTarget();
    }
    passLog.reset();
    if (settings.benchmark)
        ReportBenchmark();
    if (!ok) {
        // A partly written target is of no use; the input is never touched,
        // and only a plain file is removed (a device stays where it is).
        struct stat info {};
        if (created && lstat(settings.target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            std::remove(settings.target.c_str());
        return Fail(error);
    }
    if (StopRequest::Requested())
        EngineLog::Warning("Stopped on request: the target holds what was converted until then");
    return 0;
}

} // namespace mvx::engine
