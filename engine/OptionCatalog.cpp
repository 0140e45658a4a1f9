/*
 * A fixed catalog of option names, each marked either as a switch given without a value or as an
 * option that takes a value. Find searches the profile table and then the queue's table, in order,
 * and returns the first exact match, so a name in both tables resolves to the profile entry.
 * ProfileOptionNames lists only the profile table, in its written order. The static_assert keeps
 * the stated count in step with the table at compile time.
 */
#include "engine/OptionCatalog.h"

#include <cstring>

namespace mvx::engine::OptionCatalog {

namespace {

// Profile options first, in profile order; then the queue's own.
const OptionSpec kOptions[] = {
    {"t", false}, {"ss", false}, {"copyts", true}, {"v", false}, {"target", false},
    {"hq", true}, {"bitexact", true}, {"title", false}, {"author", false},
    {"copyright", false}, {"comment", false}, {"timestamp", false}, {"album", false},
    {"genre", false}, {"composer", false}, {"origaritist", false}, {"url", false},
    {"encodedby", false}, {"year", false}, {"id3v1", true}, {"id3v2", true},
    {"itsoffset", false}, {"vismv", false}, {"benchmark", true}, {"dump", true},
    {"hex", true}, {"re", true}, {"loop", true}, {"threads", false}, {"vsync", false},
    {"async", false}, {"vcodec", false}, {"standard", false}, {"s", false}, {"b", false},
    {"maxrate", false}, {"minrate", false}, {"bufsize", false}, {"r", false},
    {"aspect", false}, {"pix_fmt", false}, {"croptop", false}, {"cropbottom", false},
    {"cropleft", false}, {"cropright", false}, {"padtop", false}, {"padbottom", false},
    {"padleft", false}, {"padright", false}, {"padcolor", false}, {"bt", false},
    {"sameq", true}, {"pass", false}, {"passlogfile", false}, {"deinterlace", true},
    {"acodec", false}, {"ab", false}, {"ar", false}, {"ac", false}, {"an", true},
    {"g", false}, {"intra", true}, {"vn", true}, {"qscale", false}, {"qmin", false},
    {"qmax", false}, {"lmin", false}, {"lmax", false}, {"mbqmin", false}, {"mbqmax", false},
    {"qdiff", false}, {"qblur", false}, {"qcomp", false}, {"rc_init_cplx", false},
    {"b_qfactor", false}, {"i_qfactor", false}, {"b_qoffset", false}, {"i_qoffset", false},
    {"ibias", false}, {"pbias", false}, {"rc_eq", false}, {"rc_override", false},
    {"me", false}, {"dct_algo", false}, {"idct_algo", false}, {"me_threshold", false},
    {"mb_threshold", false}, {"er", false}, {"ec", false}, {"bf", false}, {"mbd", false},
    {"mbcmp", false}, {"ildctcmp", false}, {"subcmp", false}, {"cmp", false},
    {"precmp", false}, {"preme", false}, {"lumi_mask", false}, {"dark_mask", false},
    {"scplx_mask", false}, {"tcplx_mask", false}, {"p_mask", false}, {"4mv", true},
    {"obmc", true}, {"lf", true}, {"part", true}, {"bug", false}, {"ps", false},
    {"error", false}, {"strict", false}, {"ildct", true}, {"ilme", true}, {"psnr", true},
    {"vstats", true}, {"vhook", false}, {"aic", true}, {"aiv", true}, {"umv", true},
    {"ssm", true}, {"alt", true}, {"qprd", true}, {"cbp", true}, {"trell", true},
    {"cgop", true}, {"scan_offset", true}, {"qpel", true}, {"intra_matrix", false},
    {"inter_matrix", false}, {"top", false}, {"nr", false}, {"qns", false},
    {"sc_threshold", false}, {"me_range", false}, {"dc", false}, {"coder", false},
    {"context", false}, {"pred", false},
};
// Adding or removing a profile option without changing this number stops the build at the
// static_assert below.
constexpr size_t kProfileOptionCount = 137;

// Accepted by Find but never returned by ProfileOptionNames, so profiles do not carry them.
const OptionSpec kQueueOptions[] = {
    {"@", true},    // speak the application's line protocol (time lines)
    {"y", true},    // overwrite an existing target
    {"ifo", true},  // the input may be a DVD title set's IFO file
    {"i", false},  {"f", false}, {"vframes", false},
};

static_assert(sizeof kOptions / sizeof kOptions[0] == kProfileOptionCount, "profile option count");

} // namespace

// A linear search of at most 143 comparisons. Each compares a std::string with a C string, so case
// and every character must match.
const OptionSpec* Find(const std::string& name)
{
    for (const auto& o : kOptions)
        if (name == o.name)
            return &o;
    for (const auto& o : kQueueOptions)
        if (name == o.name)
            return &o;
    // Neither table has the name.
    return nullptr;
}

std::vector<std::string> ProfileOptionNames()
{
    std::vector<std::string> names;
    // Builds a fresh copy on each call, with one string per entry and 137 in all.
    for (const auto& o : kOptions)
        names.emplace_back(o.name);
    return names;
}

} // namespace mvx::engine::OptionCatalog
