// Small conversions shared by profiles, the queue and the trim dialog: time
// formatting, picture sizes and times or dates read from text.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <ctime>

class Utils {
public:
    Utils() = delete;

    // One row of the picture-size abbreviations.
    struct FrameAbv {
        const char* name;
        int width;
        int height;
        int frameRate;
        int frameRateBase;
    };
    static const FrameAbv frame_abvs[12];

    // "%02d:%02d:%02d" of the whole seconds of `microseconds`.
    static wxString ToTime(int64_t microseconds);
    // "%02d:%02d:%02d" of `seconds`; hours are not capped.
    static wxString ToTimeEx(int seconds);

    // A name of frame_abvs or "<w><any one char><h>". 0 with both outputs
    // set; -1 with both untouched.
    static int parse_image_size(int* width, int* height, const wxString& text);
    static int parse_image_size(int* width, int* height, const char* text);

    // Microseconds. `duration` non-zero: a time span ("[-]HH:MM:SS[.ffffff]"
    // or a number of seconds; never fails, unreadable text gives 0).
    // Otherwise a date and time ("YYYY-MM-DD[T]HH:MM:SS[.ffffff][Z]").
    static int64_t parse_date(const wxString& text, int duration);
    static int64_t parse_date(const char* text, int duration);

    // Matches `format` (%H %M %S %d %m %Y %%) at the start of `text`; the
    // position after the match, or null.
    static const char* small_strptime(const char* text, const char* format, struct tm* out);
    // Reads up to `length` digits in [min, max]; -1 when none or out of range.
    static int date_get_num(const char** text, int min, int max, int length);
    // Seconds since 1970-01-01 UTC of a broken-down UTC time.
    static time_t mktimegm(const struct tm* tm);
};
