/*
 * Build resets the Settings, takes the input and target from the command line, then hands each
 * option in order to a Builder, which writes into the Settings and the caller's error string
 * through references and stops at the first option it refuses. Apply first checks the tables
 * (meaningless names, metadata keys, codec values, lambda values, switches, decoder values) and
 * then the named options one by one. An option given twice keeps its last scalar value but adds a
 * second entry to the vector-valued settings. Unknown names fail with their own message.
 */
#include "engine/SettingsBuilder.h"

#include "engine/EngineLog.h"
#include "engine/ValueParsers.h"

#include <cstring>
#include <functional>
#include <map>

namespace mvx::engine {

namespace VP = ValueParsers;

namespace {

// Options whose value goes to the video encoder through the media library's
// option of the given name.
const std::map<std::string, std::string> kVideoCodecValues = {
    {"g", "g"}, {"qmin", "qmin"}, {"qmax", "qmax"}, {"qdiff", "qdiff"}, {"qblur", "qblur"},
    {"qcomp", "qcomp"}, {"rc_init_cplx", "rc_init_cplx"}, {"b_qfactor", "b_qfactor"},
    {"i_qfactor", "i_qfactor"}, {"b_qoffset", "b_qoffset"}, {"i_qoffset", "i_qoffset"},
    {"ibias", "ibias"}, {"pbias", "pbias"}, {"rc_eq", "rc_eq"}, {"dct_algo", "dct"},
    {"idct_algo", "idct"}, {"bf", "bf"}, {"mbd", "mbd"}, {"mbcmp", "mbcmp"},
    {"ildctcmp", "ildctcmp"}, {"subcmp", "subcmp"}, {"cmp", "cmp"}, {"precmp", "precmp"},
    {"preme", "preme"}, {"lumi_mask", "lumi_mask"}, {"dark_mask", "dark_mask"},
    {"scplx_mask", "scplx_mask"}, {"tcplx_mask", "tcplx_mask"}, {"p_mask", "p_mask"},
    {"ps", "ps"}, {"error", "error_rate"}, {"strict", "strict"}, {"nr", "nr"},
    {"qns", "quantizer_noise_shaping"}, {"sc_threshold", "sc_threshold"},
    {"me_range", "me_range"}, {"dc", "dc"}, {"coder", "coder"}, {"context", "context"},
    {"pred", "pred"},
};

// Options in quantiser units that the library takes in lambda units.
const std::map<std::string, std::string> kVideoLambdaValues = {{"lmin", "lmin"}, {"lmax", "lmax"}};

// Switches that set one encoder setting.
struct FlagOption {
    const char* avName;
    const char* value;
};
// A switch takes no value: whatever the user wrote after it is ignored, and the fixed value here
// goes to the encoder under avName.
const std::map<std::string, FlagOption> kVideoSwitches = {
    {"4mv", {"flags", "+mv4"}}, {"obmc", {"obmc", "1"}}, {"lf", {"flags", "+loop"}},
    {"part", {"data_partitioning", "1"}}, {"ildct", {"flags", "+ildct"}},
    {"ilme", {"flags", "+ilme"}}, {"psnr", {"flags", "+psnr"}}, {"aic", {"flags", "+aic"}},
    {"aiv", {"aiv", "1"}}, {"umv", {"umv", "1"}}, {"ssm", {"structured_slices", "1"}},
    {"alt", {"alternate_scan", "1"}}, {"qprd", {"mpv_flags", "+qp_rd"}},
    {"cbp", {"mpv_flags", "+cbp_rd"}}, {"trell", {"trellis", "1"}},
    {"cgop", {"flags", "+cgop"}}, {"scan_offset", {"scan_offset", "1"}},
    {"qpel", {"flags", "+qpel"}}, {"hq", {"mbd", "bits"}}, {"intra", {"g", "0"}},
};

// Options the decoders take.
const std::map<std::string, std::string> kDecoderValues = {{"bug", "bug"}, {"ec", "ec"}};

// Options that have no meaning left on this media library.
const char* const kMeaningless[] = {
    "me_threshold", "mb_threshold", "mbqmin", "mbqmax", "vhook", "vismv", "loop",
    "vstats", "sameq", "standard",
};

// Pairs of the engine's option name and the metadata key written for it; some keys differ from the
// option, as year becomes date.
const char* const kMetadataKeys[][2] = {
    {"title", "title"}, {"author", "artist"}, {"copyright", "copyright"},
    {"comment", "comment"}, {"album", "album"}, {"genre", "genre"},
    {"composer", "composer"}, {"origaritist", "original_artist"}, {"url", "url"},
    {"encodedby", "encoded_by"}, {"year", "date"},
};

class Builder {
public:
    // Holds references, so the Settings and the error string must outlive the Builder.
    Builder(Settings& s, std::string& error) : m_s(s), m_error(error) {}

