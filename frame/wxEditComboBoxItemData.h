// One choice of a property-grid drop-down: the text it shows, and for the
// custom entry the value the user entered last.
#pragma once

#include <wx/string.h>

namespace mvx {

class wxEditComboBoxItemData {
public:
    // Entry kinds.
    static constexpr long kFixed = 16;   // a value of the list
    static constexpr long kCustom = 64;  // asks the user for a value of their own

    wxEditComboBoxItemData(const wxString& name, const wxString& value, long number, long kind);
    virtual ~wxEditComboBoxItemData() = default;

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetValue() const { return m_value; }
    bool SetValue(const wxString& value);
    long GetNumber() const { return m_number; }
    long GetKind() const { return m_kind; }
    long GetExtra() const { return m_extra; }
    void SetExtra(long extra) { m_extra = extra; }

    // Seconds as "hh:mm:ss".
    static wxString LongToTime(long seconds);
    // "h:m:s" as seconds; -1 unless the text has exactly two colons and
    // each part is a number (IsNumber). Each part counts with its whole
    // part only ("1.5" hours are 1 hour).
    static long TimeToLong(const wxString& text);

private:
    wxString m_name;
    wxString m_value;
    long m_number = 0;
    long m_kind = kFixed;
    long m_extra = 0;
};

} // namespace mvx
