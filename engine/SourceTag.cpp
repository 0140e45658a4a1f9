/*
 * Make copies a stream's codec parameters and time base into a heap Source wrapped by a read-only
 * buffer whose free callback releases both. Parameters and TimeBase read them back, giving null or
 * 0/1 when there is no tag.
 */
#include "engine/SourceTag.h"

namespace mvx::engine::SourceTag {

namespace {
struct Source {
    AVCodecParameters* parameters = nullptr;
    AVRational timeBase{0, 1};
};

// The buffer's free callback; data is the Source pointer handed to av_buffer_create.
void Free(void*, uint8_t* data)
{
    auto* source = reinterpret_cast<Source*>(data);
    avcodec_parameters_free(&source->parameters);
    delete source;
}
} // namespace

AVBufferRef* Make(const AVStream* stream)
{
    auto* source = new Source;
    source->parameters = avcodec_parameters_alloc();
    source->timeBase = stream->time_base;
    if (!source->parameters || avcodec_parameters_copy(source->parameters, stream->codecpar) < 0) {
        // Freed directly because no buffer owns the Source yet.
        Free(nullptr, reinterpret_cast<uint8_t*>(source));
        return nullptr;
    }
    AVBufferRef* tag = av_buffer_create(reinterpret_cast<uint8_t*>(source), sizeof(Source), Free, nullptr,
                                        AV_BUFFER_FLAG_READONLY);
    if (!tag)
        Free(nullptr, reinterpret_cast<uint8_t*>(source));
    return tag;
}

const AVCodecParameters* Parameters(const AVBufferRef* tag)
{
    return tag ? reinterpret_cast<const Source*>(tag->data)->parameters : nullptr;
}

AVRational TimeBase(const AVBufferRef* tag)
{
    return tag ? reinterpret_cast<const Source*>(tag->data)->timeBase : AVRational{0, 1};
}

} // namespace mvx::engine::SourceTag
