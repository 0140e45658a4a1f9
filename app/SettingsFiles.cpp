#include "app/SettingsFiles.h"

#include "app/WholeFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace mvx {

namespace {

wxString UserCopyOf(const wxString& shipped, const wxString& appName)
{
    return UserConfigDir(appName) + wxT("/") + wxFileName(shipped).GetFullName();
}

// The per-user copy stands in only for a bundle that is there but cannot be
// written; without a bundle folder there is nothing to copy or stand in for.
bool NeedsUserCopy(const wxString& shipped)
{
    return wxFileName::DirExists(wxFileName(shipped).GetPath()) && !CanReplaceFile(shipped);
}

} // namespace

wxString UserConfigDir(const wxString& appName)
{
    wxString base;
    if (!wxGetEnv(wxT("XDG_CONFIG_HOME"), &base) || !base.StartsWith(wxT("/")))
        base = wxGetHomeDir() + wxT("/.config");
    return base + wxT("/") + (appName.empty() ? wxString(wxT("Movadrix")) : appName);
}

bool CanReplaceFile(const wxString& file)
{
    // Settings are saved through a new file in the same folder, renamed
    // over the old one (FileReplacement).
    const wxString folder = wxFileName(file).GetPath();
    if (access(folder.fn_str(), W_OK | X_OK) != 0)
        return false;
    return access(file.fn_str(), F_OK) != 0 || access(file.fn_str(), W_OK) == 0;
}

wxString SettingsFileToRead(const wxString& shipped, const wxString& appName)
{
    if (!NeedsUserCopy(shipped))
        return shipped;
    const wxString copy = UserCopyOf(shipped, appName);
    return wxFileName::FileExists(copy) ? copy : shipped;
}

wxString SettingsFileToWrite(const wxString& shipped, const wxString& appName)
{
    if (!NeedsUserCopy(shipped))
        return shipped;
    const wxString copy = UserCopyOf(shipped, appName);
    if (wxFileName::FileExists(copy))
        return copy;
    wxLogNull quiet;  // a folder we cannot make: the save that follows says so on stderr
    const wxString folder = wxFileName(copy).GetPath();
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    // Made whole or not at all: a half-made copy would be read as the
    // user's settings from then on. The shipped file may be read-only; the
    // copy is the user's to change.
    std::string bytes;
    if (ReadWholeFile(shipped, bytes))
        ReplaceFile(copy, bytes, S_IRUSR | S_IWUSR);
    return copy;
}

} // namespace mvx
