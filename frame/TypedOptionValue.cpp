/*
 * Sorts each option into a kind by a fixed list of names, then reads the typed text by that kind's
 * rules. Blanks around the text are trimmed, and a match with the option's default is taken before
 * any kind check. On success the caller's value becomes the engine's form; on failure it is left
 * as typed and the id of the needed text is returned.
 */
#include "frame/TypedOptionValue.h"

#include "app/CArgOption.h"
#include "app/Utils.h"

#include <wx/regex.h>

#include <cmath>

namespace mvx {

namespace {

enum class Kind { Text, Number, WholeNumber, Size };

Kind KindOf(const wxString& option)
{
    if (option == wxT("r"))
        return Kind::Number;
    if (option == wxT("s"))
        return Kind::Size;
    // Options missing from these names and from "r" and "s" fall to Text and are never checked.
    for (const wxChar* whole : {wxT("b"), wxT("ab"), wxT("ar"), wxT("maxrate"), wxT("minrate"), wxT("bufsize"),
                                wxT("bt")}) {
        if (option == whole)
            return Kind::WholeNumber;
    }
    return Kind::Text;
}

bool IsDigits(const wxString& text)
{
    return !text.empty() && text.find_first_not_of(wxT("0123456789")) == wxString::npos;
}

// A positive number written with digits and at most one decimal point or
// comma, as "25", "12,5" or ".5".
bool ReadNumber(wxString& text)
{
    text.Replace(wxT(","), wxT("."));
    // Accepts "5.", ".5" and "12" but no sign or exponent; the value > 0 test below then refuses
    // "0" and "0.0". Example: "12,5" becomes "12.5", ".5" becomes "0.5" and "25." becomes "25".
    static const wxRegEx number(wxT("^([0-9]+[.]?[0-9]*|[.][0-9]+)$"), wxRE_EXTENDED);
    double value = 0;
    if (!number.Matches(text) || !text.ToCDouble(&value) || !(value > 0) || !std::isfinite(value))
        return false;
    if (text.StartsWith(wxT(".")))
        text.Prepend(wxT("0"));
    if (text.EndsWith(wxT(".")))
        text.RemoveLast();
    return true;
}

bool ReadWholeNumber(wxString& text)
{
    unsigned long value = 0;
    // IsDigits runs first, so "+5" and "-1" are refused even though ToULong might read them; "0"
    // fails the value > 0 test.
    return IsDigits(text) && text.ToULong(&value) && value > 0;
}

// "640x360", "640 x 360", "640X360", or a size's short name ("qcif").
bool ReadSize(wxString& text)
{
    static const wxRegEx size(wxT("^([0-9]+)[[:space:]]*[xX][[:space:]]*([0-9]+)$"), wxRE_EXTENDED);
    if (size.Matches(text)) {
        const wxString w = size.GetMatch(text, 1);
        const wxString h = size.GetMatch(text, 2);
        unsigned long width = 0, height = 0;
        // Each side must be 1 to 65535; reformatting drops leading zeros, so "0640 X 360" becomes
        // "640x360".
        if (!w.ToULong(&width) || !h.ToULong(&height) || width == 0 || height == 0 || width > 65535 ||
            height > 65535)
            return false;
        text = wxString::Format(wxT("%lux%lu"), width, height);
        return true;
    }
    // Short names match only in the exact case of the table and are kept as typed.
    for (const Utils::FrameAbv& abv : Utils::frame_abvs) {
        if (text == wxString::FromUTF8(abv.name))
            return true;
    }
    return false;
}

} // namespace

unsigned NormaliseTypedValue(const wxString& option, wxString& value)
{
    const Kind kind = KindOf(option);
    if (kind == Kind::Text)
        return 0;
    wxString text = value;
    text.Trim(true).Trim(false);
    const wxString defval = CArgOption::GetOptionDefVal(option);
    // The empty-default check stops an empty typed text from counting as the default; "auto" comes
    // back spelt as the default.
    if (!defval.empty() && text.IsSameAs(defval, false)) {
        value = defval;
        return 0;
    }
    switch (kind) {
    case Kind::Number:
        if (!ReadNumber(text))
            return kTextNeedsNumber;
        break;
    case Kind::WholeNumber:
        if (!ReadWholeNumber(text))
            return kTextNeedsWholeNumber;
        break;
    case Kind::Size:
        if (!ReadSize(text))
            return kTextNeedsSize;
        break;
    case Kind::Text:
        break;
    }
    value = text;
    return 0;
}

} // namespace mvx
