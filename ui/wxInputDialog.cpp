/*
 * A modal dialog that asks for one line of text. The first row holds a label and the entry; the
 * second row holds a caption and a wrapped comment; OK and Cancel sit at the bottom right. The
 * constructor creates the children, then places them from their best sizes, then centres the
 * dialog on the display. The OK button and Enter in the entry both go through Finish. Finish runs
 * the optional m_check on non-empty text and keeps the dialog open when the check refuses. An
 * empty value closes the dialog as cancelled.
 */
#include "ui/wxInputDialog.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "ui/MessageBox.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace mvx {

namespace {
constexpr int kMargin = 15;
constexpr int kGap = 10;
constexpr int kEntryLeft = 135;     // where the entry starts beside a short label
constexpr int kMinEntryWidth = 150;
constexpr int kButtonWidth = 80;
constexpr int kTop = 20;
} // namespace

wxBEGIN_EVENT_TABLE(wxInputDialog, wxDialog)
    EVT_BUTTON(wxID_OK, wxInputDialog::OnOK)
    EVT_TEXT_ENTER(ID_INPUT_VALUE, wxInputDialog::OnEnter)
wxEND_EVENT_TABLE()

wxInputDialog::wxInputDialog(wxWindow* parent, const wxString& label, const wxString& value,
                             const wxString& comment)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kMinWidth, kMinHeight),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_label(label), m_value(value), m_comment(comment)
{
    // The title comes from the preferences, with "Movadrix" as the default.
    SetTitle(g_pref.GetString(wxT("Package"), wxT("Application"), wxT("Movadrix")));
    CreateChildren();
    // PlaceChildren reads the controls' best sizes, so it must run after CreateChildren.
    PlaceChildren();
    const wxSize screen = wxGetDisplaySize();
    const wxSize size = GetSize();
    // For example, a 400x200 dialog on a 1920x1080 display moves to (760,440).
    Move((screen.GetWidth() - size.GetWidth()) / 2, (screen.GetHeight() - size.GetHeight()) / 2);
}

void wxInputDialog::CreateChildren()
{
    wxString comment = m_comment;
    // Every '+' is removed from the comment before it is shown.
    comment.Replace(wxT("+"), wxEmptyString);
    // Sized by PlaceChildren to the wrapped comment.
    m_commentText = new wxStaticText(this, wxID_ANY, comment, wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE);
    m_labelText = new wxStaticText(this, wxID_ANY, m_label);
    m_captionText = new wxStaticText(this, wxID_ANY, g_language.GetString(752));
    m_entry = new wxTextCtrl(this, ID_INPUT_VALUE, m_value, wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER);
    // The caret starts after any preset value.
    m_entry->SetInsertionPointEnd();
    m_ok = new wxButton(this, wxID_OK, g_language.GetString(5002));
    m_cancel = new wxButton(this, wxID_CANCEL, g_language.GetString(728));
    m_ok->SetDefault();
}

void wxInputDialog::PlaceChildren()
{
    // Every control gets the room its own best size asks for: GTK's entries
    // and buttons are taller than fixed sizes allow.
    const wxSize label = m_labelText->GetBestSize();
    const wxSize entry = m_entry->GetBestSize();
    const wxSize caption = m_captionText->GetBestSize();
    const wxSize okBest = m_ok->GetBestSize();
    const wxSize cancelBest = m_cancel->GetBestSize();

    // A label 80 pixels wide gives max(135, 15+80+10) = 135. A 150-pixel label pushes the entry to
    // 175.
    const int entryX = std::max(kEntryLeft, kMargin + label.GetWidth() + kGap);
    // With entryX=175, the content needs 175+150+15 = 340 pixels; kMinWidth sets the floor.
    const int width = std::max(kMinWidth, entryX + kMinEntryWidth + kMargin);

    const int row1 = std::max(entry.GetHeight(), label.GetHeight());
    // Each control is centred in the taller row. With a 30-pixel entry and a 17-pixel label, the
    // label sits at 20+6 = 26.
    m_labelText->SetSize(kMargin, kTop + (row1 - label.GetHeight()) / 2, label.GetWidth(),
                         label.GetHeight());
    m_entry->SetSize(entryX, kTop + (row1 - entry.GetHeight()) / 2, width - entryX - kMargin,
                     entry.GetHeight());

    const int row2 = kTop + row1 + kMargin;
    m_captionText->SetSize(kMargin, row2, caption.GetWidth(), caption.GetHeight());
    const int commentX = caption.GetWidth() + 2 * kMargin;
    // Clamped to at least 1, so Wrap and SetSize never get a zero or negative width.
    const int commentWidth = std::max(width - commentX - kMargin, 1);
    m_commentText->Wrap(commentWidth);
    // Measured after Wrap, because Wrap puts line breaks into the label that CommentHeight then
    // counts.
    const int commentHeight = CommentHeight();
    m_commentText->SetSize(commentX, row2, commentWidth, std::max(commentHeight, 1));

    const int buttonWidth = std::max({kButtonWidth, okBest.GetWidth(), cancelBest.GetWidth()});
    const int buttonHeight = std::max(okBest.GetHeight(), cancelBest.GetHeight());
    // The client height is the second row, the taller of caption and comment, two margins, the
    // buttons and a bottom margin.
    SetClientSize(width, row2 + std::max(caption.GetHeight(), commentHeight) + 2 * kMargin +
                             buttonHeight + kMargin);
    const wxSize outer = GetSize();
    if (outer.GetHeight() < kMinHeight)
        SetSize(outer.GetWidth(), kMinHeight);

    // The buttons sit in the bottom right corner.
    const int buttonsY = GetClientSize().GetHeight() - buttonHeight - kMargin;
    const int okX = width - kMargin - buttonWidth;
    m_ok->SetSize(okX, buttonsY, buttonWidth, buttonHeight);
    m_cancel->SetSize(okX - kMargin - buttonWidth, buttonsY, buttonWidth, buttonHeight);
}

int wxInputDialog::CommentHeight() const
{
    const wxString text = m_commentText->GetLabel();
    // An empty comment measures 0; its control is still given a height of 1.
    if (text.empty())
        return 0;
    // Measured, since a static text's best size can lag behind its wrapping.
    wxClientDC dc(m_commentText);
    dc.SetFont(m_commentText->GetFont());
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return h;
}

void wxInputDialog::Finish(const wxString& text)
{
    wxString value = text;
    if (m_check && !value.empty()) {
        // A non-zero result is a language string id. It is shown as a warning, and the entry is
        // refocused with its text selected.
        if (const unsigned refused = m_check(value)) {
            mvx::MessageBox(g_language.GetString(refused), GetTitle(), wxOK | wxICON_WARNING, this);
            m_entry->SetFocus();
            m_entry->SelectAll();
            return;
        }
    }
    m_value = value;
    // An empty value ends the dialog as cancelled, even when OK was pressed.
    EndDialog(m_value.empty() ? wxID_CANCEL : wxID_OK);
}

void wxInputDialog::OnOK(wxCommandEvent&)
{
    // Update flushes pending repaints before Finish may open a message box.
    Update();
    Finish(m_entry->GetValue());
}

void wxInputDialog::OnEnter(wxCommandEvent& event)
{
    // Enter passes the entry's text as carried by the event.
    Finish(event.GetString());
}

void wxInputDialog::OnCancel(wxCommandEvent&)
{
    EndDialog(wxID_CANCEL);
}

wxFlyWord::wxFlyWord(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxStaticText(parent, id, label)
{
}

} // namespace mvx
