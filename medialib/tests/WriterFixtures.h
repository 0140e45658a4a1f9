// Short encoded streams made at test time from generated pictures and tones,
// and helpers that write them with the MP4-family writer and read files back
// with libavformat.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "medialib/MuxContext.h"

namespace mvx::test {

struct EncodedStream {
    CodecParametersPtr par;
    AVRational time_base{1, 25};
    std::vector<std::string> packets;
    std::vector<bool> keys;
};

EncodedStream MakeH264(int width, int height, int frames, AVRational timeBase, int bframes = 0);
EncodedStream MakeMpeg4(int width, int height, int frames, AVRational timeBase);
EncodedStream MakeH263(int frames);                     // 176 × 144, 25 fps
EncodedStream MakeAac(int sampleRate, int channels, int frames);
EncodedStream MakeAmr(int frames);                      // one 20 ms frame per packet
EncodedStream MakePcm(int sampleRate, int channels, int packets, int samplesPerPacket);

// The order WriteStreams writes packets in: (stream, packet) pairs
// interleaved by how far each stream has got.
std::vector<std::pair<int, size_t>> InterleaveOrder(const std::vector<const EncodedStream*>& streams);

struct WriteResult {
    int header = 0;
    int trailer = 0;
    std::vector<int> packetResults;
};

// Writes the streams interleaved by time into `path` in format `mode`;
// `configure` may set metadata and limits before the header.
WriteResult WriteStreams(const std::string& path, const std::string& mode,
                         const std::vector<const EncodedStream*>& streams,
                         const std::function<void(MuxContext&)>& configure = {});

struct ReadStream {
    int codec_type = 0;
    int codec_id = 0;
    AVRational time_base{0, 1};
    std::vector<std::string> packets;
    std::vector<int64_t> durations;
    std::vector<int64_t> dts;
    int decodedFrames = 0;      // pictures or audio frames the decoder gave back
    bool decodeErrors = false;
    int width = 0, height = 0, sample_rate = 0, channels = 0;
};

// Opens the file with libavformat, reads every packet and decodes it; false
// when the file cannot be opened.
bool ReadBack(const std::string& path, std::vector<ReadStream>& out);

// The file's metadata tag `key` as libavformat reads it ("" when absent).
std::string ReadTag(const std::string& path, const std::string& key);

// Packets of `s` joined `n` at a time (AMR frames, PCM blocks).
EncodedStream Grouped(const EncodedStream& s, int n);

// Captures the media library's log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text() const;
};

} // namespace mvx::test
