/*
 * Splits a text into fields at one separator, where a field that begins with the quote character
 * keeps separators up to its closing quote. The fields are kept next to the whole text; edits
 * change the fields and rejoin the text, while ResetOriginalString splits again.
 */
#include "app/CQStringParser.h"

CQStringParser::CQStringParser(const wxString& text, wxUniChar separator, wxUniChar quote)
{
    ResetOriginalString(text, separator, quote);
}

void CQStringParser::ResetOriginalString(const wxString& text, wxUniChar separator, wxUniChar quote)
{
    m_text = text;
    m_separator = separator;
    m_quote = quote;
    Split();
}

void CQStringParser::Split()
{
    m_fields.clear();
    // Separator 0: the whole text is one field.
    if (m_separator == 0) {
        m_fields.push_back(m_text);
        return;
    }
    wxString rest = m_text;
    while (!rest.empty()) {
        const size_t sep = rest.find(m_separator);
        if (sep == wxString::npos) {
            m_fields.push_back(rest);
            break;
        }
        size_t end = sep;
        // A quote counts only as a field's first character. E.g. a,"b,c",d splits into a, "b,c"
        // and d; an unclosed quote runs to the end.
        if (m_quote != 0 && rest[0] == m_quote) {
            // Inside the quotes separators belong to the field; after the
            // closing quote the field runs on to the next separator.
            size_t i = 1;
            while (i < rest.length() && rest[i] != m_quote)
                ++i;
            if (i < rest.length())
                ++i;
            while (i < rest.length() && rest[i] != m_separator)
                ++i;
            end = i;
        }
        m_fields.push_back(rest.Left(end));
        rest = end < rest.length() ? rest.Mid(end + 1) : wxString();
    }
    // An empty text or one ending in a separator gets a final empty field: "" gives one field,
    // "a," gives a and an empty one.
    if (m_text.empty() || m_text.Last() == m_separator)
        m_fields.push_back(wxString());
}

wxString CQStringParser::GetField(size_t index, bool strip) const
{
    // Past the end an error text comes back, not an empty string, so callers check GetCount first.
    if (index > m_fields.size())
        return wxT("ERROR: Array index out of range.");
    wxString field = index == 0 ? m_text : m_fields[index - 1];
    // Every quote character is removed, including any inside the field.
    if (strip && m_quote != 0)
        field.Replace(wxString(m_quote), wxString());
    return field;
}

size_t CQStringParser::Find(const wxString& text, wxString& found, bool ignoreCase) const
{
    const wxString wanted = ignoreCase ? text.Lower() : text;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const wxString field = ignoreCase ? m_fields[i].Lower() : m_fields[i];
        // An empty search text matches the first field.
        if (field.Contains(wanted)) {
            found = m_fields[i];
            return i + 1;
        }
    }
    return 0;
}

size_t CQStringParser::FindExact(const wxString& text, wxString& found, bool ignoreCase) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].IsSameAs(text, !ignoreCase)) {
            found = m_fields[i];
            return i + 1;
        }
    }
    return 0;
}

void CQStringParser::AddField(const wxString& field)
{
    m_fields.push_back(field);
    Rebuild();
}

bool CQStringParser::InsertField(size_t index, const wxString& field)
{
    // Index count+1 appends.
    if (index < 1 || index > m_fields.size() + 1)
        return false;
    m_fields.Insert(field, index - 1);
    Rebuild();
    return true;
}

bool CQStringParser::DeleteField(size_t index)
{
    if (index < 1 || index > m_fields.size())
        return false;
    m_fields.RemoveAt(index - 1);
    Rebuild();
    return true;
}

bool CQStringParser::SetField(size_t index, const wxString& field)
{
    if (index < 1 || index > m_fields.size())
        return false;
    m_fields[index - 1] = field;
    Rebuild();
    return true;
}

void CQStringParser::Rebuild()
{
    // Joined with no escaping, so a field holding an unquoted separator splits differently if the
    // text is parsed again.
    m_text = wxJoin(m_fields, m_separator, wxT('\0'));
}
