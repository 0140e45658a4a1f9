// Keeps track of the modal dialogs open right now, so that an application
// told to end (by a signal) can end them instead of waiting for an answer
// nobody will give.
//
// Threads: GUI thread only.
#pragma once

namespace mvx {

// Starts the tracking (once; later calls do nothing).
void TrackOpenDialogs();
// Ends every tracked dialog that is open, the innermost first, as if it was
// cancelled.
void EndOpenDialogs();

} // namespace mvx
