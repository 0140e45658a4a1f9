#include "engine/PipelineRun.h"

#include "engine/EngineLog.h"
#include "engine/StopRequest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

namespace mvx::engine {

namespace {
// The writer wakes at least this often to report the progress, also while
// the first packets are still on their way.
constexpr auto kReportInterval = std::chrono::milliseconds(100);
} // namespace

PipelineRun::PipelineRun(InputFile& input, OutputSink& output, const Settings& settings, std::vector<Lane> lanes,
                         Hooks hooks)
    : m_input(input), m_output(output), m_settings(settings), m_lanes(std::move(lanes)),
      m_hooks(std::move(hooks)), m_queues(m_lanes.size()),
      m_reach(input.Context(), settings.copyTimestamps ? AV_NOPTS_VALUE : input.Context()->start_time,
              settings.inputOffset)
{
    // Each chain learns how far the rest of the file runs, to tell a hole
    // in its own stream from a fault of that stream's clock.
    // In a format whose packets carry their own times (program and
    // transport streams), what the other streams' times say is believed
    // only as far as the packets read hold media: a stray time does not
    // make a file run on. Reading begins at the start point at the latest.
    const AVInputFormat* format = input.Context()->iformat;
    const bool ownTimes = format && (format->flags & AVFMT_TS_DISCONT);
    const double from = settings.copyTimestamps || !ownTimes ? HUGE_VAL
                                                            : settings.start + settings.inputOffset;
    for (const Lane& lane : m_lanes)
        lane.chain->SetOthersReach([this, stream = lane.inputStream, from] {
            return std::min(m_reach.Others(stream), from + m_reach.Spanned());
        });
}

bool PipelineRun::Run(std::string& error)
{
    std::vector<std::thread> threads;
    bool ok = true;
    try {
        threads.emplace_back(&PipelineRun::ReadInput, this);
        for (size_t i = 0; i < m_lanes.size(); ++i) {
            threads.emplace_back(&PipelineRun::DecodeLane, this, i);
            threads.emplace_back(&PipelineRun::EncodeLane, this, i);
        }
    } catch (const std::system_error& e) {
        error = std::string("Cannot start the conversion's threads: ") + e.what();
        ok = false;
    }
    if (ok)
        ok = Write(error);
    if (!ok)
        m_queues.Abort(error);
    for (std::thread& t : threads)
        t.join();
    return ok;
}

void PipelineRun::ReadInput()
{
    const AVFormatContext* in = m_input.Context();
    PacketPtr packet = MakePacket();
    const auto wallStart = std::chrono::steady_clock::now();
    bool stopped = false;
    for (;;) {
        if (StopRequest::Requested()) {
            // The target is finished with what has been converted; what
            // waits in the queues is left out, so the stop comes quickly.
            stopped = true;
            break;
        }
        bool allEnded = true;
        for (const Lane& lane : m_lanes)
            allEnded = allEnded && lane.chain->Ended();
        if (allEnded)
            break;
        const int rc = m_input.Read(packet.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            if (rc == AVERROR(EAGAIN))
                continue;
            // A damaged tail ends the input; what came before is kept.
            EngineLog::Warning("Reading the input stopped early: " + EngineLog::AvError(rc));
            m_readError = true;
            break;
        }
        m_reach.Note(*packet);
        for (size_t i = 0; i < m_lanes.size(); ++i) {
            // A stream past its end (trimmed, or its frame limit met) wants no more.
            if (packet->stream_index != m_lanes[i].inputStream || m_lanes[i].chain->Ended())
                continue;
            if (m_settings.dumpPackets)
                av_pkt_dump_log2(nullptr, AV_LOG_ERROR, packet.get(), m_settings.hexDump,
                                 in->streams[packet->stream_index]);
            if (!m_queues.PushPacket(i, packet.get()))
                return;
        }
        av_packet_unref(packet.get());
        if (m_settings.realTime) {
            const double ahead = m_hooks.secondsDone() -
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (ahead > 0.01)
                std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
    }
    m_queues.CloseInputs(stopped);
}

void PipelineRun::DecodeLane(size_t lane)
{
    const Lane& l = m_lanes[lane];
    PipelineQueues::Input in;
    while (m_queues.PopPacket(lane, in)) {
        const int64_t tag = in.tag;
        const StreamDecoder::FrameSink sink = [this, lane, tag](AVFrame* frame, int64_t length) {
            return m_queues.PushFrame(lane, tag, frame, length);
        };
        // A stream past its end needs nothing decoded.
        if (!l.chain->Ended() && !l.decoder->Decode(in.packet.get(), sink))
            return;
        m_queues.EndPacket(lane, tag);
        if (!in.packet)
            return;  // the input has ended and the decoder is drained
    }
}

void PipelineRun::EncodeLane(size_t lane)
{
    StreamChain& chain = *m_lanes[lane].chain;
    int64_t tag = 0;
    chain.SetSink([this, lane, &tag](AVPacket* packet, AVRational timeBase) {
        return m_queues.PushEncoded(lane, tag, packet, timeBase);
    });
    PipelineQueues::Decoded d;
    std::string error;
    while (m_queues.PopFrame(lane, d)) {
        tag = d.tag;
        const bool mark = !d.frame;  // the decoding end is done with this tag
        bool ok = true;
        if (!mark)
            ok = chain.Take(d.frame.get(), d.length, error);
        else if (PipelineQueues::IsEndTag(tag))
            ok = chain.Finish(error);
        d.frame.reset();
        if (!ok) {
            m_queues.Abort(error);
            return;
        }
        if (mark) {
            m_queues.CompleteTag(lane, tag);
            if (PipelineQueues::IsEndTag(tag))
                return;
        }
    }
}

bool PipelineRun::Write(std::string& error)
{
    PipelineQueues::Encoded e;
    for (;;) {
        switch (m_queues.NextEncoded(e, kReportInterval)) {
        case PipelineQueues::Next::Packet: {
            const bool ok = m_output.Write(e.packet.get(), e.timeBase, m_lanes[e.lane].outputStream, error);
            e.packet.reset();
            if (!ok)
                return false;
            break;
        }
        case PipelineQueues::Next::Idle:
            break;
        case PipelineQueues::Next::Done:
            return true;
        case PipelineQueues::Next::Aborted:
            error = m_queues.Error();
            return false;
        }
        m_hooks.report();
    }
}

} // namespace mvx::engine
