/*
 * Builds the process-wide format and decoder lists once. It adds libavformat's demuxers and muxers
 * in iteration order, then the raw AAC, MP4-family and DVD title-set additions, which take the
 * place of entries by name or go in after them. The Add functions skip a pointer already present.
 * The Replace functions overwrite the first entry with the same name, or append when there is
 * none. Lookups return the first match by name or codec id.
 */
#include "medialib/FormatRegistry.h"

#include "medialib/IfoInput.h"
#include "medialib/MovAVOutputFormat.h"
#include "medialib/RawAac.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mvx {

namespace {

// A null name on either side never matches, so an entry without a name cannot be found by name.
bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Puts `format` where the entry named `name` stands; false when there is none.
template <typename Format>
bool ReplaceNamed(std::vector<const Format*>& list, const char* name, const Format* format)
{
    auto it = std::find_if(list.begin(), list.end(), [name](const Format* f) { return SameName(f->name, name); });
    if (it == list.end())
        return false;
    *it = format;
    return true;
}

void RegisterLibraryFormats(FormatRegistry& registry)
{
    void* it = nullptr;
    while (const AVInputFormat* in = av_demuxer_iterate(&it))
        registry.AddInput(in);
    // The cursor is reset so that muxer iteration starts from the first muxer rather than from
    // where the demuxers ended.
    it = nullptr;
    while (const AVOutputFormat* out = av_muxer_iterate(&it))
        registry.AddOutput(out);
}

// The registration sequence: libavformat's formats, then our additions.
void RunRegistration(FormatRegistry& registry)
{
    RegisterLibraryFormats(registry);
    RawInit(registry);
    // The MP4-family writer's eight formats stand where libavformat's muxers
    // of the same names stood (kddi and docomo are new and go last).
    for (const AVOutputFormat* f : MovAVOutputFormats())
        registry.ReplaceOutput(f->name, f);
    // The DVD title-set input and its two pass-through decoders.
    ifo_init(registry);
}

} // namespace

FormatRegistry& FormatRegistry::Instance()
{
    // A function-local static, built on first use; it stays empty until av_register_all fills it.
    static FormatRegistry registry;
    return registry;
}

const FormatRegistry& FormatRegistry::Get() { return Instance(); }

void av_register_all()
{
    static std::once_flag once;
    // call_once makes concurrent first callers wait until registration has finished, and later
    // callers skip it.
    std::call_once(once, [] { RunRegistration(FormatRegistry::Instance()); });
}

const AVInputFormat* FormatRegistry::FindInput(const char* name) const
{
    for (const AVInputFormat* f : m_inputs)
        if (SameName(f->name, name))
            return f;
    return nullptr;
}

const AVOutputFormat* FormatRegistry::FindOutput(const char* name) const
{
    for (const AVOutputFormat* f : m_outputs)
        if (SameName(f->name, name))
            return f;
    return nullptr;
}

const DecoderPlugin* FormatRegistry::FindDecoder(AVCodecID id) const
{
    for (const DecoderPlugin* d : m_decoders)
        if (d->id == id)
            return d;
    return nullptr;
}

void FormatRegistry::AddInput(const AVInputFormat* format)
{
    // Only the same pointer counts as a duplicate. Two records with the same name both stay, and
    // FindInput returns the earlier one.
    if (std::find(m_inputs.begin(), m_inputs.end(), format) == m_inputs.end())
        m_inputs.push_back(format);
}

void FormatRegistry::AddOutput(const AVOutputFormat* format)
{
    if (std::find(m_outputs.begin(), m_outputs.end(), format) == m_outputs.end())
        m_outputs.push_back(format);
}

void FormatRegistry::AddDecoder(const DecoderPlugin* decoder)
{
    if (std::find(m_decoders.begin(), m_decoders.end(), decoder) == m_decoders.end())
        m_decoders.push_back(decoder);
}

void FormatRegistry::ReplaceInput(const char* name, const AVInputFormat* format)
{
    if (!ReplaceNamed(m_inputs, name, format))
        AddInput(format);
}

void FormatRegistry::ReplaceOutput(const char* name, const AVOutputFormat* format)
{
    if (!ReplaceNamed(m_outputs, name, format))
        AddOutput(format);
}

void FormatRegistry::InsertOutputAfter(const char* name, const AVOutputFormat* format)
{
    auto it = std::find_if(m_outputs.begin(), m_outputs.end(),
                           [name](const AVOutputFormat* f) { return SameName(f->name, name); });
    // With no match the format goes to the end through AddOutput. With a match, it + 1 is valid
    // even for the last entry, where it means appending.
    if (it == m_outputs.end())
        AddOutput(format);
    else
        m_outputs.insert(it + 1, format);
}

} // namespace mvx
