// The link label: the address it keeps and opens, as a table, and a real
// mouse click on it under Xvfb reaching the desktop's opener.
#include "ui/CStaticLink.h"

#include "tests/support/RecordingOpener.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

using namespace mvx::test;

TEST(StaticLink, AddressesAndWhatAClickOpens)
{
    const struct {
        const char* label;
        const char* address;
        bool mail;
        const char* opens;
    } cases[] = {
        {"abc", "", false, "http://abc"},                                      // no address: the label's text
        {"x", "www.example.org", false, "http://www.example.org"},
        {"x", "http://example.org", false, "http://example.org"},
        {"x", "https://example.org/a", false, "https://example.org/a"},        // a scheme is left alone
        {"x", "ftp://example.org", false, "ftp://example.org"},
        {"x", "example.org/?back=http://a", false, "http://example.org/?back=http://a"},
        {"x", "localhost:8080/x", false, "http://localhost:8080/x"},          // a port is no scheme
        {"x", "team@example.org", true, "mailto:team@example.org"},
        {"x", "mailto:team@example.org", true, "mailto:team@example.org"},     // not twice
        {"", "", false, ""},                                                   // nothing to open
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("links"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto* link = new CStaticLink(frame, wxID_ANY, c.label, c.address, c.mail);
        EXPECT_EQ(link->GetTarget(), wxString::FromUTF8(c.opens));
        EXPECT_EQ(link->IsMail(), c.mail);
        EXPECT_TRUE(link->GetFont().GetUnderlined());
    }
    frame->Destroy();
    CloseAllWindows();
}

TEST(StaticLink, EveryClickOpensTheAddress)
{
    TempDir dir;
    RecordingOpener opener(dir.Path());
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("links"), wxPoint(50, 50), wxSize(300, 100));
    auto* link = new CStaticLink(frame, wxID_ANY, wxT("Movadrix Project"), wxT("https://movadrix.example.org/"),
                                 false, wxPoint(20, 20));
    frame->Show();
    ASSERT_TRUE(PumpEventsUntil([&] { return link->IsShownOnScreen(); }, 5000));
    PumpEvents(200);

    // The pointer is moved onto the label and pressed there, twice: GTK
    // hands the presses to the label itself.
    wxUIActionSimulator mouse;
    const wxRect at = link->GetScreenRect();
    mouse.MouseMove(at.x + at.width / 2, at.y + at.height / 2);
    PumpEvents(100);
    EXPECT_TRUE(link->GetCursor().IsOk()) << "the hand pointer over the label";
    // Apart by more than the double-click time: a double click is one press
    // for the toolkit.
    for (int i = 0; i < 2; ++i) {
        mouse.MouseClick();
        PumpEvents(700);
    }
    const auto opened = opener.Opened(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://movadrix.example.org/");
    EXPECT_EQ(opened[1], "https://movadrix.example.org/");
    frame->Destroy();
    CloseAllWindows();
}
