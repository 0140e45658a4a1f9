#include "frame/ValueAsker.h"

#include "ui/wxInputDialog.h"

namespace mvx {

namespace {

// The value-entry dialog; it never ends as OK with an empty value.
bool StandardAsk(wxWindow* parent, const wxString& label, const wxString& comment, wxString& value)
{
    wxInputDialog dialog(parent, label, value, comment);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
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
