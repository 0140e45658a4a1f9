// The add dialog's list of file types, and the rules for which paths the
// queue takes: a drop is kept when its extension is one of the list's, and
// folders and application bundles are never queued. A DVD title set is
// added by its IFO file, so ".ifo" is one of the list's types.
//
// Threads: any thread (read-only data).
#pragma once

#include <wx/string.h>

namespace mvx {

// "Supported Files|*.wav;...|All Files(*.*)|*.*", the add dialog's wildcard.
const wxString& GetFileFilter();

// The text after the path's last "."; empty when the file name has none.
wxString DropExtension(const wxString& path);

// Whether the extension is one the file-type list names, whatever its case
// (cameras write CLIP.MOV).
bool IsListedExtension(const wxString& extension);

// Why a dropped path is not queued, or the empty text when it may be: a
// folder, an application bundle, or a type the list does not name.
wxString DropRefusal(const wxString& path);

// Folders and application bundles (a "*.app" folder, or anything inside one)
// are refused.
bool IsRefusedSource(const wxString& path);

} // namespace mvx
