#include "medialib/MediaOpen.h"

#include "medialib/FileSource.h"
#include "medialib/FormatRegistry.h"
#include "medialib/FormatScorer.h"
#include "medialib/MediaErrors.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace mvx {

namespace {

// What an opened context carries beside libavformat's own state (in its
// `opaque` field): the file it reads, the parameters it was opened with and
// the program chain a DVD title set was opened with. While the header is
// read, `params` is the caller's own record, so that a reader's changes
// reach the caller; after the open it is the context's copy.
struct InputState {
    std::unique_ptr<FileSource> file;
    FormatParameters own;
    FormatParameters* params = &own;
    int32_t ifoPgc = 0;
};

// Fills `buffer` with up to kProbeBufferSize bytes from the probe offset and
// puts the read position back to byte 0. Returns the number of bytes read.
int ReadProbeBuffer(AVIOContext* io, const std::string& filename, uint8_t* buffer)
{
    int got = 0;
    const std::string ext = FileNameExtension(filename.c_str());
    const int64_t offset = strcasecmp(ext.c_str(), "dat") == 0 ? kDatProbeOffset : 0;
    if (avio_seek(io, offset, SEEK_SET) >= 0) {
        const int n = avio_read(io, buffer, kProbeBufferSize);
        got = n > 0 ? n : 0;
    }
    avio_seek(io, 0, SEEK_SET);
    return got;
}

// The YUV4MPEG reader refuses a picture size it cannot hold with an error
// number of no meaning (its frame header's length is added to the error).
// Its header is one line of text, so the size can be read back to say what
// is wrong.
bool PictureSizeRefused(const AVInputFormat* format, AVIOContext* io)
{
    if (!io || std::strcmp(format->name, "yuv4mpegpipe") != 0 || avio_seek(io, 0, SEEK_SET) < 0)
        return false;
    char line[256] = {};
    const int n = avio_read(io, reinterpret_cast<unsigned char*>(line), sizeof line - 1);
    if (n <= 0 || std::strncmp(line, "YUV4MPEG2", 9) != 0)
        return false;
    long width = 0, height = 0;
    for (const char* p = line; *p && *p != '\n'; ++p) {
        if (p[0] == ' ' && p[1] == 'W')
            width = std::strtol(p + 2, nullptr, 10);
        else if (p[0] == ' ' && p[1] == 'H')
            height = std::strtol(p + 2, nullptr, 10);
    }
    return width > 0 && height > 0 && (width > INT_MAX / 2 || height > INT_MAX / 2 ||
                                       av_image_check_size(static_cast<unsigned>(width),
                                                           static_cast<unsigned>(height), 0, nullptr) < 0);
}

} // namespace

void InputCloser::operator()(AVFormatContext* ctx) const
{
    std::unique_ptr<InputState> state(static_cast<InputState*>(ctx->opaque));
    avformat_close_input(&ctx);  // leaves our own I/O context to `state`
}

FormatParameters* GetFormatParameters(AVFormatContext* ctx)
{
    auto* state = ctx ? static_cast<InputState*>(ctx->opaque) : nullptr;
    return state ? state->params : nullptr;
}

int32_t GetContextIfoPgc(const AVFormatContext* ctx)
{
    const auto* state = ctx ? static_cast<const InputState*>(ctx->opaque) : nullptr;
    return state ? state->ifoPgc : 0;
}

void SetContextIfoPgc(AVFormatContext* ctx, int32_t pgc)
{
    if (auto* state = ctx ? static_cast<InputState*>(ctx->opaque) : nullptr)
        state->ifoPgc = pgc;
}

int av_open_input_file(InputContextPtr& ic, const std::string& filename,
                       const AVInputFormat* format, int bufferSize,
                       FormatParameters* params, const AVIOInterruptCB* interrupt, SourceKinds kinds,
                       int64_t from)
{
    ic.reset();
    av_register_all();
    const auto& formats = FormatRegistry::Get().InputFormats();

    // Probe data stays in this call; the padding behind the buffer stays zero
    // as libavformat's content probes expect.
    uint8_t probeBuffer[kProbeBufferSize + AVPROBE_PADDING_SIZE] = {};
    AVProbeData probe{};
    probe.filename = filename.c_str();
    probe.buf = probeBuffer;
    probe.buf_size = 0;

    const bool forced = format != nullptr;
    if (!forced)
        format = ChooseInputFormat(formats, probe, true);

    auto state = std::make_unique<InputState>();
    if (params)
        state->params = params;
    if (!format || !(format->flags & AVFMT_NOFILE)) {
        state->file = FileSource::Open(filename, bufferSize, interrupt, kinds);
        if (!state->file)
            return kMediaErrIo;
    }
    if (!format) {
        probe.buf_size = ReadProbeBuffer(state->file->Io(), filename, probeBuffer);
        format = ChooseInputFormat(formats, probe, false);
        if (!format)
            return kMediaErrNoFormat;
    }
    if ((format->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(filename.c_str()))
        return kMediaErrNumExpected;

    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return kMediaErrNoMem;
    ctx->opaque = state.get();
    ctx->skip_initial_bytes = from;
    if (interrupt)
        ctx->interrupt_callback = *interrupt;
    if (state->file) {
        ctx->pb = state->file->Io();
        ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // On failure libavformat frees the context (but not our I/O context,
    // which `state` still owns).
    InputState* kept = state.get();
    const int err = avformat_open_input(&ctx, filename.c_str(), format, nullptr);
    if (err < 0)
        return PictureSizeRefused(format, state->file ? state->file->Io() : nullptr) ? kMediaErrPictureSize : err;
    kept->own = *kept->params;
    kept->params = &kept->own;
    state.release();  // now owned by the context, released by InputCloser
    ic.reset(ctx);
    return 0;
}

bool Interrupted(const AVIOInterruptCB* interrupt)
{
    return interrupt && interrupt->callback && interrupt->callback(interrupt->opaque);
}

bool Interrupted(const AVFormatContext* ic)
{
    return Interrupted(&ic->interrupt_callback);
}

} // namespace mvx
