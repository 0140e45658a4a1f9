#include "ui/MessageBox.h"

#include "app/QVOLanguage.h"

#include <wx/msgdlg.h>

namespace mvx {

namespace {

enum : unsigned { kTextOk = 0x2D7, kTextYes = 0x3B0, kTextNo = 0x3B1 };

// The language's text, or the toolkit's own label where the file has none.
wxMessageDialog::ButtonLabel Label(unsigned id, int stock)
{
    const wxString text = g_language.GetString(id);
    return text.empty() ? wxMessageDialog::ButtonLabel(stock) : wxMessageDialog::ButtonLabel(text);
}

} // namespace

int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // As wxMessageBox: OK when no buttons are named, centred on the parent.
    if (!(style & (wxYES_NO | wxOK | wxCANCEL)))
        style |= wxOK;
    wxMessageDialog box(parent, message, caption, style | wxCENTRE);
    if (style & wxYES_NO)
        box.SetYesNoLabels(Label(kTextYes, wxID_YES), Label(kTextNo, wxID_NO));
    else
        box.SetOKLabel(Label(kTextOk, wxID_OK));
    switch (box.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
    }
}

} // namespace mvx
