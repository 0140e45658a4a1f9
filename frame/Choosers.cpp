#include "frame/Choosers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace mvx {

namespace {

bool StandardOpenFiles(wxWindow* parent, const wxString& message, const wxString& startFolder,
                       const wxString& wildcard, wxArrayString& paths)
{
    wxFileDialog dialog(parent, message, startFolder, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.GetPaths(paths);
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

void SetOpenFilesChooser(OpenFilesChooser chooser) { FilesChooser() = std::move(chooser); }
void SetFolderChooser(FolderChooser chooser) { DirChooser() = std::move(chooser); }

bool ChooseFilesToOpen(wxWindow* parent, const wxString& message, const wxString& startFolder,
                       const wxString& wildcard, wxArrayString& paths)
{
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
