#include "medialib/DiscAccessHelper/TitleDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace mvx::dah {

namespace {

constexpr int kIoBufferSize = 64 * TitleSetReader::kSectorSize;
constexpr int kChannels = 2;
// Sound may arrive this far off its place before silence is put in or
// samples are dropped.
constexpr double kSoundSlack = 0.04;
// Decoded pictures kept waiting while the sound is read ahead.
constexpr size_t kMaxPendingPictures = 120;
// The longest stretch the sound's own times may leave without sound, filled
// with silence. A jump in its times further than this, forward or back, is a
// break in the times (a damaged or rewritten timestamp), not a stretch
// without sound: the sound goes on where it was, and its clock from there.
constexpr double kMaxSoundGap = 10.0;
// Sound read ahead while looking for the next picture, at most.
constexpr double kMaxPendingSound = 2 * kMaxSoundGap;
constexpr double kPtsClock = 90000.0;
// A seek restarts decoding this far ahead of the time sought, since a
// sector seldom starts a group of pictures: the group that holds the time
// is then decoded whole, and what plays before the time is dropped. Where
// that was not far enough (the sectors of a cell hold its seconds
// unevenly), the restart goes twice as far back, a few times at most.
constexpr double kSeekLeadIn = 1.0;
constexpr int kSeekTries = 3;

bool IsTrackId(int id, int track)
{
    return id == 0x80 + track || id == 0x88 + track || id == 0xa0 + track || id == 0x1c0 + track;
}

} // namespace

AVRational OutputFrameRate(int index)
{
    static const AVRational kRates[5] = {{24000, 1001}, {24000, 1000}, {25000, 1000}, {30000, 1001}, {30000, 1000}};
    return static_cast<unsigned>(index) < 5 ? kRates[index] : AVRational{25000, 1001};
}

std::unique_ptr<TitleDecoder> TitleDecoder::Open(const std::vector<std::string>& parts,
                                                 const DecodeOptions& options, std::string& error)
{
    if (parts.empty()) {
        error = "the title set has no VOB files";
        return nullptr;
    }
    std::unique_ptr<TitleDecoder> d(new TitleDecoder);
    d->m_reader = TitleSetReader::Open(parts.front(), error);
    if (!d->m_reader)
        return nullptr;
    if (!d->m_reader->SelectChain(options.pgc)) {
        error = "the title set has no program chain " + std::to_string(options.pgc);
        return nullptr;
    }
    if (d->m_reader->Chain().cell_count == 0 || d->m_reader->Size() == 0) {
        error = "the program chain has no cells";
        return nullptr;
    }
    d->m_firstPts.assign(d->m_reader->Chain().cell_count, AV_NOPTS_VALUE);
    d->m_outFps = OutputFrameRate(options.outFrameRate);
    if (!d->OpenDemuxer(error))
        return nullptr;

    // The video stream and the audio stream of the chosen track.
    for (unsigned i = 0; i < d->m_fmt->nb_streams; ++i) {
        const AVStream* st = d->m_fmt->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && d->m_videoStream < 0 && par->width > 0)
            d->m_videoStream = static_cast<int>(i);
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 &&
            (d->m_audioStream < 0 || IsTrackId(st->id, options.track)) &&
            !(d->m_audioStream >= 0 && IsTrackId(d->m_fmt->streams[d->m_audioStream]->id, options.track)))
            d->m_audioStream = static_cast<int>(i);
    }
    if (d->m_videoStream < 0) {
        error = "the title set holds no video the back end can read";
        return nullptr;
    }
    if (!d->OpenDecoder(d->m_videoStream, d->m_video, error))
        return nullptr;
    if (d->m_audioStream >= 0 && !d->OpenDecoder(d->m_audioStream, d->m_audio, error))
        return nullptr;

    const AVStream* vst = d->m_fmt->streams[d->m_videoStream];
    d->m_width = vst->codecpar->width;
    d->m_height = vst->codecpar->height;
    d->m_layout = PackedYuv420{d->m_width, d->m_height};
    if (!d->m_layout.Valid()) {
        error = "the title set's pictures have no usable size";
        return nullptr;
    }
    AVRational rate = vst->avg_frame_rate.num > 0 ? vst->avg_frame_rate : vst->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        d->m_inRate = av_q2d(rate);
    const bool ownRate = options.downsampling == 2 || options.downsampling == 4;
    const int sourceRate = d->m_audioStream >= 0 ? d->m_fmt->streams[d->m_audioStream]->codecpar->sample_rate : 48000;
    d->m_outRate = ownRate ? sourceRate : 44100;
    d->m_picture.resize(d->m_layout.TotalBytes());
    d->m_pkt = av_packet_alloc();
    d->m_frame = av_frame_alloc();
    if (!d->m_pkt || !d->m_frame) {
        error = "out of memory";
        return nullptr;
    }
    d->Restart(0.0, 0);
    return d;
}

