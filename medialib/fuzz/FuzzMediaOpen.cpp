// Fuzz target: the input's first byte picks a file name (".aac" for the raw
// AAC reader, ".dat" for the probe offset, ".mpg", or none), the rest becomes
// the file's content, which is opened through the media layer, given to the
// stream-information read and read packet by packet.
#include "medialib/MediaOpen.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"f.aac", "f.dat", "f.mpg", "f"};
    static const std::string dir = [] {
        av_log_set_level(AV_LOG_QUIET);
        char tmpl[] = "/tmp/mvx-fuzz-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    const std::string path = dir + "/" + kNames[data[0] % 4];
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    mvx::InputContextPtr ic;
    if (mvx::av_open_input_file(ic, path, nullptr, 0, nullptr) == 0) {
        avformat_find_stream_info(ic.get(), nullptr);
        AVPacket* pkt = av_packet_alloc();
        for (int i = 0; i < 64 && av_read_frame(ic.get(), pkt) >= 0; ++i)
            av_packet_unref(pkt);
        av_packet_free(&pkt);
    }
    ::unlink(path.c_str());
    return 0;
}
