/*
 * Runs one pass of a conversion. SetUp copies the settings into m_effective, opens the input,
 * starts the pass's progress, decides which streams take part, opens the output sink and builds
 * the video and audio chains. Convert then adds each built chain's encoder as an output stream,
 * writes the header, seeks and runs PipelineRun with hooks that report progress. After that it
 * finishes the output and logs warnings about short streams. SecondsDone and FramesDone derive
 * progress from the chains, and SecondsExpected derives the target length from the input's
 * duration. Run calls SetUp and then Convert; Prepare stops after SetUp.
 */
#include "engine/Transcoder.h"

#include "engine/AudioChainBuilder.h"
#include "engine/EngineLog.h"
#include "engine/PipelineRun.h"
#include "engine/StopRequest.h"
#include "engine/VideoChainBuilder.h"

#include <algorithm>

namespace mvx::engine {

using EngineLog::Format;

bool Transcoder::SetUp(int pass, const std::string& passLogPath, const std::string& targetPath,
                       std::string& error)
{
    // Each pass starts from the settings as given, so a start point moved below does not carry
    // over into a later pass.
    m_effective = m_settings;
    m_pass = pass;
    Settings& s = m_effective;
    if (!m_input.Open(s.input, error))
        return false;
    AVFormatContext* in = m_input.Context();

    const double duration = m_input.Duration();
    {
        // Each pass of two reports over half of the length converted.
        const double total = s.length > 0 ? s.length : std::max(0.0, duration - s.start);
        m_progress.BeginPass(pass, total);
    }
    const double picturesEnd = m_input.VideoEnd();
    // Example: pictures ending at 4.0 s and a start of 10 s move the start to 3.5 s.
    if (m_format.singlePicture && s.start > 0 && picturesEnd > 0 && s.start > picturesEnd - 0.5) {
        // A picture of a clip shorter than the asked time: take it from
        // inside the clip, late in it (the last picture starts before the end).
        s.start = std::max(0.0, picturesEnd - 0.5);
    } else if (!m_format.singlePicture && s.start > 0 && duration > 0 && s.start >= duration) {
        error = Format("The start point %.2f s lies beyond the end of the input (%.2f s)", s.start, duration);
        return false;
    }

    // A format has video when it names a default video codec, or when the run names a codec and
    // the muxer has a video codec; single-picture formats never carry audio.
    const bool formatHasVideo = !m_format.videoCodec.empty() ||
        (!s.video.codec.empty() && m_format.muxer->video_codec != AV_CODEC_ID_NONE);
    const bool formatHasAudio = !m_format.singlePicture && (!m_format.audioCodec.empty() ||
        (!s.audio.codec.empty() && m_format.muxer->audio_codec != AV_CODEC_ID_NONE));
    const bool useVideo = s.video.enabled && formatHasVideo && m_input.VideoStream() >= 0;
    const bool hasAudio = s.audio.enabled && formatHasAudio && m_input.AudioStream() >= 0;
    // A first pass encodes no audio, but hasAudio still counts the audio stream when the threads
    // are shared out below.
    const bool useAudio = hasAudio && pass != 1;
    // A first pass whose video is wanted but missing from the input skips this message and reaches
    // the two-pass message below.
    if (!useVideo && !useAudio && !(pass == 1 && s.video.enabled && formatHasVideo)) {
        if (m_format.singlePicture || (formatHasVideo && !formatHasAudio))
            error = "The input has no video stream for the " + m_format.name + " format";
        else if (formatHasAudio && !formatHasVideo)
            error = "The input has no audio stream for the " + m_format.name + " format";
        else
            error = "Nothing to convert: audio and video are both switched off or missing";
        return false;
    }
    if (pass == 1 && !useVideo) {
        error = "A two-pass run needs a video stream";
        return false;
    }

    WarnOfUnusableVideo(formatHasVideo);

    // The sink opens before the chains are built because the global-header and encoder-delay
    // choices ask it.
    m_output = OutputSink::Make(m_format, targetPath, error);
    if (!m_output)
        return false;
    ChainRequest rq;
    rq.settings = &s;
    rq.format = &m_format;
    rq.input = in;
    // Global headers are asked for only when a target is written and the sink wants them.
    rq.globalHeader = !targetPath.empty() && m_output->WantsGlobalHeaders();
    // The first pass must code the pictures as the second will.
    rq.plainFrameOrder = !m_format.writerMode.empty();
    rq.skipEncoderDelay = useVideo && !m_output->KeepsEncoderDelay();
    // Both passes of a two-pass run give the picture encoder the same
    // threads, so that the first pass codes the pictures as the second will.
    rq.threads = CodecThreads(s.threads, useVideo, hasAudio);
    rq.pass = pass;
    rq.passLogPath = passLogPath;
    if (useVideo) {
        rq.streamIndex = m_input.VideoStream();
        m_video = VideoChainBuilder::Build(rq, error);
        if (!m_video)
            return false;
    }
    if (useAudio) {
        rq.streamIndex = m_input.AudioStream();
        // The audio chain always gets pass 0. rq's stream index and pass are overwritten here, so
        // the video chain must be built first.
        rq.pass = 0;
        m_audio = AudioChainBuilder::Build(rq, error);
        if (!m_audio)
            return false;
    }
    return true;
}

bool Transcoder::Run(int pass, const std::string& passLogPath, const std::string& targetPath, std::string& error)
{
    if (!SetUp(pass, passLogPath, targetPath, error))
        return false;
    return Convert(error);
}

double Transcoder::SecondsDone() const
{
    // Progress is the lesser of the two chains' seconds, capped at the asked length and never
    // below 0; for example, video at 12.4 s and audio at 11.9 s report 11.9 s.
    double done = 0;
    if (m_video)
        done = m_video.chain->SecondsDone();
    if (m_audio && (!m_video || m_audio.chain->SecondsDone() < done))
        done = m_audio.chain->SecondsDone();
    if (m_effective.length > 0)
        done = std::min(done, m_effective.length);
    return std::max(done, 0.0);
}

double Transcoder::SecondsExpected() const
{
    const Settings& s = m_effective;
    const double duration = m_input.Duration();
    if (duration <= 0)
        return -1;
    // A negative start counts as 0. Example: a 120 s input with a start of 30 gives 60 for a
    // length of 60 and 90 for no length.
    const double left = duration - std::max(0.0, s.start);
    return s.length > 0 ? std::min(left, s.length) : left;
}

void Transcoder::WarnOfUnusableVideo(bool formatHasVideo) const
{
    const int stream = m_input.UnusableVideo();
    // Nothing is said when no video stream is unusable, the format takes no video, video is off,
    // or in a first pass.
    if (stream < 0 || !formatHasVideo || !m_effective.video.enabled || m_pass == 1)
        return;
    EngineLog::Warning(Format("The video stream #%d is left out (0.00 s of the %.2f s expected): %s; "
                              "the target holds sound only",
                              stream, std::max(0.0, SecondsExpected()), m_input.UnusableVideoReason().c_str()));
}

// A source cut off or damaged in the middle converts what it holds and the
// run succeeds; the user should still learn that the target is short.
void Transcoder::WarnOfShortStreams() const
{
    const double expected = SecondsExpected();
    if (m_pass == 1 || expected <= 0 || StopRequest::Requested())
        return;
    // Streams rarely end together: only a stream missing more than a second
    // and a tenth of the length is worth a word.
    const double missing = std::max(1.0, expected / 10);
    // A frame limit or a single-picture format ends the video early on purpose, so the video is
    // not judged short then.
    const bool pictureLimit = m_effective.video.maxFrames > 0 || m_format.singlePicture;
    struct Stream { const StreamParts& parts; const char* kind; int index; bool limited; };
    for (const Stream& st : {Stream{m_video, "video", m_input.VideoStream(), pictureLimit},
                             Stream{m_audio, "audio", m_input.AudioStream(), false}}) {
        if (!st.parts || st.limited)
            continue;
        const double reached = st.parts.chain->SecondsDone();
        if (reached < expected - missing)
            EngineLog::Warning(Format("The %s stream #%d of the target ends at %.2f s of the %.2f s expected: "
                                      "the input holds no more of it",
                                      st.kind, st.index, reached, expected));
    }
}

int64_t Transcoder::FramesDone() const
{
    // Counts video frames when there is a video chain, audio frames otherwise.
    return m_video ? m_video.chain->FramesEncoded() : (m_audio ? m_audio.chain->FramesEncoded() : 0);
}

bool Transcoder::Convert(std::string& error)
{
    const Settings& s = m_effective;
    // Video first, then audio: the order the streams appear in the target.
    std::vector<PipelineRun::Lane> lanes;
    // Only built chains get an output stream; an AddStream failure ends the pass before the header
    // is written.
    for (auto [parts, inputStream] : {std::pair{&m_video, m_input.VideoStream()},
                                      std::pair{&m_audio, m_input.AudioStream()}}) {
        if (!*parts)
            continue;
        const int outputStream = m_output->AddStream(parts->chain->Encoder(), error);
        if (outputStream < 0)
            return false;
        lanes.push_back({inputStream, outputStream, parts->decoder.get(), parts->chain.get()});
    }
    const OutputTags tags{s.metadata, s.id3v1, s.id3v2, s.bitExact};
    if (!m_output->WriteHeader(tags, error))
        return false;
    // A failed seek is not an error; reading continues from the start of the input.
    if (s.start > 0 && !m_input.SeekTo(s.start))
        EngineLog::Info(Format("Cannot seek to %.2f s; reading from the start", s.start));

    PipelineRun::Hooks hooks;
    hooks.secondsDone = [this] { return SecondsDone(); };
    hooks.report = [this] { m_progress.Update(SecondsDone(), FramesDone(), m_output->BytesWritten()); };
    PipelineRun run(m_input, *m_output, s, std::move(lanes), std::move(hooks));
    if (!run.Run(error))
        return false;
    // If neither chain produced a frame, the pass fails even though the pipeline succeeded;
    // ReadError chooses between the two messages.
    const int64_t produced = (m_video ? m_video.chain->FramesEncoded() : 0) +
                             (m_audio ? m_audio.chain->FramesEncoded() : 0);
    if (produced == 0) {
        error = run.ReadError() ? "The input is damaged: nothing could be decoded from it"
                                : "Nothing was converted: the input holds no decodable frames in the chosen range";
        return false;
    }
    // The warnings and afterRun hooks run only after the output has finished without error.
    if (!m_output->Finish(error))
        return false;
    WarnOfShortStreams();
    // The video hook runs before the audio hook.
    for (const StreamParts* parts : {&m_video, &m_audio}) {
        if (*parts && parts->afterRun) {
            const std::string warning = parts->afterRun(parts->chain->BytesEncoded(), parts->chain->SecondsDone());
            if (!warning.empty())
                EngineLog::Warning(warning);
        }
    }
    m_progress.Finish(SecondsDone(), FramesDone(), m_output->BytesWritten());
    return true;
}

} // namespace mvx::engine
