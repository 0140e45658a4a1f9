// The media layer's registration lists: every input format the open routine
// scores, every output format, and our own decoders. The lists hold
// libavformat's formats in libavformat's order with our additions placed
// among them (the raw AAC input takes the place of libavformat's "aac"
// reader; the raw AAC output follows "ac3").
//
// Our own readers and writers are AVInputFormat/AVOutputFormat records filled
// in by our code (read_header, read_packet, read_close, read_seek or
// write_header, write_packet, write_trailer). These callback fields sit in the
// records' non-public part in FFmpeg 5.1; they are what libavformat 59 calls,
// and they let libavformat's open, stream-information, read, seek and mux
// routines drive our code like any of its own formats. A reader gets its
// FormatParameters with GetFormatParameters() (medialib/MediaOpen.h).
//
// Adding an input, output or decoder: call Add*/Replace*/Insert* from the
// registration sequence in FormatRegistry.cpp (RunRegistration), nowhere else.
//
// Threads: av_register_all() builds the lists once per process under
// std::call_once, so concurrent first calls are safe and later calls return at
// once. After that the lists are never changed and any thread may read them.
#pragma once

#include "medialib/Decoder.h"

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mvx {

class FormatRegistry {
public:
    // The process's lists (empty until av_register_all has run).
    static const FormatRegistry& Get();

    const std::vector<const AVInputFormat*>& InputFormats() const { return m_inputs; }
    const std::vector<const AVOutputFormat*>& OutputFormats() const { return m_outputs; }
    const std::vector<const DecoderPlugin*>& Decoders() const { return m_decoders; }

    // First registered entry with that name / codec id, or null.
    const AVInputFormat* FindInput(const char* name) const;
    const AVOutputFormat* FindOutput(const char* name) const;
    const DecoderPlugin* FindDecoder(AVCodecID id) const;

    // Registration steps (only from the registration sequence).
    void AddInput(const AVInputFormat* format);
    void AddOutput(const AVOutputFormat* format);
    void AddDecoder(const DecoderPlugin* decoder);
    // Puts `format` where the input named `name` stands (it leaves the list),
    // or at the end when there is none.
    void ReplaceInput(const char* name, const AVInputFormat* format);
    // The same for outputs.
    void ReplaceOutput(const char* name, const AVOutputFormat* format);
    // Puts `format` right behind the output named `name`, or at the end.
    void InsertOutputAfter(const char* name, const AVOutputFormat* format);

private:
    friend void av_register_all();
    static FormatRegistry& Instance();

    std::vector<const AVInputFormat*> m_inputs;
    std::vector<const AVOutputFormat*> m_outputs;
    std::vector<const DecoderPlugin*> m_decoders;
};

// Registers every format and decoder once per process; later calls do
// nothing. Safe to call from several threads at once.
void av_register_all();

} // namespace mvx