TitleDecoder::~TitleDecoder()
{
    for (Picture& p : m_pictures)
        av_frame_free(&p.frame);
    av_frame_free(&m_frame);
    av_packet_free(&m_pkt);
    sws_freeContext(m_sws);
    swr_free(&m_swr);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_fmt);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

int TitleDecoder::ReadPacket(void* opaque, uint8_t* buf, int size)
{
    const int got = static_cast<TitleDecoder*>(opaque)->m_reader->Read(buf, size);
    if (got > 0)
        return got;
    return got == 0 ? AVERROR_EOF : AVERROR(EIO);
}

int64_t TitleDecoder::Seek(void* opaque, int64_t offset, int whence)
{
    TitleSetReader& r = *static_cast<TitleDecoder*>(opaque)->m_reader;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return r.Size();
    const int64_t base = whence == SEEK_CUR ? r.Position() : whence == SEEK_END ? r.Size() : 0;
    return r.SeekBytes(base + offset) ? r.Position() : AVERROR(EINVAL);
}

bool TitleDecoder::OpenDemuxer(std::string& error)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) {
        error = "out of memory";
        return false;
    }
    m_io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &Seek);
    if (!m_io) {
        av_free(buffer);
        error = "out of memory";
        return false;
    }
    m_fmt = avformat_alloc_context();
    if (!m_fmt) {
        error = "out of memory";
        return false;
    }
    m_fmt->pb = m_io;
    m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* ps = av_find_input_format("mpeg");
    if (avformat_open_input(&m_fmt, "", ps, nullptr) < 0) {
        error = "the VOB files hold no MPEG program stream";
        return false;
    }
    if (avformat_find_stream_info(m_fmt, nullptr) < 0) {
        error = "the streams of the VOB files cannot be read";
        return false;
    }
    return true;
}

bool TitleDecoder::OpenDecoder(int stream, AVCodecContext*& ctx, std::string& error)
{
    const AVStream* st = m_fmt->streams[stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(st->codecpar->codec_id);
        return false;
    }
    ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
        error = "out of memory";
        return false;
    }
    ctx->pkt_timebase = st->time_base;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        error = std::string("cannot open the ") + codec->name + " decoder";
        return false;
    }
    return true;
}

void TitleDecoder::Restart(double seconds, int64_t pos)
{
    avio_seek(m_io, pos, SEEK_SET);
    avformat_flush(m_fmt);
    avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    swr_free(&m_swr);
    for (Picture& p : m_pictures)
        av_frame_free(&p.frame);
    m_pictures.clear();
    m_sound.clear();
    m_soundShift = 0;
    m_havePicture = false;
    m_lastPictureTime = -1;
    m_dataEnded = false;
    m_awaitKey = false;
    m_leadIn = false;
    m_keyTime = -std::numeric_limits<double>::infinity();
    m_start = seconds;
    m_frameIndex = 0;
    m_samplesOut = 0;
    m_lastCell = m_reader->CellAt(pos);
    m_currentTime.store(seconds);
}

double TitleDecoder::TitleTime(const AVFrame* frame, const AVStream* st)
{
    if (frame->pkt_pos >= 0)
        m_lastCell = m_reader->CellAt(frame->pkt_pos);
    const int cell = m_lastCell;
    const int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        return -1;
    const int64_t pts90 = av_rescale_q(ts, st->time_base, AVRational{1, 90000});
    int64_t base = m_reader->CellStartPts(cell);
    if (base < 0) {
        if (m_firstPts[cell] == AV_NOPTS_VALUE)
            m_firstPts[cell] = pts90;
        base = m_firstPts[cell];
    }
    return m_reader->CellStart(cell) + double(pts90 - base) / kPtsClock;
}

void TitleDecoder::Decode(AVCodecContext* ctx, const AVPacket* pkt)
{
    if (avcodec_send_packet(ctx, pkt) < 0 && pkt)
        return;  // a damaged packet is skipped
    const AVStream* st = m_fmt->streams[ctx == m_video ? m_videoStream : m_audioStream];
    const double half = 0.5 / av_q2d(m_outFps);
    while (avcodec_receive_frame(ctx, m_frame) == 0) {
        const double t = TitleTime(m_frame, st);
        if (ctx == m_video) {
            if (KeepPicture(m_frame, t, half)) {
                m_leadIn = false;
                m_pictures.push_back({t, m_frame});
                m_frame = av_frame_alloc();
                if (!m_frame)
                    return;
            }
        } else {
            TakeSound(m_frame, t);
        }
        av_frame_unref(m_frame);
    }
}

