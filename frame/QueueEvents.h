// The queue's custom events. The encoding-state event tells the profile
// panel that the queue turned busy (integer 1) or idle (0); the trim-state
// event tells the queue panel that a trim value of the selected items was
// edited, so it refreshes their trimmed marks.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(wxEVT_ENCODING_STATE_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_TRIM_STATE_CHANGED, wxCommandEvent);
