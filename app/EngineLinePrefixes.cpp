/*
 * Defines the engine's error and warning prefixes and recognises the short-stream warning by three
 * phrases that must follow the prefix in order.
 */
#include "app/EngineLinePrefixes.h"

const wxString g_sError = wxT("|Error>>> ");
const wxString g_sWarning = wxT("|Warning>>> ");

bool IsShortStreamWarning(const wxString& line)
{
    wxString text;
    if (!line.StartsWith(g_sWarning, &text) || !text.StartsWith(wxT("The ")))
        return false;
    const size_t ends = text.find(wxT(" stream #"));
    const size_t at = text.find(wxT(" of the target ends at "), ends);
    return ends != wxString::npos && at != wxString::npos && text.find(wxT(" s expected"), at) != wxString::npos;
}
