// The file and folder choosers the windows open. They sit behind replaceable
// functions so tests can answer them without a modal dialog.
//
// Threads: GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace mvx {

// Asks for files to open; true with the chosen paths, false when cancelled.
using OpenFilesChooser = std::function<bool(wxWindow* parent, const wxString& message,
                                            const wxString& startFolder, const wxString& wildcard,
                                            wxArrayString& paths)>;
// Asks for a folder; true with the chosen one, false when cancelled.
using FolderChooser = std::function<bool(wxWindow* parent, const wxString& startFolder, wxString& chosen)>;

// Replace the chooser; an empty function restores the standard dialog.
void SetOpenFilesChooser(OpenFilesChooser chooser);
void SetFolderChooser(FolderChooser chooser);

// Where the add dialog opens before it has remembered a folder: the user's
// videos folder when the desktop names one that exists, else their home.
wxString FirstOpenFolder();

// `remembered` when it names an existing folder, else FirstOpenFolder().
wxString OpenFolder(const wxString& remembered);

// The wildcard as the file dialog is given it: the file chooser compares
// names letter by letter, so each letter of a pattern becomes "[aA]" and a
// camera's CLIP.MOV matches "*.mov". Descriptions are kept as they are.
wxString CaseBlindWildcard(const wxString& wildcard);

bool ChooseFilesToOpen(wxWindow* parent, const wxString& message, const wxString& startFolder,
                       const wxString& wildcard, wxArrayString& paths);
bool ChooseFolder(wxWindow* parent, const wxString& startFolder, wxString& chosen);

} // namespace mvx
