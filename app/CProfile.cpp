/*
 * Keeps a profile's option values in one array searched by name, and turns them into the engine's
 * argument string. GetOptionString is also where the start time, duration, frame size and frame
 * rate are taken from their options. GetSize and GetFrameRate call it for that side effect, while
 * the two time getters rerun only the time part. The static List* helpers combine several
 * profiles: agreement for values, intersection for allowed lists, and a write to each profile for
 * new values.
 */
#include "app/CProfile.h"

#include "app/CArgOption.h"
#include "app/Utils.h"

#include <algorithm>
#include <cstdlib>

wxString CProfile::GetProfileShortName() const { return GetFormatString().Upper(); }

bool CProfile::IsEqual(const CProfile*) const { return false; }

bool CProfile::HasOption(const wxString& name) const { return GetArgOptionVal(name) != nullptr; }

_ArgOptionVal* CProfile::GetArgOptionVal(const wxString& name)
{
    // Linear scan with exact, case-sensitive comparison; if a name appeared twice, the first entry
    // would win.
    for (_ArgOptionVal& v : m_vals) {
        if (v.name == name)
            return &v;
    }
    return nullptr;
}

const _ArgOptionVal* CProfile::GetArgOptionVal(const wxString& name) const
{
    return const_cast<CProfile*>(this)->GetArgOptionVal(name);
}

wxString CProfile::GetVal(const wxString& name) const
{
    const _ArgOptionVal* v = GetArgOptionVal(name);
    // A missing option and an empty value both come back as an empty string; HasOption tells them
    // apart.
    return v ? v->value : wxString();
}

wxString CProfile::GetDefVal(const wxString& name) const
{
    const _ArgOptionVal* v = GetArgOptionVal(name);
    return v ? v->defval : wxString();
}

unsigned CProfile::GetFlags(const wxString& name) const
{
    const _ArgOptionVal* v = GetArgOptionVal(name);
    return v ? v->flags : 0;
}

bool CProfile::HasFlag(const wxString& name, unsigned bits) const
{
    return (GetFlags(name) & bits) != 0;
}

bool CProfile::SetVal(const wxString& name, const wxString& value)
{
    _ArgOptionVal* v = GetArgOptionVal(name);
    if (!v)
        return false;
    v->value = value;
    return true;
}

size_t CProfile::GetListVal(const wxString& name, wxStringLst& out) const
{
    if (const _ArgOptionVal* v = GetArgOptionVal(name)) {
        // At most ARGOPT_MAX_VALUES items are copied; out is appended to, not cleared, so the
        // count includes what it held before.
        const size_t n = std::min<size_t>(v->values.size(), ARGOPT_MAX_VALUES);
        out.insert(out.end(), v->values.begin(), v->values.begin() + n);
    }
    return out.size();
}

bool CProfile::OnOptionValChanged(const wxString&, const wxString&) { return true; }

void CProfile::InitVals()
{
    m_startTime = 0;
    m_duration = 0;
    m_width = 0;
    m_height = 0;
    m_frameRate = 0;
}

namespace {

// The engine's command-line splitter takes a backslash as an escape for the
// next character, so a value's own backslashes are doubled; a double quote
// would end the quoted argument, so it travels as the byte 0x0B.
wxString QuoteForEngine(const wxString& value)
{
    wxString out;
    out.reserve(value.length() + 2);
    for (wxUniChar c : value) {
        if (c == wxT('"'))
            out += wxUniChar(0x0B);
        else if (c == wxT('\\'))
            out += wxT("\\\\");
        else
            out += c;
    }
    return out;
}

} // namespace

bool CProfile::TakeTime(const _ArgOptionVal& v)
{
    // Names match case-insensitively, so "SS" and "T" count too; the parsed value replaces the
    // stored one.
    if (v.name.IsSameAs(wxT("ss"), false))
        m_startTime = Utils::parse_date(v.value, 1);
    else if (v.name.IsSameAs(wxT("t"), false))
        m_duration = Utils::parse_date(v.value, 1);
    else
        return false;
    return true;
}

void CProfile::RefreshTimes()
{
    for (const _ArgOptionVal& v : m_vals) {
        // Same filter GetOptionString applies before it takes a time; an option left empty keeps
        // whatever time was stored before, until InitVals zeroes it.
        if (!v.value.empty() && !CArgOption::HasFlag(v.name, ARGOPT_NOT_WRITTEN | ARGOPT_SWITCH))
            TakeTime(v);
    }
}

