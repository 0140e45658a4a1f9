/*
 * Opens the file with no format or options, requires at least one stream, and reads a single
 * packet. The packet is freed before the result is returned.
 */
#include "frame/MediaReadBack.h"

#include "medialib/MediaOpen.h"

namespace mvx {

bool OpensAsMedia(const wxString& path)
{
    InputContextPtr ic;
    if (av_open_input_file(ic, std::string(path.fn_str()), nullptr, 0, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(ic.get(), nullptr) < 0 || ic->nb_streams == 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    const bool read = av_read_frame(ic.get(), packet) >= 0;
    av_packet_free(&packet);
    return read;
}

} // namespace mvx
