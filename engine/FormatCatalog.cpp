/*
 * Turns a format name into an OutputFormat, using the target's extension when no name is given. A
 * name found in the alias table takes its muxer, default encoders, writer mode, square-pixel flag
 * and rate limits from that entry. Any other name is guessed by the media library and takes that
 * muxer's default codecs. FindEncoder maps codec names to a library encoder, or flags AMR-NB,
 * which has an encoder of its own here.
 */
#include "engine/FormatCatalog.h"

#include "medialib/MovOutputFormat.h"

#include <cstring>

namespace mvx::engine::FormatCatalog {

namespace {

// An empty video or audio name means the format has no stream of that kind by default.
struct FormatAlias {
    const char* name;
    const char* muxer;
    const char* video;
    const char* audio;
    const char* writer = nullptr;  // the MP4-family writer's mode for this format
    bool dvdLimits = false;        // a DVD player's rates and buffer
    bool squarePixels = false;     // its players ignore the pixel shape the stream says
};

// A DVD player reads at most 10.08 Mbit/s, of which video may take 9.8;
// its video buffer holds 224 kB. Peaks up to 9 Mbit/s leave room for sound.
constexpr int64_t kDvdVideoRate = 9000000;
// That is 224 × 1024 × 8 = 1,835,008 bits.
constexpr int64_t kDvdVideoBuffer = 224 * 1024 * 8;
constexpr int64_t kDvdMuxRate = 10080000;

// Formats whose muxer, or whose default codecs, differ from the library's.
// The devices' formats (and the pictures and video discs for them) are shown
// with square pixels; desktop players honour the stream's pixel shape.
const FormatAlias kAliases[] = {
    {"avi", "avi", "mpeg4", "mp3"},
    {"mp4", "mp4", "mpeg4", "aac", "mp4"},
    {"m4a", "ipod", "", "aac", "ipod"},
    {"mov", "mov", "mpeg4", "aac", "mov"},
    {"psp", "psp", "mpeg4", "aac", "psp", false, true},
    {"ipod", "ipod", "h264", "aac", "ipod", false, true},
    {"m4v", "ipod", "h264", "aac", "ipod", false, true},
    {"3gp", "3gp", "h263", "amr_nb", "3gp", false, true},
    {"3g2", "3g2", "h263", "amr_nb", "3g2", false, true},
    {"kddi", "3g2", "mpeg4", "amr_nb", "kddi", false, true},
    {"docomo", "3gp", "mpeg4", "amr_nb", "docomo", false, true},
    {"aac", "adts", "", "aac"},
    {"amr", "amr", "", "amr_nb"},
    {"mp3", "mp3", "", "mp3"},
    {"mpeg", "mpeg", "mpeg1video", "mp2", nullptr, false, true},
    {"mpg", "mpeg", "mpeg1video", "mp2", nullptr, false, true},
    {"vcd", "vcd", "mpeg1video", "mp2", nullptr, false, true},
    {"svcd", "svcd", "mpeg2video", "mp2"},
    {"vob", "vob", "mpeg2video", "mp2", nullptr, true},
    {"dvd", "dvd", "mpeg2video", "ac3", nullptr, true},
    {"flv", "flv", "flv", "mp3", nullptr, false, true},
    {"wmv", "asf", "wmv2", "wmav2", nullptr, false, true},
    {"wma", "asf", "", "wmav2"},
    {"asf", "asf", "wmv2", "wmav2", nullptr, false, true},
    {"ogg", "ogg", "", "vorbis"},
    {"singlejpeg", "mjpeg", "mjpeg", "", nullptr, false, true},
    {"jpg", "mjpeg", "mjpeg", "", nullptr, false, true},
    {"thm", "mjpeg", "mjpeg", "", nullptr, false, true},
    {"rm", "rm", "rv10", "ac3", nullptr, false, true},
    {"dv", "dv", "dvvideo", "pcm_s16le"},
    {"mkv", "matroska", "mpeg4", "mp3"},
};

std::string Lower(std::string s)
{
    // Casting to unsigned char first keeps tolower defined for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Extension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Only a dot after the last slash counts: "a/Clip.MP4" gives "mp4", while "dir.v/clip" gives
    // "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(path.substr(dot + 1));
}

std::string EncoderName(AVCodecID id)
{
    if (id == AV_CODEC_ID_NONE)
        return {};
    // AMR-NB always gets this one spelling, whichever library encoder exists, so FindEncoder
    // routes it to the engine's own encoder.
    if (id == AV_CODEC_ID_AMR_NB)
        return "amr_nb";
    const AVCodec* c = avcodec_find_encoder(id);
    // When there is no encoder, the codec's own name still gives a non-empty default.
    return c ? c->name : avcodec_get_name(id);
}

} // namespace

bool Resolve(const std::string& name, const std::string& target, OutputFormat& out)
{
    // An explicit name wins over the extension, and both are lowercased: an empty name with target
    // "out.Mp4" gives the key "mp4".
    const std::string key = Lower(name.empty() ? Extension(target) : name);
    if (key.empty())
        return false;
    // Resetting drops every field left over from an earlier call on the same object.
    out = OutputFormat();
    out.name = key;
    for (const FormatAlias& a : kAliases) {
        if (key == a.name) {
            out.muxer = av_guess_format(a.muxer, nullptr, nullptr);
            out.videoCodec = a.video;
            out.audioCodec = a.audio;
            // Only the entries whose muxer is "mjpeg" write a single picture.
            out.singlePicture = std::strcmp(a.muxer, "mjpeg") == 0;
            out.squarePixels = a.squarePixels;
            // An entry with no writer mode passes "" here and keeps an empty writerMode, so it is
            // written by a library muxer.
            if (mvx::FindMovOutputFormat(a.writer ? a.writer : ""))
                out.writerMode = a.writer;
            // Only the "vob" and "dvd" entries carry these limits.
            if (a.dvdLimits) {
                out.maxVideoRate = kDvdVideoRate;
                out.videoBuffer = kDvdVideoBuffer;
                out.muxRate = kDvdMuxRate;
            }
            // A table match ends the search; if its muxer is missing, the call fails without
            // falling back to the library's guess.
            return out.muxer != nullptr;
        }
    }
    // A name outside the table is taken as a muxer's short name, while a missing name is guessed
    // from the target's file name.
    out.muxer = name.empty() ? av_guess_format(nullptr, target.c_str(), nullptr)
                             : av_guess_format(key.c_str(), nullptr, nullptr);
    if (!out.muxer)
        return false;
    out.videoCodec = EncoderName(out.muxer->video_codec);
    out.audioCodec = EncoderName(out.muxer->audio_codec);
    return true;
}

EncoderChoice FindEncoder(const std::string& name)
{
    // Names outside these pairs are looked up as given, so "mpeg4" finds the encoder of that name
    // directly.
    static const char* const kNames[][2] = {
        {"h264", "libx264"}, {"x264", "libx264"}, {"mp3", "libmp3lame"},
        {"vorbis", "libvorbis"}, {"xvid", "mpeg4"}, {"theora", "libtheora"},
        {"wma", "wmav2"}, {"flv1", "flv"},
    };
    EncoderChoice choice;
    const std::string key = Lower(name);
    // Any of these four spellings selects the engine's own AMR-NB encoder and leaves codec null.
    if (key == "amr_nb" || key == "amrnb" || key == "libopencore_amrnb" || key == "samr") {
        choice.amrNb = true;
        return choice;
    }
    std::string lib = key;
    for (const auto& n : kNames)
        if (key == n[0])
            lib = n[1];
    choice.codec = avcodec_find_encoder_by_name(lib.c_str());
    // A codec's descriptor name still finds that codec's encoder where no encoder carries the
    // name; otherwise codec stays null and IsValid is false.
    if (!choice.codec) {
        const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(key.c_str());
        if (d)
            choice.codec = avcodec_find_encoder(d->id);
    }
    return choice;
}

} // namespace mvx::engine::FormatCatalog
