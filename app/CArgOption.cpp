#include "app/CArgOption.h"

#include "app/QVOLanguage.h"

const _ArgOption* CArgOption::GetArgOption(const wxString& name)
{
    // A linear scan: the table is small and looked up only on user actions.
    for (const _ArgOption* row = arg_opt; row->name; ++row) {
        if (name == row->name)
            return row;
    }
    return nullptr;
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