bool TitleDecoder::KeepPicture(const AVFrame* frame, double t, double half)
{
    if (m_awaitKey) {
        if (!frame->key_frame)
            return false;
        m_awaitKey = false;
        m_keyTime = t;
    }
    // Pictures that play before the first whole one (the leading pictures
    // of an open group) lack what they refer to.
    return t >= m_keyTime && t >= m_start - half;
}

bool TitleDecoder::PumpOne()
{
    if (m_dataEnded)
        return false;
    const int rc = av_read_frame(m_fmt, m_pkt);
    if (rc < 0) {
        // End of the chain's data (or a part of it that cannot be read):
        // drain what the decoders hold.
        m_dataEnded = true;
        Decode(m_video, nullptr);
        if (m_audio)
            Decode(m_audio, nullptr);
        return false;
    }
    if (m_pkt->stream_index == m_videoStream)
        Decode(m_video, m_pkt);
    else if (m_audio && m_pkt->stream_index == m_audioStream)
        Decode(m_audio, m_pkt);
    av_packet_unref(m_pkt);
    return true;
}

void TitleDecoder::AppendSilence(int64_t frames)
{
    if (frames > 0)
        m_sound.insert(m_sound.end(), size_t(frames) * kChannels, 0);
}

void TitleDecoder::TakeSound(const AVFrame* frame, double at)
{
    if (!m_swr) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, frame->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&in, &frame->ch_layout);
        const int rc = swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, m_outRate, &in,
                                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return;
        }
    }
    const int room = swr_get_out_samples(m_swr, frame->nb_samples);
    if (room <= 0)
        return;
    std::vector<int16_t> out(size_t(room) * kChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
    const int got = swr_convert(m_swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0)
        return;
    int64_t skip = 0;
    if (at >= 0) {
        // Where the sound already gathered ends on the timeline, against where
        // this frame belongs: fill a gap with silence, drop an overlap.
        const double end = m_start + double(m_samplesOut + int64_t(m_sound.size() / kChannels)) / m_outRate;
        double gap = at + m_soundShift - end;
        // Sound decoded ahead of a seek's time is dropped, however far
        // ahead: it is no break in the sound's times.
        const bool ahead = m_leadIn && gap < 0;
        if (std::fabs(gap) > kMaxSoundGap && !ahead) {
            m_soundShift -= gap;
            gap = 0;
        }
        if (gap > kSoundSlack)
            AppendSilence(std::llround(gap * m_outRate));
        else if (gap < -kSoundSlack)
            skip = std::min<int64_t>(got, std::llround(-gap * m_outRate));
    }
    m_sound.insert(m_sound.end(), out.begin() + skip * kChannels, out.begin() + int64_t(got) * kChannels);
}

void TitleDecoder::TakePicture(const AVFrame* f)
{
    uint8_t* dst[4] = {m_picture.data(), m_picture.data() + m_layout.UOffset(),
                       m_picture.data() + m_layout.VOffset(), nullptr};
    int lines[4] = {m_width, m_layout.ChromaWidth(), m_layout.ChromaWidth(), 0};
    if (f->format == AV_PIX_FMT_YUV420P && f->width == m_width && f->height == m_height) {
        av_image_copy(dst, lines, const_cast<const uint8_t**>(f->data), f->linesize, AV_PIX_FMT_YUV420P,
                      m_width, m_height);
    } else {
        m_sws = sws_getCachedContext(m_sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), m_width,
                                     m_height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_sws)
            return;
        sws_scale(m_sws, f->data, f->linesize, 0, f->height, dst, lines);
    }
    m_havePicture = true;
}

bool TitleDecoder::Fetch(FRAME* frame, int* width, int* height, int16_t** samples, int* count)
{
    m_seekMovesOn = false;
    if (!FetchNext(frame, width, height, samples, count)) {
        m_failedAt = std::max(m_failedAt, m_reader->Position());
        return false;
    }
    m_failedAt = -1;
    return true;
}

