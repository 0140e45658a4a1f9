/*
 * Drives wxInputDialog modally with scripted typing and OK, Cancel or Enter events, then checks
 * its result code, returned value, texts, title and layout. The fixture works in a temporary
 * folder that holds an app bundle's Resources directory. Before any dialog is built, it sets the
 * application name and loads English strings, and it restores the name afterwards. Run schedules
 * the scripted steps with CallAfter so they execute inside the dialog's own modal loop, which then
 * ends with the code the dialog picks.
 */
#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"
#include "ui/wxInputDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

using mvx::wxInputDialog;
using namespace mvx::test;

namespace {

class InputDialogTest : public ::testing::Test {
protected:
    // m_dir is declared before m_cwd, so the temporary folder exists before the working directory
    // moves into it.
    InputDialogTest() : m_cwd(m_dir.Path())
    {
        m_oldName = g_pref.GetAppName();
        g_pref.SetAppName(wxT("Movadrix"));
        wxFileName::Mkdir(Resources(), 0755, wxPATH_MKDIR_FULL);
        g_language.Init(wxString::FromUTF8(BundleDir()) + wxT("/Contents/Resources"), wxT("English"));
    }
    ~InputDialogTest() override { g_pref.SetAppName(m_oldName); }

    wxString Resources() const { return wxString::FromUTF8(m_dir.Path()) + wxT("/Movadrix.app/Contents/Resources"); }

    // Runs the dialog modally; `act` runs inside its loop.
    static int Run(wxInputDialog& dialog, const std::function<void()>& act)
    {
        // The steps are queued rather than called directly, because a click before ShowModal
        // starts would have no modal loop to end.
        dialog.CallAfter(act);
        return dialog.ShowModal();
    }
    static void Click(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    static void Enter(wxTextCtrl* entry)
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, entry->GetId());
        // The event carries the entry's text, as a real Enter key event would.
        enter.SetString(entry->GetValue());
        enter.SetEventObject(entry);
        entry->GetEventHandler()->ProcessEvent(enter);
    }

    TempDir m_dir;
    ScopedCwd m_cwd;
    wxString m_oldName;
};

} // namespace

TEST_F(InputDialogTest, OkEnterCancelAndEmptyEntries)
{
    enum class How { Ok, Enter, Cancel };
    // 400 digits, to show that no length limit applies to the value.
    const wxString huge(wxT('9'), 400);
    struct Case {
        const wxString typed;
        How how;
        int result;
        wxString value;  // GetValue() afterwards
    } cases[] = {
        {wxT("25"), How::Enter, wxID_OK, wxT("25")},
        {wxT("123"), How::Ok, wxID_OK, wxT("123")},
        // An empty value is never an answer, whichever way it is given.
        {wxT(""), How::Ok, wxID_CANCEL, wxT("")},
        {wxT(""), How::Enter, wxID_CANCEL, wxT("")},
        // Cancel keeps the value the caller gave.
        {wxT("77"), How::Cancel, wxID_CANCEL, wxT("64")},
        // The dialog judges no range: what was typed comes back whole, for
        // the option to accept or the engine to refuse.
        {wxT("-5"), How::Ok, wxID_OK, wxT("-5")},
        {huge, How::Enter, wxID_OK, huge},
    };
    for (const Case& c : cases) {
        wxInputDialog dialog(nullptr, wxT("Audio Bit Rate"), wxT("64"), wxT("kbit/s"));
        EXPECT_EQ(dialog.GetEntry()->GetValue(), wxT("64"));
        const int rc = Run(dialog, [&] {
            dialog.GetEntry()->SetValue(c.typed);
            if (c.how == How::Ok)
                Click(dialog.GetOkButton());
            else if (c.how == How::Enter)
                Enter(dialog.GetEntry());
            else
                Click(dialog.GetCancelButton());
        });
        EXPECT_EQ(rc, c.result) << c.typed;
        EXPECT_EQ(dialog.GetValue(), c.value) << c.typed;
    }
}

