/*
 * Scores each candidate input format against one probe and keeps the highest scorer: a format's
 * own content probe decides when it has one, else a match of the file name's extension against the
 * format's comma-separated list gives kExtensionScore. ChooseInputFormat drives ScoreInputFormat,
 * which relies on FileNameExtension and ExtensionInList.
 */
#include "medialib/FormatScorer.h"

#include <cstring>
#include <strings.h>

namespace mvx {

std::string FileNameExtension(const char* name)
{
    if (!name)
        return {};
    // Only the last path component is searched, so "d.v/clip" gives "" rather than "v/clip", and
    // "a.tar.gz" gives "gz".
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    const char* dot = std::strrchr(base, '.');
    return dot ? std::string(dot + 1) : std::string();
}

bool ExtensionInList(const char* list, const std::string& ext)
{
    if (!list || ext.empty())
        return false;
    const char* p = list;
    while (*p) {
        const char* end = std::strchr(p, ',');
        const size_t len = end ? size_t(end - p) : std::strlen(p);
        // The lengths must match first, so "mp" never matches "mpg", and the empty entries of ",,"
        // never match because ext is not empty.
        if (len == ext.size() && strncasecmp(p, ext.c_str(), len) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

int ScoreInputFormat(const AVInputFormat* format, const AVProbeData& probe)
{
    if (format->read_probe)
        return format->read_probe(&probe);
    return ExtensionInList(format->extensions, FileNameExtension(probe.filename)) ? kExtensionScore
                                                                                 : 0;
}

const AVInputFormat* ChooseInputFormat(const std::vector<const AVInputFormat*>& candidates,
                                       const AVProbeData& probe, bool noFileOnly)
{
    const AVInputFormat* best = nullptr;
    int bestScore = 0;
    for (const AVInputFormat* format : candidates) {
        if (noFileOnly && !(format->flags & AVFMT_NOFILE))
            continue;
        const int score = ScoreInputFormat(format, probe);
        // A later format with an equal score keeps the earlier one, and a score of 0 or below
        // never sets best.
        if (score > bestScore) {
            best = format;
            bestScore = score;
        }
    }
    return best;
}

} // namespace mvx
