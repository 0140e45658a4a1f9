/*
 * Builds snapshot names: numbers are tried from 0 up, so with -Snap0.bmp and -Snap1.bmp present,
 * -Snap2.bmp is returned.
 */
#include "player/SnapshotName.h"

#include <wx/filename.h>

namespace mvx {

wxString SnapshotFolder(const wxString& folder)
{
    if (folder.AfterLast(wxT('/')).empty())
        return folder;
    return folder + wxT("/");
}

wxString SnapshotName(const wxString& folder, const wxString& base)
{
    for (int n = 0;; ++n) {
        const wxString name = wxString::Format(wxT("%s%s-Snap%d.bmp"), folder, base, n);
        if (!wxFileName::FileExists(name))
            return name;
    }
}

} // namespace mvx
