/*
 * Holds one drop-down entry and converts between seconds and "h:m:s" text. `TimeToLong` checks the
 * colon count first, then checks each part with `IsNumber` before parsing it.
 */
#include "frame/wxEditComboBoxItemData.h"

#include "frame/NumberText.h"

#include <wx/arrstr.h>
#include <wx/tokenzr.h>

#include <cmath>

namespace mvx {

wxEditComboBoxItemData::wxEditComboBoxItemData(const wxString& name, const wxString& value,
                                               long number, long kind)
    : m_name(name), m_value(value), m_number(number), m_kind(kind)
{
}

bool wxEditComboBoxItemData::SetValue(const wxString& value)
{
    m_value = value;
    // Always reports success.
    return true;
}

wxString wxEditComboBoxItemData::LongToTime(long seconds)
{
    return wxString::Format(wxT("%02ld:%02ld:%02ld"), seconds / 3600, (seconds % 3600) / 60,
                            seconds % 60);
}

long wxEditComboBoxItemData::TimeToLong(const wxString& text)
{
    // Exactly two colons guarantee three parts, so parts[0..2] below stay in range.
    if (text.Freq(wxT(':')) != 2)
        return -1;
    const wxArrayString parts = wxSplit(text, wxT(':'), 0);
    const long scales[3] = {3600, 60, 1};
    long total = 0;
    for (size_t i = 0; i < 3; ++i) {
        double value = 0;
        // `IsNumber` rejects text such as "1e3" or " 1" that `ToCDouble` would otherwise parse.
        if (!IsNumber(parts[i]) || !parts[i].ToCDouble(&value))
            return -1;
        // Truncation keeps the whole part: "1.5" hours adds 1*3600 = 3600.
        total += static_cast<long>(std::trunc(value)) * scales[i];
    }
    return total;
}

} // namespace mvx
