/*
 * Builds the engine's command lines as single strings. Each path goes through QuoteEngineArg, and
 * numbers are written with FromCDouble so a comma-decimal locale cannot change them. The
 * conversion line appends its optional parts only when the request calls for them.
 */
#include "frame/EngineCommandLine.h"

namespace mvx {

double EffectiveStart(double startSeconds, int itemDuration)
{
    // A start of 90 s on a 60 s source gives 0; a zero or negative start is returned unchanged.
    if (startSeconds > 0 && startSeconds > itemDuration)
        return 0;
    return startSeconds;
}

wxString QuoteEngineArg(const wxString& path)
{
    wxString quoted(wxT("\""));
    for (wxUniChar c : path) {
        if (c == wxT('\\') || c == wxT('"'))
            quoted += wxT('\\');
        quoted += c;
    }
    quoted += wxT('"');
    return quoted;
}

wxString FormatSeconds(double seconds)
{
    return wxString::FromCDouble(seconds, 2);
}

namespace {

// A frame rate with two decimals, or with as many as it needs (23.976), so
// the engine gets the rate the user chose.
wxString FormatRate(double rate)
{
    const wxString two = wxString::FromCDouble(rate, 2);
    double back = 0;
    // A rate of 25 gives "25.00". 23.976 rounds to "23.98", which reads back differently, so the
    // six-decimal "23.976000" is used with its trailing zeros cut.
    if (two.ToCDouble(&back) && back == rate)
        return two;
    wxString full = wxString::FromCDouble(rate, 6);
    while (full.EndsWith(wxT("0")))
        full.RemoveLast();
    return full;
}

} // namespace

wxString BuildConvertCommand(const ConvertRequest& r)
{
    wxString cmd = r.enginePath;
    cmd << wxT(" -@ -y ") << r.optionString;

    // The source's own size is passed only when the profile left no size and the probe found
    // video.
    if ((r.profileSize.GetWidth() < 1 || r.profileSize.GetHeight() < 1) && r.hasVideo)
        cmd << wxString::Format(wxT(" -s %dx%d"), r.videoSize.GetWidth(), r.videoSize.GetHeight());

    // The test uses the raw start, so a start past the duration still writes "-ss 0.00".
    if (r.startSeconds > 0)
        cmd << wxT(" -ss ") << FormatSeconds(EffectiveStart(r.startSeconds, r.itemDuration));

    cmd << wxT(" -t ") << FormatSeconds(r.lengthSeconds);
    cmd << wxT(" -i ") << QuoteEngineArg(r.source);

    if (r.format != r.defExt)
        cmd << wxT(" -f ") << r.format;
    if (r.frameRate > 0)
        cmd << wxT(" -r ") << FormatRate(r.frameRate);

    cmd << wxT(" ") << QuoteEngineArg(r.target);
    return cmd;
}

wxString ThumbnailPath(const wxString& target)
{
    const int dot = target.Find(wxT('.'), true);
    const wxString stem = dot == wxNOT_FOUND ? target : target.Left(dot);
    return stem + wxT(".THM");
}

double ThumbnailTime(double effectiveStart)
{
    // A start of 0 gives 3 s; a start of 10 s gives 11 s.
    return effectiveStart == 0 ? 3.0 : effectiveStart + 1;
}

wxString BuildThumbnailCommand(const wxString& enginePath, const wxString& source,
                               const wxString& thumbnailPath, double timeSeconds)
{
    wxString cmd = enginePath;
    cmd << wxT(" -@ -y -ifo ") << wxT(" -ss ") << FormatSeconds(timeSeconds)
        << wxT(" -i ") << QuoteEngineArg(source)
        << wxT(" -f singlejpeg -vframes 1 -s 160x120 -an")
        << wxT(" ") << QuoteEngineArg(thumbnailPath);
    return cmd;
}

} // namespace mvx
