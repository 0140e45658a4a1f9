// Reads one skin's INI file. Every read opens the file, reads one value and
// closes it again, so an edit of the file is seen by the next read. A skin
// may hold a per-language INI ("skin_imac_<code>.ini") that is used alone in
// place of "skin_imac.ini" when the current language has that code.
//
// Threads: GUI thread only.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class QVOLanguage;

// A panel's margins and spacings, in the order the skin sections name them.
struct _SpacingInfo {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int vspacing = 0;
    int hspacing = 0;
};

class CSkinInfo {
public:
    CSkinInfo();
    explicit CSkinInfo(const wxString& folder);
    virtual ~CSkinInfo();

    // Stores folder when it is a directory and returns whether it is a skin
    // (its INI has a non-empty [Main] Name); a missing folder returns false
    // and leaves the object as it was.
    bool Load(const wxString& folder);

    // The language whose code selects the per-language INI; null means the
    // current language. Not owned.
    void SetLanguage(const QVOLanguage* language) { m_pLanguage = language; }

    const wxString& GetFolder() const { return m_strFolder; }
    bool IsValid() const { return m_bValid; }

    wxString GetIniFilename() const;
    wxString GetName() const;
    // The key's text; defaultValue when it is missing. "" as section is "Main".
    wxString GetString(const wxString& key, const wxString& defaultValue,
                       const wxString& section) const;
    // The key as a decimal integer; 0 when it is missing or not a number,
    // whatever defaultValue says (it is kept for the callers' sake).
    int GetInt(const wxString& key, int defaultValue, const wxString& section) const;
    void GetSpacingInfo(_SpacingInfo* info, const wxString& section) const;
    // The key as a colour ("#RRGGBB" or "rgb(r, g, b)"); invalid when it is
    // missing or unreadable. "" as section is "Main".
    wxColour GetColour(const wxString& key, const wxString& section) const;
    // The colour of text drawn on the skin's pictures in `section`, else
    // the skin's [Main] "TextColour"; invalid when the skin names none.
    wxColour GetTextColour(const wxString& section) const;

private:
    bool ReadValue(const wxString& key, const wxString& section, wxString* value) const;

    wxString m_strFolder;
    bool m_bValid = false;
    const QVOLanguage* m_pLanguage = nullptr;
};
