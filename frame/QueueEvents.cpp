/*
 * Defines the two queue event types declared in the header.
 */
#include "frame/QueueEvents.h"

wxDEFINE_EVENT(wxEVT_ENCODING_STATE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_TRIM_STATE_CHANGED, wxCommandEvent);
