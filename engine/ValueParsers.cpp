/*
 * Parses option text into values. Every parser first trims surrounding whitespace, then reads the
 * value with the C library or a libavutil parse helper and checks its range. Number is the base of
 * BitRate and the first try of Seconds.
 */
#include "engine/ValueParsers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace mvx::engine::ValueParsers {

namespace {
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The cast to unsigned char keeps bytes above 127 from reaching isspace as negative values.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}
} // namespace

bool IsAuto(const std::string& value) { return strcasecmp(Trim(value).c_str(), "auto") == 0; }

bool Number(const std::string& value, double& out)
{
    const std::string v = Trim(value);
    if (v.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    // Rejects trailing text, such as "12abc", and the infinities and NaN that strtod accepts.
    return *end == '\0' && std::isfinite(out);
}

bool Integer(const std::string& value, long minimum, long maximum, long& out)
{
    const std::string v = Trim(value);
    if (v.empty())
        return false;
    char* end = nullptr;
    out = std::strtol(v.c_str(), &end, 10);
    // strtol clamps out-of-range input to LONG_MIN or LONG_MAX, which the range check rejects
    // unless the range reaches those values.
    return *end == '\0' && out >= minimum && out <= maximum;
}

bool BitRate(const std::string& value, int64_t& bitsPerSecond)
{
    std::string v = Trim(value);
    // Examples: "768" gives 768000, "1.5M" gives 1500000; a negative value or one over 1e9 bit/s
    // fails.
    double scale = 1000.0;  // plain numbers are kbit/s
    if (!v.empty() && (v.back() == 'k' || v.back() == 'K')) {
        v.pop_back();
    } else if (!v.empty() && (v.back() == 'm' || v.back() == 'M')) {
        scale = 1000000.0;
        v.pop_back();
    }
    double n = 0;
    if (!Number(v, n) || n < 0 || n * scale > 1e9)
        return false;
    bitsPerSecond = static_cast<int64_t>(std::llround(n * scale));
    return true;
}

bool Size(const std::string& value, int& width, int& height)
{
    std::string v = Trim(value);
    // "176x144 (qcif)": the size comes first; "(qcif)" alone names it.
    const size_t space = v.find_first_of(" (");
    if (space == 0) {
        const size_t close = v.find(')');
        v = v.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (space != std::string::npos) {
        v = v.substr(0, space);
    }
    if (v.empty() || av_parse_video_size(&width, &height, v.c_str()) < 0)
        return false;
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

bool Channels(const std::string& value, int& channels)
{
    const std::string v = Trim(value);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // end == start means no digits were read. After the count only spaces and then an opening
    // parenthesis or the end may follow, so "2 (Stereo)" gives 2 and "2x" fails.
    if (end == v.c_str() || n < 1 || n > 8)
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0' && *end != '(')
        return false;
    channels = static_cast<int>(n);
    return true;
}

bool FrameRate(const std::string& value, AVRational& rate)
{
    const std::string v = Trim(value);
    if (v.empty() || av_parse_video_rate(&rate, v.c_str()) < 0 || rate.num <= 0 || rate.den <= 0)
        return false;
    const double r = av_q2d(rate);
    if (r > 1000)
        return false;
    // A rate within 0.006 of 23.976, 29.97 or 59.94 is snapped to the exact fraction when it is
    // not itself close to a whole number. For example, 29.97 becomes 30000/1001, while 30 stays
    // 30/1.
    static const AVRational ntsc[] = {{24000, 1001}, {30000, 1001}, {60000, 1001}};
    for (const AVRational& n : ntsc)
        if (std::fabs(r - av_q2d(n)) < 0.006 && std::fabs(r - std::round(r)) > 0.006)
            rate = n;
    return true;
}

bool Aspect(const std::string& value, AVRational& aspect)
{
    const std::string v = Trim(value);
    // 1000 bounds the numerator and denominator that av_parse_ratio may use for a decimal value.
    if (v.empty() || av_parse_ratio(&aspect, v.c_str(), 1000, 0, nullptr) < 0)
        return false;
    return aspect.num > 0 && aspect.den > 0 && av_q2d(aspect) < 20;
}

bool Colour(const std::string& value, std::string& colour)
{
    std::string v = Trim(value);
    if (!v.empty() && v[0] == '#')
        v = v.substr(1);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        v = v.substr(2);
    if (v.size() != 6)
        return false;
    for (char c : v)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    // The result always has the "0x" prefix and keeps the digits' case.
    colour = "0x" + v;
    return true;
}

bool Seconds(const std::string& value, double& seconds)
{
    const std::string v = Trim(value);
    // A plain number is taken as seconds. Anything else goes to av_parse_time as a duration, which
    // it returns in microseconds.
    if (Number(v, seconds))
        return true;
    int64_t us = 0;
    if (v.empty() || av_parse_time(&us, v.c_str(), 1) < 0)
        return false;
    seconds = us / 1e6;
    return true;
}

} // namespace mvx::engine::ValueParsers
