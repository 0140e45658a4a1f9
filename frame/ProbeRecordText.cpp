/*
 * Writes a probe record as line-based text and parses it back. Each line is a keyword followed by
 * space-separated fields, with the codec text last and percent-escaped so it cannot break the
 * line. The reader builds a fresh record and copies it over the caller's only after a valid
 * "probe" line and an "end" line were seen; the caller's path is kept.
 */
#include "frame/ProbeRecordText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace mvx {

namespace {

std::string Escape(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string out;
    for (const char* p = utf8.data(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Control bytes, DEL and the escape character itself become %XX; a tab becomes %09. Bytes
        // 0x80 and above pass through, so UTF-8 sequences stay intact.
        if (c < 0x20 || c == 0x7f || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescape(const std::string& text, wxString& out)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        unsigned value = 0;
        // A "%" must have two more characters after it, read as hex. A "%" at the end, or with one
        // character after it, fails the whole record.
        if (i + 2 >= text.size() || std::sscanf(text.c_str() + i + 1, "%2X", &value) != 1)
            return false;
        bytes += static_cast<char>(value);
        i += 2;
    }
    out = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}

// Carries the float's bits in an integer, so the frame rate round-trips exactly with no decimal
// rounding.
uint32_t FloatBits(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The codec text: the rest of the line after one blank.
bool ReadCodec(std::istringstream& line, wxString& codec)
{
    std::string rest;
    // Consumes the one blank after the last number, so an empty codec, or one that starts with
    // blanks, comes back unchanged.
    if (line.get() != ' ')
        return false;
    std::getline(line, rest);
    return Unescape(rest, codec);
}

} // namespace

std::string ProbeRecordToText(bool opened, const _QVOFileInfo& info)
{
    std::ostringstream out;
    // The classic locale keeps digit grouping and local decimal marks out of the numbers.
    out.imbue(std::locale::classic());
    out << "probe " << (opened ? 1 : 0) << '\n'
        << "duration " << info.hours << ' ' << info.minutes << ' ' << info.seconds << ' ' << info.microseconds << '\n'
        << "bitrate " << info.bitRate << '\n';
    for (const _VideoStreamInfo& v : info.videoStreams)
        out << "video " << v.width << ' ' << v.height << ' ' << FloatBits(v.frameRate) << ' ' << v.bitRate << ' '
            << Escape(v.codec) << '\n';
    for (const _AudioStreamInfo& a : info.audioStreams)
        out << "audio " << a.channels << ' ' << a.bitRate << ' ' << a.sampleRate << ' ' << Escape(a.codec) << '\n';
    for (const _DataStreamInfo& d : info.dataStreams)
        out << "data " << d.bitRate << ' ' << Escape(d.codec) << '\n';
    out << "end\n";
    return out.str();
}

bool ProbeRecordFromText(const std::string& text, bool& opened, _QVOFileInfo& info)
{
    _QVOFileInfo read;
    int open = -1;
    std::istringstream lines(text);
    std::string raw;
    bool ended = false;
    // Lines after "end" are never read. A text that runs out before "end" is rejected as cut
    // short.
    while (!ended && std::getline(lines, raw)) {
        std::istringstream line(raw);
        line.imbue(std::locale::classic());
        std::string kind;
        line >> kind;
        bool ok = true;
        if (kind == "probe") {
            // Only 0 or 1 is accepted. open stays -1 until a valid probe line appears.
            ok = static_cast<bool>(line >> open) && (open == 0 || open == 1);
        } else if (kind == "duration") {
            ok = static_cast<bool>(line >> read.hours >> read.minutes >> read.seconds >> read.microseconds);
        } else if (kind == "bitrate") {
            ok = static_cast<bool>(line >> read.bitRate);
        } else if (kind == "video") {
            _VideoStreamInfo v;
            uint32_t rate = 0;
            // The stream is appended even when parsing fails, but the failure returns before the
            // partial record can reach info.
            ok = line >> v.width >> v.height >> rate >> v.bitRate && ReadCodec(line, v.codec);
            v.frameRate = BitsFloat(rate);
            read.videoStreams.push_back(v);
        } else if (kind == "audio") {
            _AudioStreamInfo a;
            ok = line >> a.channels >> a.bitRate >> a.sampleRate && ReadCodec(line, a.codec);
            read.audioStreams.push_back(a);
        } else if (kind == "data") {
            _DataStreamInfo d;
            ok = line >> d.bitRate && ReadCodec(line, d.codec);
            read.dataStreams.push_back(d);
        } else {
            // Any unknown keyword, including an empty line, fails the record.
            ok = kind == "end";
            ended = ok;
        }
        if (!ok)
            return false;
    }
    if (!ended || open < 0)
        return false;
    opened = open == 1;
    // The path is not in the text, so the caller's path is carried into the new record before it
    // replaces info.
    read.path = info.path;
    info = read;
    return true;
}

} // namespace mvx