bool TitleDecoder::FetchNext(FRAME* frame, int* width, int* height, int16_t** samples, int* count)
{
    const double fps = av_q2d(m_outFps);
    const double t = m_start + double(m_frameIndex) / fps;
    const double half = 0.5 / fps;
    if (t >= m_reader->ChainDuration() - 1e-6)
        return false;

    // The picture due at t: the last decoded one that starts by then.
    while (!m_dataEnded && (m_pictures.empty() || m_pictures.back().time <= t + half) &&
           double(m_sound.size() / kChannels) < kMaxPendingSound * m_outRate)
        PumpOne();
    auto take = [this] {
        Picture p = m_pictures.front();
        m_pictures.pop_front();
        TakePicture(p.frame);
        m_lastPictureTime = p.time;
        av_frame_free(&p.frame);
    };
    while (!m_pictures.empty() && m_pictures.front().time <= t + half)
        take();
    // Nothing shown yet and nothing due: the first picture that comes stands in.
    if (!m_havePicture && !m_pictures.empty())
        take();
    if (!m_havePicture)
        return false;
    // After the last picture only its own frame time is played out.
    if (m_dataEnded && m_pictures.empty() && t >= m_lastPictureTime + 1.0 / m_inRate - 1e-6)
        return false;

    // The sound until the next output frame.
    const int64_t target = av_rescale(m_frameIndex + 1, int64_t(m_outRate) * m_outFps.den, m_outFps.num);
    const int64_t need = target - m_samplesOut;
    while (int64_t(m_sound.size() / kChannels) < need && !m_dataEnded && m_pictures.size() < kMaxPendingPictures)
        PumpOne();
    if (int64_t(m_sound.size() / kChannels) < need)
        AppendSilence(need - int64_t(m_sound.size() / kChannels));
    m_out.assign(m_sound.begin(), m_sound.begin() + need * kChannels);
    m_sound.erase(m_sound.begin(), m_sound.begin() + need * kChannels);
    m_samplesOut = target;

    frame->y = m_picture.data();
    frame->u = frame->y + m_layout.UOffset();
    frame->v = frame->y + m_layout.VOffset();
    frame->a = nullptr;
    frame->id = static_cast<int32_t>(m_frameIndex);
    frame->pts = t;
    frame->sy = 0;
    frame->ey = m_height - 1;
    *width = m_width;
    *height = m_height;
    *samples = m_out.empty() ? nullptr : m_out.data();
    *count = static_cast<int>(m_out.size());
    ++m_frameIndex;
    m_currentTime.store(t);
    return true;
}

bool TitleDecoder::Reinit(int64_t timeUs)
{
    int64_t pos = 0;
    int cell = 0;
    double cellStart = 0;
    const double t = double(timeUs) / 1e6;
    // The sector seek that follows moves on too. A time past the chain has
    // no sector, so no seek follows: the next seek is one of its own (after
    // playing to the end, a seek back).
    const bool inChain = m_reader->PositionOfTime(t, pos, cell, cellStart);
    m_seekMovesOn = m_failedAt >= 0 && inChain;
    if (!inChain || pos <= m_failedAt)
        return false;
    Restart(t, pos);
    return true;
}

bool TitleDecoder::SeekSector(int32_t sector)
{
    // After a failure, the sector counts only where the chain holds it
    // beyond what was read (a cell played twice holds it twice).
    const bool movesOn = m_seekMovesOn;
    m_seekMovesOn = false;
    const int64_t pos = m_reader->PositionOfSector(sector, movesOn ? m_failedAt + 1 : 0);
    if (pos < 0)
        return false;
    const double at = m_reader->TimeOfPosition(pos);
    if (movesOn) {
        Restart(at, pos);
        return true;
    }
    m_failedAt = -1;  // a seek of the reader's own starts afresh
    StartAhead(at, pos);
    return true;
}

void TitleDecoder::StartAhead(double at, int64_t pos)
{
    const double half = 0.5 / av_q2d(m_outFps);
    double lead = kSeekLeadIn;
    for (int i = 0; i < kSeekTries; ++i, lead *= 2) {
        int64_t from = 0;
        int cell = 0;
        double cellTime = 0;
        if (at <= lead || !m_reader->PositionOfTime(at - lead, from, cell, cellTime))
            from = 0;
        from = std::min(from, pos);
        Restart(at, from);
        m_awaitKey = true;
        m_leadIn = true;
        // Decoded up to the first picture kept, which must not play after
        // the time sought.
        while (m_pictures.empty() && !m_dataEnded &&
               double(m_sound.size() / kChannels) < kMaxPendingSound * m_outRate)
            PumpOne();
        if (from == 0 || (!m_pictures.empty() && m_pictures.front().time <= at + half))
            return;
    }
}

} // namespace mvx::dah
