// Answers for the modal dialogs a test drives through wxTEST_DIALOG: a
// dialog of a given class handed to a function of the test (which returns
// the ShowModal result), and a message box whose text is kept.
#pragma once

#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>
#include <typeinfo>

namespace mvx::test {

template <class T>
class Answer : public wxModalExpectation {
public:
    explicit Answer(std::function<int(T&)> act) : m_act(std::move(act)) {}

protected:
    int Invoke(wxDialog* dialog) const override
    {
        T* wanted = dynamic_cast<T*>(dialog);
        return wanted ? m_act(*wanted) : wxID_NONE;
    }
    wxString GetDefaultDescription() const override { return typeid(T).name(); }

private:
    std::function<int(T&)> m_act;
};

// A message box, answered with OK; its text goes to `*text`.
inline Answer<wxMessageDialog> MessageBox(wxString* text)
{
    return Answer<wxMessageDialog>([text](wxMessageDialog& box) {
        *text = box.GetMessage();
        return wxID_OK;
    });
}

// While it lives, any modal dialog fails the test and is answered with
// Cancel instead of being shown.
class NoDialogs : public wxModalDialogHook {
public:
    NoDialogs() { Register(); }
    ~NoDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Runs `code` and fails when it opens any modal dialog.
template <class F>
void WithoutDialogs(F code)
{
    NoDialogs hook;
    code();
}

} // namespace mvx::test
