// The engine's command lines: the conversion run of one queue item and the
// thumbnail run of a PSP target. The text is split again by the engine
// driver's command-line splitter, so every path is quoted and escaped for it:
// a path holding blanks, double quotes or backslashes reaches the engine as
// one argument, unchanged. Profile values arrive already quoted by the
// profile's own option string (a double quote inside one becomes 0x0B).
//
// Threads: pure functions, any thread.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace mvx {

// Everything the conversion command line is built from.
struct ConvertRequest {
    wxString enginePath;        // <MacOS folder>/kovex
    wxString optionString;      // the profile clone's option string
    wxSize profileSize;         // the clone's size as left by the option pass
    bool hasVideo = false;      // the probe found a video stream
    wxSize videoSize;           // the first video stream's picture size
    double startSeconds = 0;    // the clone's start + the item's start offset
    int itemDuration = 0;       // whole seconds of the source
    double lengthSeconds = 0;   // the clone's length; 0 means the whole input
    wxString format;            // the clone's engine format
    wxString defExt;            // the clone's target extension
    double frameRate = 0;       // the clone's frame rate; 0 keeps the source's
    wxString source;
    wxString target;
};

// The start written on the command line: a start beyond the source's
// duration is taken as 0.
double EffectiveStart(double startSeconds, int itemDuration);

// The path in double quotes, with backslashes and double quotes escaped for
// the engine driver's splitter.
wxString QuoteEngineArg(const wxString& path);

// "%.2f" independent of the C locale.
wxString FormatSeconds(double seconds);

// engine + " -@ -y " + options + size, start, length, input, format, frame
// rate and target.
wxString BuildConvertCommand(const ConvertRequest& request);

// The thumbnail of a target: the target up to its last "." + ".THM".
wxString ThumbnailPath(const wxString& target);

// When the thumbnail is taken: 3 s into an untrimmed source, else 1 s after
// the start.
double ThumbnailTime(double effectiveStart);

wxString BuildThumbnailCommand(const wxString& enginePath, const wxString& source,
                               const wxString& thumbnailPath, double timeSeconds);

} // namespace mvx