    // False with m_error set when the option cannot be used; true when it was taken or
    // deliberately ignored.
    bool Apply(const GivenOption& o)
    {
        const std::string& n = o.name;
        const std::string& v = o.value;
        VideoSettings& video = m_s.video;
        AudioSettings& audio = m_s.audio;

        // Checked first, so a retired name never reaches the tables below or the not-handled
        // error.
        for (const char* name : kMeaningless) {
            if (n == name) {
                EngineLog::Warning("Option -" + n + " has no meaning any more; ignored");
                return true;
            }
        }
        for (const auto& key : kMetadataKeys) {
            if (n == key[0]) {
                // Appended in the order given; the same key twice gives two entries.
                m_s.metadata.emplace_back(key[1], v);
                return true;
            }
        }
        if (auto it = kVideoCodecValues.find(n); it != kVideoCodecValues.end()) {
            // The value is stored as text with no check here; the engine's own name travels with
            // it for reporting.
            video.encoderOptions.push_back({n, it->second, v});
            return true;
        }
        if (auto it = kVideoLambdaValues.find(n); it != kVideoLambdaValues.end()) {
            double q = 0;
            if (!VP::Number(v, q) || q < 0)
                return Bad(o);
            // Quantiser to lambda: q 2 gives 2*118+0.5 = 236.5, truncated to 236; the added 0.5
            // rounds to nearest because q is never negative here.
            video.encoderOptions.push_back({n, it->second, std::to_string(static_cast<int>(q * 118 + 0.5))});
            return true;
        }
        if (auto it = kVideoSwitches.find(n); it != kVideoSwitches.end()) {
            video.encoderOptions.push_back({n, it->second.avName, it->second.value});
            return true;
        }
        if (auto it = kDecoderValues.find(n); it != kDecoderValues.end()) {
            video.decoderOptions.push_back({n, it->second, v});
            return true;
        }
        if (n == "er")
            return ErrorResilience(o);

        if (n == "@") { m_s.protocol = true; return true; }
        if (n == "y") { m_s.overwrite = true; return true; }
        // Accepted and ignored, without the warning the kMeaningless names get.
        if (n == "ifo") return true;
        // Stored even when empty, but an empty value then fails through Bad.
        if (n == "f") { m_s.format = v; return !v.empty() || Bad(o); }
        if (n == "t") return Time(o, m_s.length);
        if (n == "ss") return Time(o, m_s.start);
        if (n == "itsoffset") {
            // Limited to one day either way, in seconds.
            if (!VP::Seconds(v, m_s.inputOffset) || m_s.inputOffset < -86400 || m_s.inputOffset > 86400)
                return Bad(o);
            return true;
        }
        if (n == "copyts") { m_s.copyTimestamps = true; return true; }
        // Verbosity from -1 to 10.
        if (n == "v") return Int(o, -1, 10, m_s.verbosity);
        if (n == "target") { m_s.targetPreset = v; return true; }
        if (n == "bitexact") { m_s.bitExact = true; return true; }
        if (n == "timestamp") { m_s.metadata.emplace_back("creation_time", v); return true; }
        if (n == "id3v1") { m_s.id3v1 = true; return true; }
        if (n == "id3v2") { m_s.id3v2 = true; return true; }
        if (n == "benchmark") { m_s.benchmark = true; return true; }
        if (n == "dump") { m_s.dumpPackets = true; return true; }
        // Hex dumping turns packet dumping on as well.
        if (n == "hex") { m_s.hexDump = true; m_s.dumpPackets = true; return true; }
        if (n == "re") { m_s.realTime = true; return true; }
        if (n == "threads") return Int(o, 0, 64, m_s.threads);
        if (n == "vsync") return Int(o, -1, 2, video.vsync);
        if (n == "async") return Int(o, 0, 1000000, audio.async);

        if (n == "vcodec") { video.codec = v; return !v.empty() || Bad(o); }
        if (n == "s") {
            // Auto resets the size to 0, the source's size.
            if (VP::IsAuto(v)) { video.width = video.height = 0; return true; }
            return VP::Size(v, video.width, video.height) || Bad(o);
        }
        // Rate maps auto to -1, the source's rate; an explicit 0 passes Rate but is then refused,
        // leaving bitRate 0 behind a failed Build.
        if (n == "b") return Rate(o, video.bitRate, -1) && (video.bitRate != 0 || Bad(o));
        if (n == "maxrate") return Rate(o, video.maxRate, 0);
        if (n == "minrate") return Rate(o, video.minRate, 0);
        if (n == "bt") return Rate(o, video.tolerance, 0);
        if (n == "bufsize") return Rate(o, video.bufSize, 0);  // kbit
        if (n == "r") {
            if (VP::IsAuto(v)) { video.frameRate = {0, 0}; return true; }
            return VP::FrameRate(v, video.frameRate) || Bad(o);
        }
        if (n == "aspect") {
            if (VP::IsAuto(v)) { video.aspect = {0, 0}; return true; }
            return VP::Aspect(v, video.aspect) || Bad(o);
        }
        if (n == "pix_fmt") { video.pixFmt = VP::IsAuto(v) ? "" : v; return true; }
        if (n == "croptop") return Int(o, 0, 16384, video.cropTop);
        if (n == "cropbottom") return Int(o, 0, 16384, video.cropBottom);
        if (n == "cropleft") return Int(o, 0, 16384, video.cropLeft);
        if (n == "cropright") return Int(o, 0, 16384, video.cropRight);
        if (n == "padtop") return Int(o, 0, 16384, video.padTop);
        if (n == "padbottom") return Int(o, 0, 16384, video.padBottom);
        if (n == "padleft") return Int(o, 0, 16384, video.padLeft);
        if (n == "padright") return Int(o, 0, 16384, video.padRight);
        if (n == "padcolor") return VP::Colour(v, video.padColour) || Bad(o);
        if (n == "pass") return Int(o, 1, 2, video.pass);
        if (n == "passlogfile") { video.passLogFile = v; return true; }
        if (n == "deinterlace") { video.deinterlace = true; return true; }
        if (n == "vn") { video.enabled = false; return true; }
        if (n == "vframes") {
            long frames = 0;
            // Up to 2^30 frames.
            if (!VP::Integer(v, 0, 1L << 30, frames))
                return Bad(o);
            video.maxFrames = frames;
            return true;
        }
        if (n == "qscale") {
            // The quantiser must lie from 1 to 255; an out-of-range value is already written to
            // qscale, but Build then fails.
            if (!VP::Number(v, video.qscale) || video.qscale < 1 || video.qscale > 255)
                return Bad(o);
            return true;
        }
        if (n == "top") return Int(o, -1, 1, video.topFieldFirst);
        if (n == "intra_matrix") { video.intraMatrix = v; return true; }
        if (n == "inter_matrix") { video.interMatrix = v; return true; }
        if (n == "rc_override") { video.rcOverride = v; return true; }
        if (n == "me") { video.motionEstimation = v; return true; }

        if (n == "acodec") { audio.codec = v; return !v.empty() || Bad(o); }
        if (n == "ab") return Rate(o, audio.bitRate, -1) && (audio.bitRate != 0 || Bad(o));
        if (n == "ar") {
            if (VP::IsAuto(v)) { audio.sampleRate = 0; return true; }
            // From 1000 to 384000 Hz.
            return Int(o, 1000, 384000, audio.sampleRate);
        }
        if (n == "ac") {
            if (VP::IsAuto(v)) { audio.channels = 0; return true; }
            return VP::Channels(v, audio.channels) || Bad(o);
        }
        if (n == "an") { audio.enabled = false; return true; }

        // Reached only by names no table or test above matches; the message names the option
        // without its value.
        m_error = "Option -" + n + " is not handled";
        return false;
    }

private:
    // Always false, so callers can write `parse(...) || Bad(o)` and return the result directly.
    bool Bad(const GivenOption& o)
    {
        m_error = "Invalid value \"" + o.value + "\" for option -" + o.name;
        return false;
    }

