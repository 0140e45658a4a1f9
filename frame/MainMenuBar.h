// The main frame's menu bar: five menus (File, Edit, Convert, Settings,
// Help) and the language submenu, all labelled from the current language's
// menu texts. Commands use their text id less MENU_COMMAND_OFFSET; About,
// Preferences and Quit use the toolkit's own ids so the desktop knows them.
//
// Threads: GUI thread only.
#pragma once

#include "app/QVOLanguage.h"

class wxMenuBar;

// Menu commands the frame handles (the queue's are in CMediaListWnd.h).
enum {
    ID_FILE_STOP = 0x800A - MENU_COMMAND_OFFSET,
    ID_FILE_ENCODE_SELECTED = 0x800B - MENU_COMMAND_OFFSET,
    ID_FILE_STOP_SELECTED = 0x800C - MENU_COMMAND_OFFSET,
    ID_FILE_PAUSE_SELECTED = 0x800D - MENU_COMMAND_OFFSET,
    ID_FILE_EXIT = 0x8011 - MENU_COMMAND_OFFSET,
    ID_HELP_CONTENTS = 0x8084 - MENU_COMMAND_OFFSET,
    ID_FEEDBACK = 0x808A - MENU_COMMAND_OFFSET,
    ID_LANGUAGE_MENU = 0x80EE - MENU_COMMAND_OFFSET,
    ID_CHANGE_SKIN = 0x8107 - MENU_COMMAND_OFFSET,
    ID_SHOW_INFORMATION = 0x8115 - MENU_COMMAND_OFFSET,
};

// Menu texts of items whose label the frame sets itself.
constexpr unsigned kEncodeText = 0x8008;
constexpr unsigned kPauseText = 0x8013;

// Positions of the menus the frame's handlers look into.
constexpr int kConvertMenu = 2;
constexpr int kSettingsMenu = 3;

namespace mvx {

wxMenuBar* BuildMainMenuBar(const QVOLanguage& language, const wxString& displayName);

// Retitles and relabels the bar after a language change; the language items
// keep their names.
void RetextMainMenuBar(wxMenuBar* bar, const QVOLanguage& language, const wxString& displayName);

// The About item's label: its menu text followed directly by the display name.
wxString AboutLabel(const QVOLanguage& language, const wxString& displayName);

} // namespace mvx
