/*
 * For a joined transport stream that has no usable picture stream, no usable sound stream, or
 * neither, each later part that begins program tables of its own is opened as a separate input at
 * that part's byte and probed. The best usable stream of each missing kind is then copied into
 * `ic` as a new stream. Usable and Has decide what is missing, and AddLike copies only the
 * describing fields. The search ends once both kinds are found.
 */
#include "medialib/LaterPartStreams.h"

#include "medialib/Decoder.h"
#include "medialib/LateStreamParameters.h"
#include "medialib/MediaOpen.h"

#include <cstring>

namespace mvx {

namespace {

// A stream of `kind` whose frames can be decoded to a known shape.
bool Usable(const AVStream* st, AVMediaType kind)
{
    return st->codecpar->codec_type == kind && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           FindLavcDecoder(st->codecpar->codec_id) && !LacksParameters(st);
}

bool Has(const AVFormatContext* ic, AVMediaType kind)
{
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        if (Usable(ic->streams[i], kind))
            return true;
    return false;
}

// Copies what describes the stream, not what the demuxer keeps of it.
bool AddLike(AVFormatContext* ic, const AVStream* like)
{
    AVStream* st = avformat_new_stream(ic, nullptr);
    if (!st || avcodec_parameters_copy(st->codecpar, like->codecpar) < 0)
        return false;
    st->time_base = like->time_base;
    st->r_frame_rate = like->r_frame_rate;
    st->avg_frame_rate = like->avg_frame_rate;
    st->sample_aspect_ratio = like->sample_aspect_ratio;
    st->disposition = like->disposition;
    return true;
}

} // namespace

int AddLaterPartStreams(AVFormatContext* ic, const PartTable& table)
{
    if (!ic->iformat || std::strcmp(ic->iformat->name, "mpegts") != 0 || !ic->url)
        return 0;
    // Index 0 stands for pictures and 1 for sound. The loop below runs only while either is still
    // true.
    bool lacks[2] = {!Has(ic, AVMEDIA_TYPE_VIDEO), !Has(ic, AVMEDIA_TYPE_AUDIO)};
    const std::vector<FilePart>& parts = table.Parts();
    int added = 0;
    // Counting starts at 1 because the first part is the one the input's own reader already
    // describes.
    for (size_t k = 1; k < parts.size() && (lacks[0] || lacks[1]); ++k) {
        // Only where tables of a part's own begin does the part name
        // streams the input's reader may not know.
        if (parts[k].tables == 0 || parts[k].tables == parts[k - 1].tables)
            continue;
        if (Interrupted(ic))
            break;
        InputContextPtr own;
        // The part's own reader opens regular files only, starting at the part's byte. A part that
        // fails to open or to be probed is skipped, and later parts are still tried.
        if (av_open_input_file(own, ic->url, ic->iformat, 0, nullptr, &ic->interrupt_callback,
                               SourceKinds::RegularOnly, parts[k].byte) < 0 ||
            avformat_find_stream_info(own.get(), nullptr) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            const AVMediaType kind = i == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
            if (!lacks[i])
                continue;
            const int best = av_find_best_stream(own.get(), kind, -1, -1, nullptr, 0);
            if (best < 0 || !Usable(own->streams[best], kind))
                continue;
            // A failed add returns the count so far. Streams already added stay in `ic` as its
            // last ones.
            if (!AddLike(ic, own->streams[best]))
                return added;
            lacks[i] = false;
            ++added;
        }
    }
    return added;
}

} // namespace mvx
