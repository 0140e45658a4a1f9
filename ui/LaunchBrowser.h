// Opening web and mail addresses with the desktop's default program.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

class wxWindow;

// Hands the address to the desktop's default browser or mail program.
// Returns false, and logs why at debug level, when nothing could be started
// to open it (no opener installed, an empty address); the library's own
// error box is not shown.
bool LaunchBrowser(const wxString& url);

namespace mvx {

// The file:// URL of an absolute path: every byte of its UTF-8 form outside
// the unreserved characters and '/' is percent-encoded, so blanks, '#', '?'
// and '%' in folder names reach the browser as part of the path.
wxString FileUrl(const wxString& path);

// LaunchBrowser, and when it fails a message box, parented to `parent`,
// that says which address could not be opened. Returns LaunchBrowser's result.
bool OpenAddress(const wxString& url, wxWindow* parent);

} // namespace mvx
