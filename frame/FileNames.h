// Small file-name functions of the queue. "/" separates folders and the last
// "." of the file name starts its extension; a "." in a folder's name never
// counts.
#pragma once

#include <wx/string.h>

// The file name without its extension; an extension longer than four
// characters is kept (clip.mpeg gives clip, clip.backup1 stays whole).
wxString GetFileNameNoExt(const wxString& path);

// The text after the file name's last "."; empty when the name has no "." or
// its only leading "." starts it (a hidden file). Case is kept.
wxString GetFileExt(const wxString& path);

// The path up to the file name's last "."; the whole path when there is none.
wxString GetFilePathNoExt(const wxString& path);

// The text after the last "/"; the whole text when there is none.
wxString GetFileName(const wxString& path);
