/*
 * Reads values from a skin folder's INI file. Load records the folder and marks it valid only when
 * a Main Name can be read. Every getter goes through ReadValue, which picks the file with
 * GetIniFilename and opens it anew each time, so the typed getters differ only in how they parse
 * the text.
 */
#include "ui/CSkinInfo.h"

#include "app/QVOLanguage.h"

#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <climits>

CSkinInfo::CSkinInfo() = default;

CSkinInfo::CSkinInfo(const wxString& folder)
{
    Load(folder);
}

CSkinInfo::~CSkinInfo() = default;

bool CSkinInfo::Load(const wxString& folder)
{
    // A missing folder leaves the stored folder and validity untouched. An existing folder without
    // a Name is stored but marked invalid.
    if (folder.empty() || !wxFileName::DirExists(folder))
        return false;
    m_strFolder = folder;
    m_bValid = !GetName().empty();
    return m_bValid;
}

wxString CSkinInfo::GetIniFilename() const
{
    // Example: with code "de" and a file skin_imac_de.ini present, that file is read; otherwise,
    // or with no code, skin_imac.ini is read.
    const wxString code = (m_pLanguage ? m_pLanguage : &g_language)->GetLangCode();
    if (!code.empty()) {
        const wxString localised = m_strFolder + wxT("/skin_imac_") + code + wxT(".ini");
        if (wxFileName::FileExists(localised))
            return localised;
    }
    return m_strFolder + wxT("/skin_imac.ini");
}

bool CSkinInfo::ReadValue(const wxString& key, const wxString& section, wxString* value) const
{
    if (m_strFolder.empty())
        return false;
    const wxString path = GetIniFilename();
    if (!wxFileName::FileExists(path))
        return false;
    // Keeps the toolkit's log quiet while the file is opened and read.
    wxLogNull quiet;
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
    config.SetExpandEnvVars(false);  // picture names are taken literally
    // An empty section reads from [Main].
    config.SetPath(wxT("/") + (section.empty() ? wxString(wxT("Main")) : section));
    return config.Read(key, value);
}

wxString CSkinInfo::GetName() const
{
    return GetString(wxT("Name"), wxEmptyString, wxT("Main"));
}

wxString CSkinInfo::GetString(const wxString& key, const wxString& defaultValue,
                              const wxString& section) const
{
    wxString value;
    return ReadValue(key, section, &value) ? value : defaultValue;
}

int CSkinInfo::GetInt(const wxString& key, int /*defaultValue*/, const wxString& section) const
{
    wxString text;
    if (!ReadValue(key, section, &text))
        return 0;
    long number = 0;
    // Blanks around the number are allowed: " 12 " gives 12, while "12px" or "0x10" gives 0.
    if (!text.Trim(true).Trim(false).ToLong(&number, 10))
        return 0;
    // Matters only where long is wider than int; values outside int's range give 0.
    if (number < INT_MIN || number > INT_MAX)
        return 0;
    return static_cast<int>(number);
}

void CSkinInfo::GetSpacingInfo(_SpacingInfo* info, const wxString& section) const
{
    if (!info)
        return;
    info->left = GetInt(wxT("LeftMargin"), 2, section);
    info->right = GetInt(wxT("RightMargin"), 2, section);
    info->top = GetInt(wxT("TopMargin"), 2, section);
    info->bottom = GetInt(wxT("BottomMargin"), 2, section);
    info->vspacing = GetInt(wxT("VSpacing"), 2, section);
    info->hspacing = GetInt(wxT("HSpacing"), 2, section);
}

wxColour CSkinInfo::GetColour(const wxString& key, const wxString& section) const
{
    wxString text;
    if (!ReadValue(key, section, &text))
        return wxNullColour;
    wxColour colour;
    // Only the numeric forms: a colour name would depend on the toolkit's table.
    text.Trim(true).Trim(false);
    // Set parses the value; a malformed value in either form also gives an invalid colour.
    if (!(text.StartsWith(wxT("#")) || text.StartsWith(wxT("rgb("))) || !colour.Set(text))
        return wxNullColour;
    return colour;
}

wxColour CSkinInfo::GetTextColour(const wxString& section) const
{
    // An empty section goes straight to [Main], and so does a section without its own TextColour.
    const wxColour own = section.empty() ? wxNullColour : GetColour(wxT("TextColour"), section);
    return own.IsOk() ? own : GetColour(wxT("TextColour"), wxT("Main"));
}