    // Narrows to int only after VP::Integer has accepted the value within the bounds, and every
    // bound passed here fits an int.
    bool Int(const GivenOption& o, long minimum, long maximum, int& out)
    {
        long n = 0;
        if (!VP::Integer(o.value, minimum, maximum, n))
            return Bad(o);
        out = static_cast<int>(n);
        return true;
    }

    bool Time(const GivenOption& o, double& seconds)
    {
        // An auto value or "full" in any case means 0: no start offset for ss, the whole input for
        // t.
        if (VP::IsAuto(o.value) || strcasecmp(o.value.c_str(), "full") == 0) {
            seconds = 0;
            return true;
        }
        // A negative time is refused, though Seconds has already stored it.
        if (!VP::Seconds(o.value, seconds) || seconds < 0)
            return Bad(o);
        return true;
    }

    // "Auto" leaves `autoValue`.
    bool Rate(const GivenOption& o, int64_t& out, int64_t autoValue)
    {
        if (VP::IsAuto(o.value)) {
            out = autoValue;
            return true;
        }
        return VP::BitRate(o.value, out) || Bad(o);
    }

    bool ErrorResilience(const GivenOption& o)
    {
        // Index n from 0 to 4 picks the err_detect value; 3 and 4 both give "aggressive".
        static const char* const levels[] = {"0", "careful", "compliant", "aggressive", "aggressive"};
        long n = 0;
        if (!VP::Integer(o.value, 0, 4, n))
            return Bad(o);
        // Goes to the decoders, with the name er kept for reporting.
        m_s.video.decoderOptions.push_back({o.name, "err_detect", levels[n]});
        return true;
    }

    Settings& m_s;
    std::string& m_error;
};

} // namespace

bool SettingsBuilder::Build(const CommandLine& line, Settings& settings, std::string& error)
{
    // Reset first so nothing from an earlier Build into the same object survives.
    settings = Settings();
    settings.input = line.Input();
    settings.target = line.Target();
    Builder builder(settings, error);
    // Stops at the first refused option; options already applied stay in `settings`, so a false
    // result leaves it partly filled.
    for (const GivenOption& o : line.Options())
        if (!builder.Apply(o))
            return false;
    return true;
}

} // namespace mvx::engine
