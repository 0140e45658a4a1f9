/*
 * Checks that CInfoDlg gathers appended pieces in a buffer and only moves them into its text
 * control on ShowText, that ClearText empties both the buffer and the field, and that resizing the
 * dialog leaves the field alone.
 */
#include "frame/CInfoDlg.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

TEST(CInfoDlg, BuildsTextPieceByPiece)
{
    auto* dlg = new CInfoDlg(nullptr);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->GetTitle(), wxT("File Info"));

    dlg->AppendText(wxT("abc\n"));
    dlg->AppendText(wxT("abc\n"));
    dlg->AppendText(wxEmptyString);
    EXPECT_EQ(dlg->GetTextCtrl()->GetValue(), wxEmptyString);  // not shown yet
    dlg->ShowText();
    // Each non-empty piece gains four leading spaces, and the empty piece adds nothing.
    EXPECT_EQ(dlg->GetTextCtrl()->GetValue(), wxT("    abc\n    abc\n"));

    // A long piece (a deep path) is kept whole.
    const wxString longPath = wxT("/") + wxString(wxT('d'), 600) + wxT("\n");
    dlg->AppendText(longPath);
    dlg->ShowText();
    EXPECT_TRUE(dlg->GetTextCtrl()->GetValue().EndsWith(longPath));

    dlg->ClearText();
    EXPECT_EQ(dlg->GetTextCtrl()->GetValue(), wxEmptyString);
    EXPECT_EQ(dlg->GetBuffer(), wxEmptyString);

    const wxSize field = dlg->GetTextCtrl()->GetSize();
    EXPECT_GE(field.GetWidth(), 1);
    dlg->SetSize(600, 500);
    // The text field keeps its first size even after the dialog grows to 600 by 500.
    EXPECT_EQ(dlg->GetTextCtrl()->GetSize(), field);
    dlg->Destroy();
}
