/*
 * Turns durations into clock text, picture-size text into width and height, and date or duration
 * text into microseconds. parse_date drives the parsing: it tries small_strptime formats in order,
 * each directive reading width-bounded digits through date_get_num, then converts the broken-down
 * time with mktimegm for UTC or mktime for local time. The const char* overloads do the work; the
 * wxString ones pass UTF-8 to them. No state is shared between calls.
 */
#include "app/Utils.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

// Rate is frameRate/frameRateBase, so 30000/1001 is about 29.97 per second; rows with 0/0 carry
// only a size.
const Utils::FrameAbv Utils::frame_abvs[12] = {
    {"ntsc", 720, 480, 30000, 1001},  {"pal", 720, 576, 25, 1},
    {"qntsc", 352, 240, 30000, 1001}, {"qpal", 352, 288, 25, 1},
    {"sntsc", 640, 480, 30000, 1001}, {"spal", 768, 576, 25, 1},
    {"film", 352, 240, 24, 1},        {"ntsc-film", 352, 240, 24000, 1001},
    {"sqcif", 128, 96, 0, 0},         {"qcif", 176, 144, 0, 0},
    {"cif", 352, 288, 0, 0},          {"4cif", 704, 576, 0, 0},
};

wxString Utils::ToTime(int64_t microseconds)
{
    // Whole seconds only: 3725999999 µs gives 3725 s, shown as 01:02:05.
    return ToTimeEx(static_cast<int>(microseconds / 1000000));
}

