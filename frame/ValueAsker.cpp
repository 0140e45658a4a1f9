#include "frame/ValueAsker.h"

#include "frame/TypedOptionValue.h"
#include "ui/wxInputDialog.h"

namespace mvx {

namespace {

// The value-entry dialog; it never ends as OK with an empty value.
bool StandardAsk(wxWindow* parent, const wxString& option, const wxString& label, const wxString& comment,
                 wxString& value)
{
    wxInputDialog dialog(parent, label, value, comment);
    dialog.SetCheck([option](wxString& typed) { return NormaliseTypedValue(option, typed); });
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

bool AskValue(wxWindow* parent, const wxString& option, const wxString& label, const wxString& comment,
              wxString& value)
{
    if (!Asker())
        return StandardAsk(parent, option, label, comment, value);
    // An asker of its own answers without the dialog's check.
    return Asker()(parent, label, comment, value) && !value.empty() && NormaliseTypedValue(option, value) == 0;
}

} // namespace mvx
