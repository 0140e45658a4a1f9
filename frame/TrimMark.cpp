#include "frame/TrimMark.h"

#include "app/CProfile.h"
#include "app/Utils.h"

#include <cstdint>

namespace mvx {

bool HasTrim(const wxString& startValue, const wxString& lengthValue, int itemDuration)
{
    const int64_t start = Utils::parse_date(startValue, 1);
    const int64_t length = Utils::parse_date(lengthValue, 1);
    const int64_t duration = static_cast<int64_t>(itemDuration) * 1000000;
    return start > 0 || (length > 0 && length < duration);
}

void CarryTrim(const CProfile& from, CProfile& to)
{
    // Only what was set on the row: a profile's own start or length stays
    // when the row was never trimmed.
    for (const wxChar* option : {wxT("ss"), wxT("t")})
        if (from.HasOption(option) && from.GetVal(option) != from.GetDefVal(option))
            to.SetVal(option, from.GetVal(option));
}

} // namespace mvx
