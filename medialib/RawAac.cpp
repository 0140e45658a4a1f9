#include "medialib/RawAac.h"

#include "medialib/FormatRegistry.h"
#include "medialib/MediaErrors.h"

#include <cstring>

namespace mvx {

namespace {

constexpr int kAdtsPrefix = 6;          // bytes read before the frame length is known
constexpr int kAdtsHeader = 7;          // a header without its CRC
constexpr int kSamplesPerFrame = 1024;

int AdtsSampleRate(const uint8_t* header)
{
    static const int kRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                   16000, 12000, 11025, 8000,  7350,  0,     0,     0};
    return kRates[(header[2] >> 2) & 0x0f];
}

// What the ADTS headers of a file say, read from the current position to the
// end (or the first frame that does not follow): headers only, no decoding.
struct AdtsScan {
    int64_t samples = 0;
    int64_t bytes = 0;
    int rate = 0;
};

// Every frame is counted, so a file whose bit rate varies (silence first,
// then music) still gets its true length: libavformat, which an outside
// reader cannot ask to parse its stream, would otherwise guess the length
// from the file size. The read position is put back where it was.
AdtsScan ScanFrames(AVIOContext* pb)
{
    AdtsScan scan;
    const int64_t start = avio_tell(pb);
    uint8_t header[kAdtsHeader];
    while (avio_read(pb, header, kAdtsHeader) == kAdtsHeader) {
        const int length = AdtsFrameLength(header);
        if (length < kAdtsHeader)
            break;
        if (scan.rate == 0)
            scan.rate = AdtsSampleRate(header);
        // The low two bits of byte 6: raw data blocks in the frame, less one.
        scan.samples += int64_t((header[6] & 0x03) + 1) * kSamplesPerFrame;
        scan.bytes += length;
        if (length > kAdtsHeader && avio_skip(pb, length - kAdtsHeader) < 0)
            break;
    }
    avio_seek(pb, start, SEEK_SET);
    return scan;
}

int RawWritePacket(AVFormatContext* s, AVPacket* pkt)
{
    avio_write(s->pb, pkt->data, pkt->size);
    return 0;
}

AVInputFormat MakeInput()
{
    AVInputFormat f{};
    f.name = "aac";
    f.long_name = "raw aac";
    f.extensions = "aac";
    f.read_header = aac_read_header;
    f.read_packet = aac_read_packet;
    return f;
}

AVOutputFormat MakeOutput()
{
    AVOutputFormat f{};
    f.name = "aac";
    f.long_name = "raw aac";
    f.mime_type = "audio/aac";
    f.extensions = "aac";
    f.audio_codec = AV_CODEC_ID_AAC;
    f.video_codec = AV_CODEC_ID_NONE;
    f.subtitle_codec = AV_CODEC_ID_NONE;
    // Raw bytes carry no timestamps; this keeps libavformat's muxer from
    // asking for them.
    f.flags = AVFMT_NOTIMESTAMPS;
    f.write_packet = RawWritePacket;
    return f;
}

} // namespace

int AdtsFrameLength(const uint8_t* header)
{
    return ((header[3] & 0x03) << 11) | (header[4] << 3) | (header[5] >> 5);
}

const AVInputFormat* RawAacInputFormat()
{
    static const AVInputFormat format = MakeInput();
    return &format;
}

const AVOutputFormat* RawAacOutputFormat()
{
    static const AVOutputFormat format = MakeOutput();
    return &format;
}

int aac_read_header(AVFormatContext* s)
{
    AVStream* st = avformat_new_stream(s, nullptr);
    if (!st)
        return kMediaErrNoMem;
    st->id = 0;
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = AV_CODEC_ID_AAC;
    const AdtsScan scan = ScanFrames(s->pb);
    if (scan.rate > 0 && scan.samples > 0) {
        st->time_base = AVRational{1, scan.rate};
        st->start_time = 0;
        st->duration = scan.samples;
        st->codecpar->bit_rate = scan.bytes * 8 * scan.rate / scan.samples;
    }
    return 0;
}

int aac_read_packet(AVFormatContext* s, AVPacket* pkt)
{
    uint8_t header[kAdtsPrefix];
    if (avio_read(s->pb, header, kAdtsPrefix) != kAdtsPrefix)
        return kMediaErrIo;
    // The length is checked before anything is copied: a length below the six
    // bytes already read must not size the packet the header goes into.
    const int length = AdtsFrameLength(header);
    if (length <= kAdtsPrefix)
        return kMediaErrIo;
    if (av_new_packet(pkt, length) < 0)
        return kMediaErrIo;
    std::memcpy(pkt->data, header, kAdtsPrefix);
    const int got = avio_read(s->pb, pkt->data + kAdtsPrefix, length - kAdtsPrefix);
    if (got <= 0) {
        av_packet_unref(pkt);
        return kMediaErrIo;
    }
    av_shrink_packet(pkt, kAdtsPrefix + got);
    pkt->stream_index = 0;
    return pkt->size;
}

void RawInit(FormatRegistry& registry)
{
    registry.ReplaceInput("aac", RawAacInputFormat());
    registry.InsertOutputAfter("ac3", RawAacOutputFormat());
}

} // namespace mvx
