// Reads the option values the profiles carry: bit rates in kbit/s, sizes with
// their abbreviations, "2 (Stereo)", frame rates, aspect ratios, colours and
// times. Each returns false for a value it cannot read; "auto" is reported
// through IsAuto and never parsed.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

namespace mvx::engine::ValueParsers {

bool IsAuto(const std::string& value);

// A plain number is kbit/s ("768", "12.2"); "k" and "M" suffixes are allowed;
// 0 is allowed (for limits that 0 switches off).
bool BitRate(const std::string& value, int64_t& bitsPerSecond);

// "320x240", "176x144 (qcif)" or an abbreviation ("qcif", "ntsc", "vga"...).
bool Size(const std::string& value, int& width, int& height);

// The leading count of "2 (Stereo)" or "1"; 1 to 8.
bool Channels(const std::string& value, int& channels);

// An integer within [minimum, maximum]; the whole value must be the number.
bool Integer(const std::string& value, long minimum, long maximum, long& out);

// A decimal number; the whole value must be the number.
bool Number(const std::string& value, double& out);

// "25", "29.97", "30000/1001", "ntsc", "pal"; rates near the NTSC family
// (23.976, 29.97, 59.94) become their exact fractions.
bool FrameRate(const std::string& value, AVRational& rate);

// "4:3", "16:9", "1.7777".
bool Aspect(const std::string& value, AVRational& aspect);

// "RRGGBB" in hexadecimal (with or without "#" or "0x"); gives "0xRRGGBB".
bool Colour(const std::string& value, std::string& colour);

// Seconds: "12.5", or "[-][hh:]mm:ss[.frac]".
bool Seconds(const std::string& value, double& seconds);

} // namespace mvx::engine::ValueParsers
