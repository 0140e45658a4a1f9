/*
 * Sends each file or folder request to a chooser set by SetOpenFilesChooser or SetFolderChooser,
 * or to a standard wx dialog while none is set. The set functions live in function-local statics,
 * so setting one changes every later call until an empty function is set again. The file dialog
 * gets its wildcard through CaseBlindWildcard, and the folder helpers pick where it opens.
 */
#include "frame/Choosers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

namespace mvx {

namespace {

bool StandardOpenFiles(wxWindow* parent, const wxString& message, const wxString& startFolder,
                       const wxString& wildcard, wxArrayString& paths)
{
    // Only existing files can be chosen: a name typed into the location bar
    // that names nothing is refused by the dialog, and never reaches the
    // queue as a row of its own.
    wxFileDialog dialog(parent, message, startFolder, wxEmptyString, CaseBlindWildcard(wildcard),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    // On cancel `paths` is left untouched; it is cleared only after OK.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    paths.clear();
    for (const wxString& path : chosen) {
        // Each path is checked again, so only names that exist as files when the dialog closes are
        // returned.
        if (wxFileName::FileExists(path))
            paths.Add(path);
    }
    return true;
}

bool StandardFolder(wxWindow* parent, const wxString& startFolder, wxString& chosen)
{
    wxDirDialog dialog(parent, wxEmptyString, startFolder, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

OpenFilesChooser& FilesChooser()
{
    static OpenFilesChooser chooser;
    return chooser;
}

FolderChooser& DirChooser()
{
    static FolderChooser chooser;
    return chooser;
}

} // namespace

wxString FirstOpenFolder()
{
    const wxString videos = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Videos);
    if (!videos.empty() && wxFileName::DirExists(videos))
        return videos;
    return wxGetHomeDir();
}

wxString OpenFolder(const wxString& remembered)
{
    if (!remembered.empty() && wxFileName::DirExists(remembered))
        return remembered;
    return FirstOpenFolder();
}

wxString CaseBlindWildcard(const wxString& wildcard)
{
    // Parts alternate description | patterns; only the patterns change. A
    // wildcard without a description is all pattern.
    wxString out;
    // With no '|' the whole text is patterns. With one, the first part is a description and each
    // '|' flips between the two, so "Movies|*.mov" gives "Movies|*.[mM][oO][vV]".
    bool pattern = !wildcard.Contains(wxT("|"));
    for (const wxUniChar c : wildcard) {
        if (c == wxT('|')) {
            pattern = !pattern;
            out << c;
        } else if (pattern && wxIsalpha(c) && wxTolower(c) != wxToupper(c)) {
            out << wxT('[') << wxUniChar(wxTolower(c)) << wxUniChar(wxToupper(c)) << wxT(']');
        } else {
            out << c;
        }
    }
    return out;
}

void SetOpenFilesChooser(OpenFilesChooser chooser) { FilesChooser() = std::move(chooser); }
void SetFolderChooser(FolderChooser chooser) { DirChooser() = std::move(chooser); }

bool ChooseFilesToOpen(wxWindow* parent, const wxString& message, const wxString& startFolder,
                       const wxString& wildcard, wxArrayString& paths)
{
    // An empty std::function tests false, so the standard dialog is used until a chooser is set.
    if (FilesChooser())
        return FilesChooser()(parent, message, startFolder, wildcard, paths);
    return StandardOpenFiles(parent, message, startFolder, wildcard, paths);
}

bool ChooseFolder(wxWindow* parent, const wxString& startFolder, wxString& chosen)
{
    if (DirChooser())
        return DirChooser()(parent, startFolder, chosen);
    return StandardFolder(parent, startFolder, chosen);
}

} // namespace mvx
