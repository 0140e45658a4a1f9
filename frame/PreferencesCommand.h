// Opening the preferences: the dialog runs modally on the requested page,
// and what it changed takes effect at once: the queue's process limit (from
// its next tick) and overwrite choice, and the side bar's profile list.
// The frame's Preferences command and the side bar's "Custom..." entry both
// come through here.
//
// Threads: GUI thread only.
#pragma once

class wxWindow;

namespace mvx {

constexpr int kPreferencesGeneralPage = 0;
constexpr int kPreferencesSnapPage = 1;
constexpr int kPreferencesProfilePage = 2;

// Returns whether the list of shown profiles was changed.
bool ShowPreferences(wxWindow* parent, int page);

} // namespace mvx
