// Message boxes answer in the language chosen in the application, whatever
// language the desktop's toolkit speaks.
#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace {

// Answers the next message box with `answer` and keeps its button labels.
class Answering : public wxModalDialogHook {
public:
    // The hook is registered in the constructor and unregistered in the destructor. It therefore
    // answers only the dialogs shown while the object lives.
    explicit Answering(int answer) : m_answer(answer) { Register(); }
    ~Answering() override { Unregister(); }
    wxString yes, no, ok;

protected:
    int Enter(wxDialog* dialog) override
    {
        // Only message dialogs have labels to record. Any other dialog is answered without
        // recording.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            yes = box->GetYesLabel();
            no = box->GetNoLabel();
            ok = box->GetOKLabel();
        }
        // Because this is not wxID_NONE, the dialog is never shown and this value becomes its
        // result.
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

wxString Resources()
{
    return wxString::FromUTF8(mvx::test::BundleDir()) + wxT("/Contents/Resources");
}

} // namespace

TEST(MessageBox, ButtonsSpeakTheApplicationsLanguage)
{
    struct Case {
        const char* language;
        const char* yes;
        const char* no;
    } cases[] = {{"English", "Yes", "No"}, {"Deutsch", "Ja", "Nein"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(g_language.Init(Resources(), wxString::FromUTF8(c.language)));
        {
            Answering hook(wxID_NO);
            // The wxID_NO answer comes back from the box as wxNO.
            EXPECT_EQ(mvx::MessageBox(wxT("Quit?"), wxT("t"), wxYES_NO), wxNO);
            EXPECT_EQ(hook.yes, wxString::FromUTF8(c.yes));
            EXPECT_EQ(hook.no, wxString::FromUTF8(c.no));
        }
        // The first hook has already unregistered, so only this one answers.
        Answering hook(wxID_OK);
        EXPECT_EQ(mvx::MessageBox(wxT("Done."), wxT("t"), 0), wxOK) << "no buttons named means OK";
        EXPECT_EQ(hook.ok, wxT("OK"));
    }
    // g_language is global, so English is restored for the tests that follow.
    g_language.Init(Resources(), wxT("English"));
}
