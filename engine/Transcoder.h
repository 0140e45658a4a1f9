// One pass of a conversion: reads the input, runs every stream through its
// chain and writes the target (or nothing, in a first pass). The conversion
// itself runs on threads of its own (PipelineRun).
//
// Threads: called on one thread; SecondsDone and FramesDone are also called
// from the conversion's threads while Convert runs, and read only atomics.
#pragma once

#include "engine/FormatCatalog.h"
#include "engine/InputFile.h"
#include "engine/OutputSink.h"
#include "engine/ProgressReporter.h"
#include "engine/Settings.h"
#include "engine/StreamParts.h"

#include <memory>
#include <string>

namespace mvx::engine {

class Transcoder {
public:
    Transcoder(const Settings& settings, const OutputFormat& format, ProgressReporter& progress)
        : m_settings(settings), m_format(format), m_progress(progress) {}

    // `pass` 0 for a single pass, 1 or 2 in a two-pass run; `targetPath`
    // empty writes nothing. False with `error` set on failure.
    bool Run(int pass, const std::string& passLogPath, const std::string& targetPath, std::string& error);

    // Opens the input and sets up every stream's chain without converting.
    bool Prepare(int pass, const std::string& passLogPath, const std::string& targetPath, std::string& error)
    {
        return SetUp(pass, passLogPath, targetPath, error);
    }

    // Whether this pass created the target file (so a failure leaves one behind).
    bool CreatedTarget() const { return m_output && m_output->Created(); }

private:
    bool SetUp(int pass, const std::string& passLogPath, const std::string& targetPath, std::string& error);
    bool Convert(std::string& error);
    double SecondsDone() const;
    // Seconds of the input the target should hold (from the start point,
    // no more than the length asked for); negative when the input does not
    // say how long it is.
    double SecondsExpected() const;
    void WarnOfUnusableVideo(bool formatHasVideo) const;
    void WarnOfShortStreams() const;
    int64_t FramesDone() const;

    const Settings& m_settings;
    const OutputFormat& m_format;
    ProgressReporter& m_progress;
    Settings m_effective;
    int m_pass = 0;
    InputFile m_input;
    std::unique_ptr<OutputSink> m_output;
    StreamParts m_video;
    StreamParts m_audio;
};

} // namespace mvx::engine
