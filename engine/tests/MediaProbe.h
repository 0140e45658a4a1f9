// Test helper: what an output file holds, read back with libavformat.
#pragma once

#include <string>
#include <vector>

namespace mvx::test {

struct ProbedStream {
    std::string kind;   // "video" or "audio"
    std::string codec;  // the library's codec name
    int width = 0, height = 0;
    double frameRate = 0;
    double aspect = 0;  // display aspect
    int sampleRate = 0, channels = 0;
    double seconds = 0;  // from the first packet's start to the last one's end
    int packets = 0;
    long long bytes = 0;  // the packets' sizes summed
    // Kilobits per second over the stream's time; 0 when it has none.
    double KbitPerSecond() const { return seconds > 0 ? bytes * 8 / seconds / 1000 : 0; }
};

struct ProbedMedia {
    bool opened = false;
    std::string format;
    std::vector<ProbedStream> streams;
    std::vector<std::pair<std::string, std::string>> tags;
    const ProbedStream* Find(const std::string& kind) const;
    std::string Tag(const std::string& key) const;
};

ProbedMedia ProbeMedia(const std::string& path);

} // namespace mvx::test
