#include "medialib/MovWriter.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/bswap.h>
#include <libavutil/log.h>
}

#include "medialib/MovBoxIO.h"
#include "medialib/MovCodecTags.h"
#include "medialib/MovHeaderBoxes.h"
#include "medialib/MovMovieBox.h"
#include "medialib/MuxContext.h"

namespace mvx {
namespace {

constexpr int64_t kMacEpochOffset = 2082844800;  // 1904 to 1970, in seconds
constexpr int kMaxAmrFrames = 100;
const int kAmrPackedSize[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 0};

bool ChooseTag(MuxStream& st, MOVIndex& track, const MuxContext& s)
{
    const AVCodecParameters* par = st.par.get();
    // libavformat keeps four-character codes first character lowest; the
    // writer's tags are first character highest, as they go into the file.
    const uint32_t streamTag = av_bswap32(par->codec_tag);
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        track.tag = streamTag ? streamTag : MovVideoTag(par->codec_id);
        if (!track.tag) {
            const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
            track.tag = av_bswap32(av_codec_get_tag(tables, par->codec_id));
            if (track.tag)
                av_log(nullptr, AV_LOG_WARNING, "Warning, using MS style video codec tag, the file may be unplayable!\n");
        }
        track.bit_rate = s.video_bit_rate;
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        track.tag = streamTag ? streamTag : MovAudioTag(par->codec_id);
        if (!track.tag) {
            const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
            const unsigned wav = av_codec_get_tag(tables, par->codec_id);
            if (wav) {
                track.tag = MakeTag('m', 's', char(wav >> 8), char(wav));
                av_log(nullptr, AV_LOG_WARNING, "Warning, using MS style audio codec tag, the file may be unplayable!\n");
            }
        }
        track.bit_rate = s.audio_bit_rate;
    } else {
        track.tag = 0;
        track.bit_rate = 0;
    }
    if (!track.tag) {
        av_log(nullptr, AV_LOG_ERROR, "Error, codec %s has no sample-entry type in this format\n",
               avcodec_get_name(par->codec_id));
        return false;
    }
    return true;
}

bool PspStreamsOk(const MuxContext& s)
{
    if (s.streams.size() != 2)
        return false;
    const AVMediaType a = s.streams[0].par->codec_type, b = s.streams[1].par->codec_type;
    return (a == AVMEDIA_TYPE_VIDEO && b == AVMEDIA_TYPE_AUDIO) ||
           (a == AVMEDIA_TYPE_AUDIO && b == AVMEDIA_TYPE_VIDEO);
}

bool PspSizeOk(const MuxContext& s)
{
    for (const MuxStream& st : s.streams) {
        const AVCodecParameters* par = st.par.get();
        if (par->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        const int64_t pixels = int64_t(par->width) * par->height;
        if (pixels > 76800 && !(par->width == 480 && par->height == 272))
            return false;
    }
    return true;
}

unsigned SamplesInPacket(const AVCodecParameters* par, const AVPacket& pkt)
{
    if (par->codec_type == AVMEDIA_TYPE_VIDEO)
        return 1;
    if (par->codec_type != AVMEDIA_TYPE_AUDIO)
        return 0;
    const int channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : 1;
    switch (par->codec_id) {
    case AV_CODEC_ID_AMR_NB: {
        unsigned frames = 0;
        int pos = 0;
        while (pos < pkt.size && frames < kMaxAmrFrames) {
            // A frame type without speech data (NO_DATA) is its header byte
            // alone; counting it as empty would count one byte a hundred times.
            pos += std::max(1, kAmrPackedSize[(pkt.data[pos] >> 3) & 0x0F]);
            ++frames;
        }
        return frames;
    }
    case AV_CODEC_ID_PCM_ALAW:
        return pkt.size / channels;
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S16LE:
        return pkt.size / (2 * channels);
    default:
        return 1;
    }
}

bool CarriesGlobalHeader(AVCodecID id)
{
    return id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_AAC;
}

// Opens the next "mdat" at the current position: the first in the 32-bit
// form, a second one (once the first is full) in the 64-bit form.
void OpenMdat(MOVContext& mov, AVIOContext* pb, bool wide)
{
    if (!wide) {
        mov.mdat_pos = avio_tell(pb);
        avio_wb32(pb, 0);
        PutTag(pb, "mdat");
        return;
    }
    mov.mdat64_pos = avio_tell(pb);
    avio_wb32(pb, 1);
    PutTag(pb, "mdat");
    avio_wb64(pb, 0);
}

void CloseMdats(MOVContext& mov, AVIOContext* pb)
{
    const int64_t end = avio_tell(pb);
    if (mov.mdat64_pos < 0) {
        PatchBE32(pb, mov.mdat_pos, static_cast<uint32_t>(end - mov.mdat_pos));
        return;
    }
    const uint64_t size = end - mov.mdat64_pos;
    avio_seek(pb, mov.mdat64_pos + 8, SEEK_SET);
    avio_wb64(pb, size);
    avio_seek(pb, end, SEEK_SET);
}

} // namespace

int mov_write_header(MuxContext& s)
{
    MOVContext& mov = s.priv;
    if (s.streams.size() > size_t(kMovMaxTracks)) {
        av_log(nullptr, AV_LOG_ERROR, "error: at most %d streams can be written, %zu given\n",
               kMovMaxTracks, s.streams.size());
        return -1;
    }
    if (!s.pb || !(s.pb->seekable & AVIO_SEEKABLE_NORMAL)) {
        av_log(nullptr, AV_LOG_ERROR, "error: the output must be seekable\n");
        return -1;
    }
    for (size_t i = 0; i < s.streams.size(); ++i) {
        MOVIndex& track = mov.tracks[i];
        track = MOVIndex{};
        track.enc = &s.streams[i];
        if (!ChooseTag(s.streams[i], track, s))
            return -1;
        // Every sample's time is counted in the time base: without one the
        // file would get no length.
        const AVRational tb = s.streams[i].time_base;
        if (tb.num <= 0 || tb.den <= 0) {
            av_log(nullptr, AV_LOG_ERROR, "error: stream %zu has no usable time base (%d/%d)\n", i, tb.num, tb.den);
            return -1;
        }
    }
    mov.nb_streams = static_cast<int>(s.streams.size());

    mov.mode = 0;
    mov.m_ident = 0;
    mov.mode = MovModeFromName(s.format_name);

    if (mov.mode != MODE_MOV)
        mov_write_ftyp_tag(s.pb, mov.mode);
    if (mov.mode == MODE_PSP) {
        if (!PspStreamsOk(s)) {
            av_log(nullptr, AV_LOG_ERROR, "PSP mode need one video and one audio stream\n");
            return -1;
        }
        if (!PspSizeOk(s)) {
            av_log(nullptr, AV_LOG_ERROR, "error: PSP mode need width*height < 76800 or must be 480x272\n");
            return -1;
        }
        mov_write_psp_prof_tag(s);
    }
    if (mov.mode == MODE_KDDI)
        mov_write_kddi_tags(s);

    for (int i = 0; i < mov.nb_streams; ++i)
        mov.tracks[i].mode = mov.mode;
    avio_flush(s.pb);
    return s.pb->error < 0 ? -1 : 0;
}

int mov_write_packet(MuxContext& s, const AVPacket& pkt)
{
    MOVContext& mov = s.priv;
    AVIOContext* pb = s.pb;
    if (pkt.size == 0)
        return 0;
    // The sizes and the index are patched in place, so an output that cannot
    // seek would end up as a broken file: refuse it instead of dropping data.
    if (!pb || !(pb->seekable & AVIO_SEEKABLE_NORMAL))
        return -1;
    if (pkt.stream_index < 0 || pkt.stream_index >= mov.nb_streams)
        return -1;

    MOVIndex& track = mov.tracks[pkt.stream_index];
    const AVCodecParameters* par = track.enc->par.get();
    const unsigned samples = SamplesInPacket(par, pkt);

    if (CarriesGlobalHeader(par->codec_id) && track.vosLen == 0 && par->extradata_size > 0) {
        track.vosData.assign(par->extradata, par->extradata + par->extradata_size);
        track.vosLen = par->extradata_size;
    }

    if (!mov.mdat_written) {
        OpenMdat(mov, pb, false);
        mov.mdat_written = true;
        mov.time = s.timestamp + kMacEpochOffset;
    } else if (mov.mdat64_pos < 0 &&
               uint64_t(avio_tell(pb) - mov.mdat_pos) + uint64_t(pkt.size) > mov.limit32) {
        // The first "mdat" would outgrow its 32-bit size: close it and carry on
        // in a second one with a 64-bit size.
        PatchBE32(pb, mov.mdat_pos, static_cast<uint32_t>(avio_tell(pb) - mov.mdat_pos));
        OpenMdat(mov, pb, true);
    }

    MOVIentry e;
    e.pos = avio_tell(pb);
    e.size = static_cast<unsigned>(pkt.size);
    e.samplesInChunk = samples;
    e.entries = samples;
    e.key_frame = par->codec_type == AVMEDIA_TYPE_VIDEO && (pkt.flags & AV_PKT_FLAG_KEY);
    // Samples are timed by their packets' timestamps when every packet is one
    // sample with a decoding time later than the one before.
    const int64_t dts = pkt.dts != AV_NOPTS_VALUE ? pkt.dts : pkt.pts;
    const bool later = track.cluster.Size() == 0 || dts > track.cluster[track.cluster.Size() - 1].dts;
    if (samples != 1 || dts == AV_NOPTS_VALUE || !later)
        track.timed = false;
    e.dts = dts != AV_NOPTS_VALUE ? dts : INT64_MIN;
    track.lastDuration = pkt.duration;
    if (!track.cluster.Append(e))
        return -1;
    track.ents_allocated = static_cast<long>(track.cluster.Allocated());
    if (e.key_frame)
        track.hasKeyframes = true;
    ++track.entry;
    track.sampleCount += samples;
    track.mdat_size += pkt.size;

    // No flush per packet: the I/O context's buffer batches the writes (a
    // flush per packet costs more than the rest of the writer), and the file
    // is only usable once the trailer has written "moov" anyway.
    avio_write(pb, pkt.data, pkt.size);
    return pb->error < 0 ? -1 : 0;
}

int mov_write_trailer(MuxContext& s)
{
    MOVContext& mov = s.priv;
    AVIOContext* pb = s.pb;
    if (mov.mdat_written)
        CloseMdats(mov, pb);
    if (mov_write_moov_tag(s) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "error: the streams' timestamps give the file no length it can hold\n");
        return -1;
    }
    for (int i = 0; i < mov.nb_streams; ++i) {
        MOVIndex& t = mov.tracks[i];
        t.cluster.Clear();
        t.vosData.clear();
        t.vosLen = 0;
        t.entry = 0;
        t.ents_allocated = 0;
    }
    avio_flush(pb);
    return pb->error < 0 ? pb->error : 0;
}

} // namespace mvx