wxString CProfile::GetOptionString()
{
    wxString result;
    for (_ArgOptionVal& v : m_vals) {
        const wxString& name = v.name;
        if (!v.value.empty() && !CArgOption::HasFlag(name, ARGOPT_NOT_WRITTEN)) {
            if (CArgOption::HasFlag(name, ARGOPT_SWITCH)) {
                // A switch is written as a bare -name only for "true" or "yes" in any case; any
                // other value writes nothing.
                if (v.value.IsSameAs(wxT("true"), false) || v.value.IsSameAs(wxT("yes"), false))
                    result += wxT("-") + name;
            } else {
                bool skip = false;
                // Start time and duration are stored but never written into the string.
                if (TakeTime(v)) {
                    skip = true;
                } else if (name.IsSameAs(wxT("s"), false)) {
                    int w = 0, h = 0;
                    // A nonzero return means the text did not parse, so the size becomes 0x0 and
                    // is not written; "640x480" gives 640 by 480.
                    if (Utils::parse_image_size(&w, &h, v.value) != 0)
                        w = h = 0;
                    m_width = w;
                    m_height = h;
                    skip = !(w >= 1 && h > 0);
                } else if (name.IsSameAs(wxT("r"), false)) {
                    // strtod reads the leading number, so "29.97" gives 29.97 and text without one
                    // gives 0; the rate is stored but never written, as the check below leaves "r"
                    // out.
                    m_frameRate = std::strtod(v.value.utf8_str(), nullptr);
                }
                const bool caseSensitive = CArgOption::HasFlag(name, ARGOPT_CASE_SENSITIVE);
                // Only values that differ from the default reach the engine; without the
                // case-sensitive flag "AAC" and "aac" count as equal.
                const bool differs = caseSensitive ? v.value != v.defval
                                                   : !v.value.IsSameAs(v.defval, false);
                if (!name.IsSameAs(wxT("r"), false) && !skip && differs) {
                    // Trims the stored value itself, so building the string changes the profile;
                    // the copy sent goes to lower case unless the option is case-sensitive.
                    v.value.Trim(true);
                    wxString copy = QuoteForEngine(v.value);
                    if (!caseSensitive)
                        copy.MakeLower();
                    result += wxT("-") + name + wxT(" \"") + copy + wxT("\" ");
                }
            }
        }
        // Adds a space after every option once anything is written, skipped ones included, so
        // separators can repeat; a written -ab "192" ends in two spaces.
        if (!result.empty())
            result += wxT(" ");
    }
    return result;
}

int64_t CProfile::GetStartTime()
{
    RefreshTimes();
    return m_startTime;
}

int64_t CProfile::GetDuration()
{
    RefreshTimes();
    return m_duration;
}

wxSize CProfile::GetSize()
{
    GetOptionString();
    return wxSize(m_width, m_height);
}

double CProfile::GetFrameRate()
{
    GetOptionString();
    return m_frameRate;
}

bool CProfile::ListHasOption(const ProfileList& list, const wxString& name)
{
    return std::all_of(list.begin(), list.end(),
                       [&](const CProfile* p) { return p->HasOption(name); });
}

bool CProfile::ListHasFlag(const ProfileList& list, const wxString& name, unsigned bits, bool all)
{
    auto has = [&](const CProfile* p) { return p->HasFlag(name, bits); };
    // With an empty list, all gives true and any gives false; ListHasOption likewise reports true
    // for an empty list.
    return all ? std::all_of(list.begin(), list.end(), has)
               : std::any_of(list.begin(), list.end(), has);
}

wxString CProfile::ListGetVal(const ProfileList& list, const wxString& name)
{
    wxString common;
    for (const CProfile* p : list) {
        if (!p->HasOption(name))
            return wxString();
        const wxString value = p->GetVal(name);
        // Agreement starts from the first non-empty value: "" then "aac" give "aac", but "aac"
        // then "" give "".
        if (common.empty())
            common = value;
        else if (value != common)
            return wxString();
    }
    return common;
}

bool CProfile::ListSetVal(const ProfileList& list, const wxString& name, const wxString& value)
{
    for (CProfile* p : list) {
        // A profile whose OnOptionValChanged refuses is skipped without failing; a profile lacking
        // the option stops the loop with false, the earlier profiles already changed.
        if (p->OnOptionValChanged(name, value) && !p->SetVal(name, value))
            return false;
    }
    return true;
}

size_t CProfile::ListGetListVal(const ProfileList& list, const wxString& name, wxStringLst& out)
{
    if (list.empty())
        return out.size();
    wxStringLst first;
    list.front()->GetListVal(name, first);
    std::vector<wxStringLst> others;
    for (size_t i = 1; i < list.size(); ++i) {
        others.emplace_back();
        list[i]->GetListVal(name, others.back());
    }
    // Keeps the first profile's order; a value repeated in its list is repeated in out.
    for (const wxString& value : first) {
        const bool everywhere = std::all_of(others.begin(), others.end(), [&](const wxStringLst& l) {
            return std::find(l.begin(), l.end(), value) != l.end();
        });
        if (everywhere)
            out.push_back(value);
    }
    return out.size();
}

bool CProfile::ListGetArrayVal(const ProfileList& list, const wxString& name, wxArrayString& out)
{
    wxStringLst values;
    ListGetListVal(list, name, values);
    for (const wxString& v : values) {
        if (!v.empty())
            out.push_back(v);
    }
    return true;
}