TEST_F(InputDialogTest, TextsTitleAndPlacement)
{
    {
        // This dialog is scoped so it is destroyed before config.ini is written below.
        wxInputDialog dialog(nullptr, wxT("Size"), wxT("320x240"), wxT("a+b"));
        EXPECT_EQ(dialog.GetCommentText()->GetLabel(), wxT("ab"));
        EXPECT_EQ(dialog.GetCaptionText()->GetLabel(), g_language.GetString(752));
        EXPECT_EQ(dialog.GetOkButton()->GetLabel(), g_language.GetString(5002));
        EXPECT_EQ(dialog.GetCancelButton()->GetLabel(), g_language.GetString(728));
        // No config.ini: the default name.
        EXPECT_EQ(dialog.GetTitle(), wxT("Movadrix"));
        // The caret sits after the 7 characters of 320x240.
        EXPECT_EQ(dialog.GetEntry()->GetInsertionPoint(), 7);

        const wxSize screen = wxGetDisplaySize();
        const wxRect at = dialog.GetRect();
        // The dialog is centred on the display. For example, a 400 x 200 dialog on a 1920 x 1080
        // screen sits at (760, 440).
        EXPECT_EQ(at.GetPosition(), wxPoint((screen.x - at.width) / 2, (screen.y - at.height) / 2));
        EXPECT_GE(at.width, wxInputDialog::kMinWidth);
        EXPECT_GE(at.height, wxInputDialog::kMinHeight);
    }
    // With a package name in config.ini, that name replaces the application name as the title.
    WriteFile(std::string(Resources().utf8_str()) + "/config.ini", "[Application]\nPackage=Clipper\n");
    wxInputDialog named(nullptr, wxT("Size"), wxT("1"), wxEmptyString);
    EXPECT_EQ(named.GetTitle(), wxT("Clipper"));
}

TEST_F(InputDialogTest, EveryControlShowsWholeWithALongComment)
{
    const wxString comment =
        wxT("Audio bit rate in kbit/s. Higher values give better sound and larger files. ")
        wxT("Enter a number such as 96 or 128; the engine refuses rates the codec cannot use.");
    wxInputDialog dialog(nullptr, wxT("A rather long label text"), wxT("96"), comment);
    // The dialog is shown and events are pumped so the layout sets real control sizes before the
    // rects are read.
    dialog.Show();
    PumpEvents(50);
    const wxRect client(wxPoint(0, 0), dialog.GetClientSize());
    std::vector<wxWindow*> children = {dialog.GetLabelText(), dialog.GetEntry(), dialog.GetCaptionText(),
                                       dialog.GetCommentText(), dialog.GetOkButton(), dialog.GetCancelButton()};
    // Every control must lie inside the client area, overlap none of the others, and be at least
    // as tall as it asks to be.
    for (wxWindow* child : children) {
        const wxRect r = child->GetRect();
        EXPECT_TRUE(client.Contains(r)) << child->GetLabel() << " " << r.x << "," << r.y << " " << r.width
                                        << "x" << r.height;
        if (child == dialog.GetCommentText()) {
            // The whole wrapped comment, every line of it.
            wxClientDC dc(child);
            dc.SetFont(child->GetFont());
            wxCoord w = 0, h = 0;
            dc.GetMultiLineTextExtent(child->GetLabel(), &w, &h);
            EXPECT_GT(child->GetLabel().Freq(wxT('\n')), 0);
            EXPECT_GE(r.height, h);
            EXPECT_GE(r.width, w);
        } else {
            EXPECT_GE(r.height, child->GetBestSize().y) << child->GetLabel();
        }
        for (wxWindow* other : children) {
            if (other != child) {
                EXPECT_FALSE(r.Intersects(other->GetRect())) << child->GetLabel() << " / " << other->GetLabel();
            }
        }
    }
    dialog.Hide();
}
