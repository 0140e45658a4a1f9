// Splits a text into fields at a separator character, keeping separators
// that stand inside a quoted field. Field 0 is the whole text; the real
// fields are numbered from 1.
#pragma once

#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

class CQStringParser : public wxObject {
public:
    // `quote` 0 means no quote character.
    CQStringParser(const wxString& text, wxUniChar separator, wxUniChar quote = 0);

    void ResetOriginalString(const wxString& text, wxUniChar separator, wxUniChar quote = 0);

    // Number of real fields.
    size_t GetCount() const { return m_fields.size(); }
    // Field `index` (0: the whole text); with `strip` every quote character
    // is removed. Past the last field: "ERROR: Array index out of range.".
    wxString GetField(size_t index, bool strip = false) const;

    // Searches the fields for `text`; returns the field's number (from 1) or
    // 0, and the field in `found`. Find matches a part, FindExact the whole.
    size_t Find(const wxString& text, wxString& found, bool ignoreCase = false) const;
    size_t FindExact(const wxString& text, wxString& found, bool ignoreCase = false) const;

    // Field editing; the whole text is rebuilt from the fields.
    void AddField(const wxString& field);
    bool InsertField(size_t index, const wxString& field);
    bool DeleteField(size_t index);
    bool SetField(size_t index, const wxString& field);

private:
    void Split();
    void Rebuild();

    wxString m_text;
    wxArrayString m_fields;
    wxUniChar m_separator;
    wxUniChar m_quote;
};
