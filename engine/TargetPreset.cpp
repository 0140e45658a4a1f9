/*
 * Fills a run's settings from a target preset name. The name splits at its first dash into a norm
 * (pal, ntsc or film) and a kind (vcd, svcd or dvd); without a dash the norm is guessed from the
 * source frame rate. Each kind sets the format, codecs, rates and buffer sizes only where the
 * settings still hold their unset value. Picture size, frame rate, GOP length and channel count
 * are then filled in the same way.
 */
#include "engine/TargetPreset.h"

#include <cmath>

namespace mvx::engine::TargetPreset {

namespace {
// Picture size, frame rate and keyframe interval of one norm; the width starts at 0 and each kind
// fills it in.
struct Norm {
    int width;
    int height;
    AVRational rate;
    int gop;
};

// Writes the value only while the field still holds its unset marker, so a value the run gave is
// kept; bit rates pass -1 as the marker, the limits use 0.
void SetIfUnset(int64_t& field, int64_t value, int64_t unset = 0)
{
    if (field == unset)
        field = value;
}
} // namespace

bool Apply(const std::string& name, double sourceRate, Settings& s, std::string& error)
{
    std::string kind = name;
    std::string norm;
    // Only the first dash splits: "pal-dvd" gives norm "pal" and kind "dvd", while "pal-dvd-x"
    // gives kind "dvd-x", which is rejected below.
    const size_t dash = name.find('-');
    if (dash != std::string::npos) {
        norm = name.substr(0, dash);
        kind = name.substr(dash + 1);
    }
    if (norm.empty()) {
        // Rates within 0.1 of 29.97, 23.976, 59.94 or 30 count as NTSC; 25 gives PAL, and so does
        // an unknown rate of 0.
        const bool ntscRate = sourceRate > 0 && (std::fabs(sourceRate - 29.97) < 0.1 || std::fabs(sourceRate - 23.976) < 0.1 ||
                                                 std::fabs(sourceRate - 59.94) < 0.1 || std::fabs(sourceRate - 30) < 0.1);
        norm = ntscRate ? "ntsc" : "pal";
    }
    if (norm != "pal" && norm != "ntsc" && norm != "film") {
        error = "Invalid value \"" + name + "\" for option -target";
        return false;
    }
    const bool pal = norm == "pal";
    // Film keeps NTSC's 480 lines and GOP of 18 but runs at 24000/1001; only PAL gets 576 lines,
    // 25/1 and a GOP of 15.
    Norm n{0, pal ? 576 : 480, pal ? AVRational{25, 1} : (norm == "film" ? AVRational{24000, 1001} : AVRational{30000, 1001}),
           pal ? 15 : 18};
    VideoSettings& v = s.video;
    AudioSettings& a = s.audio;
    if (kind == "vcd") {
        n.width = 352;
        // Film takes NTSC's 240 lines here as well.
        n.height = pal ? 288 : 240;
        if (s.format.empty()) s.format = "vcd";
        if (v.codec.empty()) v.codec = "mpeg1video";
        if (a.codec.empty()) a.codec = "mp2";
        SetIfUnset(v.bitRate, 1150000, -1);
        SetIfUnset(v.maxRate, 1150000);
        SetIfUnset(v.minRate, 1150000);
        // 40 KiB expressed in bits: 327680.
        SetIfUnset(v.bufSize, 40 * 1024 * 8);
        SetIfUnset(a.bitRate, 224000, -1);
        if (!a.sampleRate) a.sampleRate = 44100;
    } else if (kind == "svcd") {
        n.width = 480;
        if (s.format.empty()) s.format = "svcd";
        if (v.codec.empty()) v.codec = "mpeg2video";
        if (a.codec.empty()) a.codec = "mp2";
        SetIfUnset(v.bitRate, 2040000, -1);
        SetIfUnset(v.maxRate, 2516000);
        SetIfUnset(v.bufSize, 224 * 1024 * 8);
        SetIfUnset(a.bitRate, 224000, -1);
        if (!a.sampleRate) a.sampleRate = 44100;
    } else if (kind == "dvd") {
        n.width = 720;
        if (s.format.empty()) s.format = "dvd";
        if (v.codec.empty()) v.codec = "mpeg2video";
        if (a.codec.empty()) a.codec = "ac3";
        SetIfUnset(v.bitRate, 6000000, -1);
        SetIfUnset(v.maxRate, 9000000);
        SetIfUnset(v.bufSize, 224 * 1024 * 8);
        SetIfUnset(a.bitRate, 448000, -1);
        if (!a.sampleRate) a.sampleRate = 48000;
    } else {
        error = "Invalid value \"" + name + "\" for option -target";
        return false;
    }
    // Width and height are set together, and only when no width was given, so a height given alone
    // is replaced by the preset's.
    if (!v.width) {
        v.width = n.width;
        v.height = n.height;
    }
    if (!v.frameRate.num)
        v.frameRate = n.rate;
    bool gopGiven = false;
    // The GOP option goes to the front of the encoder options unless any option already sets "g".
    for (const CodecOption& o : v.encoderOptions)
        gopGiven = gopGiven || o.avName == "g";
    if (!gopGiven)
        v.encoderOptions.insert(v.encoderOptions.begin(), CodecOption{"target", "g", std::to_string(n.gop)});
    if (!a.channels)
        a.channels = 2;
    return true;
}

} // namespace mvx::engine::TargetPreset
