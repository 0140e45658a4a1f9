// Runs one conversion pass on several threads, so that sound and pictures,
// and decoding and encoding, overlap: a reader thread reads the input and
// deals its packets to the streams' lanes; each lane has a decoding thread
// (its StreamDecoder) and an encoding thread (its StreamChain); the calling
// thread writes the encoded packets to the target in order (PipelineQueues)
// and reports the progress. The codecs run threads of their own besides.
//
// A failure on any thread (a chain's error, a write that fails) ends the
// whole pass with that error; a stop on request ends the input where it is:
// the packets still waiting in the queues are left out and the lanes finish
// what they are working on.
//
// Threads: Run is called on the writing thread and returns once every thread
// it started has been joined, whatever the outcome. ReadInput runs on the
// reader thread, DecodeLane and EncodeLane on a lane's threads; the writing
// thread alone touches the target. m_readError is written by the reader
// thread and read after the join; m_reach is written by the reader thread
// and read by the encoding threads (it has atomics of its own). The lanes' decoders and chains are each
// used by their one thread; everything else passes through m_queues (which
// has its own lock) or stays unchanged while the threads run.
#pragma once

#include "engine/InputFile.h"
#include "engine/InputReach.h"
#include "engine/OutputSink.h"
#include "engine/PipelineQueues.h"
#include "engine/Settings.h"
#include "engine/StreamChain.h"
#include "engine/StreamDecoder.h"

#include <functional>
#include <string>
#include <vector>

namespace mvx::engine {

class PipelineRun {
public:
    struct Lane {
        int inputStream = -1;   // the input's stream index
        int outputStream = -1;  // the target's stream index
        StreamDecoder* decoder = nullptr;
        StreamChain* chain = nullptr;
    };
    struct Hooks {
        // Seconds of input converted; called on any thread.
        std::function<double()> secondsDone;
        // Reports the progress; called on the writing thread.
        std::function<void()> report;
    };

    PipelineRun(InputFile& input, OutputSink& output, const Settings& settings, std::vector<Lane> lanes,
                Hooks hooks);

    // Converts until the input ends, a stop is asked for or something
    // fails; false with `error` set on failure.
    bool Run(std::string& error);
    // Whether the input could not be read to its end.
    bool ReadError() const { return m_readError; }

private:
    void ReadInput();
    void DecodeLane(size_t lane);
    void EncodeLane(size_t lane);
    bool Write(std::string& error);

    InputFile& m_input;
    OutputSink& m_output;
    const Settings& m_settings;
    const std::vector<Lane> m_lanes;
    const Hooks m_hooks;
    PipelineQueues m_queues;
    InputReach m_reach;
    bool m_readError = false;
};

} // namespace mvx::engine