wxString Utils::ToTimeEx(int seconds)
{
    return wxString::Format(wxT("%02d:%02d:%02d"), seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

int Utils::parse_image_size(int* width, int* height, const wxString& text)
{
    return parse_image_size(width, height, text.utf8_str().data());
}

int Utils::parse_image_size(int* width, int* height, const char* text)
{
    if (!text)
        return -1;
    for (const FrameAbv& abv : frame_abvs) {
        // Names match exactly and case-sensitively; "PAL" falls through to the numeric parse and
        // fails there.
        if (std::strcmp(abv.name, text) == 0) {
            *width = abv.width;
            *height = abv.height;
            return 0;
        }
    }
    char* p = nullptr;
    // For "640x480", w is 640 and p stops on 'x'; text without a leading number gives w 0 and is
    // refused below.
    const long w = std::strtol(text, &p, 10);
    if (*p)
        ++p;  // one separator character of any kind
    // A lone "640" leaves p at the end, so h is 0 and the size is refused.
    const long h = std::strtol(p, nullptr, 10);
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return -1;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 0;
}

int Utils::date_get_num(const char** text, int min, int max, int length)
{
    const char* p = *text;
    int value = 0;
    int digits = 0;
    while (digits < length && std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    // On failure *text stays put, so the caller's position is unchanged.
    if (digits == 0 || value < min || value > max)
        return -1;
    *text = p;
    return value;
}

const char* Utils::small_strptime(const char* text, const char* format, struct tm* out)
{
    const char* p = text;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            if (*p != *f)
                return nullptr;
            ++p;
            continue;
        }
        int value = 0;
        switch (*++f) {
        case 'H':
            if ((value = date_get_num(&p, 0, 23, 2)) < 0) return nullptr;
            out->tm_hour = value;
            break;
        case 'M':
            if ((value = date_get_num(&p, 0, 59, 2)) < 0) return nullptr;
            out->tm_min = value;
            break;
        case 'S':
            if ((value = date_get_num(&p, 0, 59, 2)) < 0) return nullptr;
            out->tm_sec = value;
            break;
        case 'Y':
            // At most four digits, which lets the undelimited %Y%m%d form split its fields by
            // width.
            if ((value = date_get_num(&p, 0, 9999, 4)) < 0) return nullptr;
            out->tm_year = value - 1900;
            break;
        case 'm':
            if ((value = date_get_num(&p, 1, 12, 2)) < 0) return nullptr;
            out->tm_mon = value - 1;
            break;
        case 'd':
            if ((value = date_get_num(&p, 1, 31, 2)) < 0) return nullptr;
            out->tm_mday = value;
            break;
        case '%':
            if (*p != '%') return nullptr;
            ++p;
            break;
        default:
            return nullptr;  // includes a lone '%' at the end of the format
        }
    }
    // Text after the match is not checked; the caller carries on from the returned position.
    return p;
}

time_t Utils::mktimegm(const struct tm* tm)
{
    int64_t y = tm->tm_year + 1900;
    int64_t m = tm->tm_mon + 1;
    const int64_t d = tm->tm_mday;
    if (m < 3) {  // January and February count as months 13 and 14
        m += 12;
        --y;
    }
    // Counts days in a calendar shifted to start in March; the epoch's own day (y 1969 after the
    // shift, m 13, d 1) sums to 718685+492-19+4+306+1 = 719469, so subtracting 719469 maps it to
    // day 0.
    const int64_t days = 365 * y + y / 4 - y / 100 + y / 400 + (153 * m - 457) / 5 + d - 719469;
    return static_cast<time_t>(((days * 24 + tm->tm_hour) * 60 + tm->tm_min) * 60 + tm->tm_sec);
}

int64_t Utils::parse_date(const wxString& text, int duration)
{
    return parse_date(text.utf8_str().data(), duration);
}

int64_t Utils::parse_date(const char* text, int duration)
{
    static const char* const timeFormats[] = {"%H:%M:%S", "%H%M%S"};
    static const char* const dateFormats[] = {"%Y-%m-%d", "%Y%m%d"};
    if (!text)
        return 0;

    const size_t len = std::strlen(text);
    // UTC is chosen by a trailing z or Z alone; the duration branch ignores it.
    const bool utc = len > 0 && (text[len - 1] == 'z' || text[len - 1] == 'Z');
    struct tm dt = {};
    const char* p = text;
    const char* q = nullptr;
    bool negative = false;
    int64_t seconds = 0;

    if (duration) {
        if (*p == '-') {
            negative = true;
            ++p;
        }
        // "-01:02:03.5" becomes 3723 s here and -3723500000 µs at the end; "90" fails this format
        // and strtol reads 90 s.
        q = small_strptime(p, timeFormats[0], &dt);
        if (!q) {
            char* end = nullptr;
            seconds = std::strtol(p, &end, 10);
            // Unreadable text leaves end at p, giving 0 s.
            q = end;
        } else {
            seconds = int64_t(dt.tm_hour) * 3600 + int64_t(dt.tm_min) * 60 + dt.tm_sec;
        }
    } else {
        for (const char* f : dateFormats) {
            if ((q = small_strptime(p, f, &dt)))
                break;
        }
        if (!q) {
            // No date: today, at midnight.
            const time_t now = time(nullptr);
            if (utc)
                gmtime_r(&now, &dt);
            else
                localtime_r(&now, &dt);
            dt.tm_hour = dt.tm_min = dt.tm_sec = 0;
            // Time parsing then starts at the very beginning of the text.
            q = p;
        }
        p = q;
        if (*p == 'T' || *p == 't' || *p == ' ')
            ++p;
        q = nullptr;
        for (const char* f : timeFormats) {
            if ((q = small_strptime(p, f, &dt)))
                break;
        }
        // Without a readable time the parsed date is dropped and the current time is returned.
        if (!q) {
            struct timeval tv;
            gettimeofday(&tv, nullptr);
            return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
        }
        if (utc) {
            seconds = mktimegm(&dt);
        } else {
            dt.tm_isdst = -1;  // mktime decides on daylight saving time itself
            seconds = mktime(&dt);
        }
    }

    // A number of seconds too large for microseconds saturates instead of
    // wrapping round.
    constexpr int64_t kMaxSeconds = INT64_MAX / 1000000 - 1;
    if (seconds > kMaxSeconds)
        seconds = kMaxSeconds;
    else if (seconds < -kMaxSeconds)
        seconds = -kMaxSeconds;
    int64_t result = seconds * 1000000;
    // Up to six fraction digits: ".25" adds 200000 + 50000 µs; a seventh digit ends the loop and
    // is ignored.
    if (*q == '.') {
        int64_t unit = 100000;
        for (++q; unit >= 1 && std::isdigit(static_cast<unsigned char>(*q)); ++q, unit /= 10)
            result += unit * (*q - '0');
    }
    // The fraction is added before the sign, so it lengthens a negative span too.
    return negative ? -result : result;
}
