#include "frame/ValueAsker.h"

#include <wx/textdlg.h>

namespace mvx {

namespace {

bool StandardAsk(wxWindow* parent, const wxString& label, const wxString& comment, wxString& value)
{
    wxTextEntryDialog dialog(parent, comment, label, value);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
    value.Trim(true).Trim(false);
    return !value.empty();
}

ValueAsker& Asker()
{
    static ValueAsker asker;
    return asker;
}

} // namespace

void SetValueAsker(ValueAsker asker) { Asker() = std::move(asker); }

bool AskValue(wxWindow* parent, const wxString& label, const wxString& comment, wxString& value)
{
    if (Asker())
        return Asker()(parent, label, comment, value);
    return StandardAsk(parent, label, comment, value);
}

} // namespace mvx
