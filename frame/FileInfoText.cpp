/*
 * Turns a probe record into the lines of the file-information window. It gives folder and name
 * from the path, the overall duration and bit rate, then one block per video, audio and data
 * stream in that order. Labels come from the language table through T, and values follow fixed
 * runs of blanks. Each line is added as its own piece ending in a line feed.
 */
#include "frame/FileInfoText.h"

#include "app/QVOLanguage.h"

namespace mvx {

namespace {

const wxString kIndent = wxT("        ");

wxString T(unsigned id)
{
    return g_language.GetString(id);
}

// The heading of the i-th stream of n: numbered only when there are several.
wxString StreamHeading(unsigned id, size_t i, size_t n)
{
    // The number printed is the index as passed, so the first of two streams shows 0.
    return n > 1 ? T(id) + wxString::Format(wxT(" %d\n"), static_cast<int>(i)) : T(id) + wxT("\n");
}

wxString Kbps(unsigned id, int bitRate)
{
    // Integer division truncates: 128999 bps shows as 128kbps.
    return kIndent + T(id) + wxString::Format(wxT("        %dkbps\n"), bitRate / 1000);
}

wxString Channels(int channels)
{
    switch (channels) {
    case 1: return T(142);
    case 2: return T(143);
    case 6: return T(144);
    // Only 1, 2 and 6 channels have their own label; 4 gives "4 " followed by the general label.
    default: return wxString::Format(wxT("%d "), channels) + T(145);
    }
}

} // namespace

wxArrayString FileInfoPieces(const _QVOFileInfo& probe)
{
    wxArrayString out;
    // "/m/a.mp4" splits into folder "/m" and name "a.mp4". A path without '/' gives an empty
    // folder and the whole path as the name.
    const int slash = probe.path.Find(wxT('/'), true);
    const wxString folder = slash == wxNOT_FOUND ? wxString() : probe.path.Left(slash);
    const wxString name = slash == wxNOT_FOUND ? probe.path : probe.path.Mid(slash + 1);

    out.Add(wxT("\n"));
    out.Add(T(735) + folder + wxT("\n"));
    out.Add(T(736) + name + wxT("\n\n"));

    out.Add(T(111) + wxT("\n"));
    out.Add(kIndent + T(116) +
            wxString::Format(wxT("        %02d:%02d:%02d\n"), probe.hours, probe.minutes, probe.seconds));
    out.Add(Kbps(117, probe.bitRate));

    const size_t nv = probe.videoStreams.size();
    for (size_t i = 0; i < nv; ++i) {
        const auto& v = probe.videoStreams[i];
        out.Add(StreamHeading(112, i, nv));
        out.Add(kIndent + T(115) + wxT("         ") + v.codec + wxT("\n"));
        // A width or bit rate of 0 leaves its line out, while audio and data streams always print
        // their bit rate.
        if (v.width != 0)
            out.Add(kIndent + T(118) + wxString::Format(wxT("        %dx%d\n"), v.width, v.height));
        if (v.bitRate != 0)
            out.Add(Kbps(117, v.bitRate));
        out.Add(kIndent + T(119) + wxString::Format(wxT("        %0.2ffps\n"), v.frameRate));
    }

    const size_t na = probe.audioStreams.size();
    for (size_t i = 0; i < na; ++i) {
        const auto& a = probe.audioStreams[i];
        out.Add(StreamHeading(113, i, na));
        out.Add(kIndent + T(115) + wxT("        ") + a.codec + wxT("\n"));
        out.Add(Kbps(117, a.bitRate));
        out.Add(kIndent + T(120) + wxString::Format(wxT("        %dHz\n"), a.sampleRate));
        out.Add(kIndent + T(141) + wxT("        ") + Channels(a.channels) + wxT("\n"));
    }

    const size_t nd = probe.dataStreams.size();
    for (size_t i = 0; i < nd; ++i) {
        const auto& d = probe.dataStreams[i];
        out.Add(StreamHeading(114, i, nd));
        out.Add(kIndent + T(115) + wxT("         ") + d.codec + wxT("\n"));
        out.Add(Kbps(117, d.bitRate));
    }
    return out;
}

} // namespace mvx
