#include "app/CArgOption.h"

#include "app/QVOLanguage.h"

#include <string>
#include <unordered_map>

namespace {

// The table's rows by name, made once. Comparing a name with every row costs
// a character conversion per row, and the queue asks for the flags of every
// option of every item while conversions run.
const std::unordered_map<std::wstring, const _ArgOption*>& RowsByName()
{
    static const auto rows = [] {
        std::unordered_map<std::wstring, const _ArgOption*> byName;
        for (const _ArgOption* row = arg_opt; row->name; ++row)
            byName.emplace(wxString::FromAscii(row->name).ToStdWstring(), row);  // the first row of a name wins
        return byName;
    }();
    return rows;
}

} // namespace

const _ArgOption* CArgOption::GetArgOption(const wxString& name)
{
    const auto& rows = RowsByName();
    const auto found = rows.find(name.ToStdWstring());
    return found == rows.end() ? nullptr : found->second;
}

const _ArgOption* CArgOption::GetArgOption(int index)
{
    if (index < 0 || index >= ARGOPT_COUNT)
        return nullptr;
    return &arg_opt[index];
}

wxString CArgOption::GetOptionName(int index)
{
    const _ArgOption* row = GetArgOption(index);
    return row ? wxString(row->name) : wxString();
}

wxString CArgOption::GetOptionDefVal(const wxString& name)
{
    const _ArgOption* row = GetArgOption(name);
    return row && row->defval ? wxString(row->defval) : wxString();
}

bool CArgOption::HasFlag(const wxString& name, unsigned bits)
{
    const _ArgOption* row = GetArgOption(name);
    return row && (row->flags & bits) != 0;
}

const char* const* CArgOption::GetListVal(const wxString& name)
{
    const _ArgOption* row = GetArgOption(name);
    return row ? row->values : nullptr;
}

wxString CArgOption::GetOptionTitle(const wxString& name)
{
    const _ArgOption* row = GetArgOption(name);
    return row ? g_language.GetString(row->title) : wxString();
}

wxString CArgOption::GetOptionComments(const wxString& name)
{
    const _ArgOption* row = GetArgOption(name);
    return row ? g_language.GetString(row->comment) : wxString();
}

int CArgOption::GetOptionID(const wxString& name)
{
    const _ArgOption* row = GetArgOption(name);
    return row ? static_cast<int>(row - arg_opt) : -1;
}
