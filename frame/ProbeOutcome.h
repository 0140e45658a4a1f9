// What probing one source found, as plain data: the probe record, whether
// the item can be converted, and why not. Made on any thread (the probe pool's
// workers), applied to the item on the GUI thread (MediaItemData::ApplyProbe).
#pragma once

#include "frame/_QVOFileInfo.h"

#include <wx/string.h>

#include <atomic>

namespace mvx {

struct ProbeOutcome {
    _QVOFileInfo info;
    bool usable = false;  // opened, and a duration of at least one second
    wxString problem;     // why not usable, for the log; empty when usable
};

// Set from another thread when a probe's result is no longer wanted (its
// row went, the list was cleared, the window closes): the probe then gives
// up within a moment, whatever the file does.
using ProbeStop = std::atomic<bool>;

// Probes `path`. Callable from any thread, several at once (DVD title sets
// are read in probe processes of their own, see GetAVFileInfo.h).
ProbeOutcome ProbeSource(const wxString& path, const ProbeStop& stop = ProbeStop{false});

} // namespace mvx
