#include "app/EngineLinePrefixes.h"

const wxString g_sError = wxT("|Error>>> ");
const wxString g_sWarning = wxT("|Warning>>> ");
