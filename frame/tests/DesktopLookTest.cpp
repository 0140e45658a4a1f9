// The windows as users see them on their desktops: in both shipped skins,
// in every shipped language, under the light or the dark GTK theme and with
// or without a window manager (CTest runs this program in each of these
// settings; see frame/CMakeLists.txt). Checked on the real windows: every
// control and label shows whole, and text drawn on the skin's pictures reads
// at 4.5:1 or better, measured from the screen. Screenshots of the main
// window, the side bar's two tabs, the preferences pages and the trim
// dialog go to build/screenshots/, named by skin, language, theme and
// window manager.
#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/CAdvPropCtrl.h"
#include "frame/CAdvancePanel.h"
#include "frame/CDRMListCtrl.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/CPropertyDlg.h"
#include "frame/CPropfileSet.h"
#include "frame/CGeneralPanel.h"
#include "frame/CSnapPanel.h"
#include "frame/tests/QueueFixture.h"
#include "player/CPlayerWnd.h"
#include "player/CTrimDlg.h"
#include "player/CTrimPanel.h"
#include "frame/tests/ScreenChecks.h"
#include "tests/support/WindowGrab.h"
#include "ui/AButton.h"
#include "ui/CSkinInfo.h"
#include "ui/Contrast.h"
#include "ui/wxCommentCtrl.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <dlfcn.h>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using mvx::test::Grab;
using mvx::test::SaveScreenshot;
using mvx::test::TextContrast;
using mvx::test::PumpEvents;
using mvx::test::PumpEventsUntil;

namespace {

// The shipped language files, by the name the language menu shows.
std::vector<std::string> ShippedLanguages()
{
    std::vector<std::string> names;
    wxDir dir(wxString::FromUTF8(mvx::test::SourceDir() + "/resources/lang"));
    wxString file;
    for (bool more = dir.IsOpened() && dir.GetFirst(&file, wxT("*.lang"), wxDIR_FILES); more;
         more = dir.GetNext(&file))
        names.push_back(std::string(wxFileName(file).GetName().utf8_str()));
    std::sort(names.begin(), names.end());
    return names;
}

bool UnderWindowManager()
{
    const char* wm = std::getenv("MVX_WINDOW_MANAGER");
    return wm && *wm;
}

// A window's rectangle in another window's client coordinates.
wxRect RectIn(wxWindow* window, wxWindow* in)
{
    return wxRect(in->ScreenToClient(window->GetScreenPosition()), window->GetSize());
}

// The centre of the knob where GTK placed it for the slider's value now,
// in the slider's own coordinates (looked up by name: the build has no GTK
// headers); -1 when the call is missing.
double GtkKnobCentre(wxSlider* slider)
{
    using Range = void (*)(void*, int*, int*);
    const auto range = reinterpret_cast<Range>(dlsym(RTLD_DEFAULT, "gtk_range_get_slider_range"));
    if (!range)
        return -1;
    int start = 0, end = 0;
    range(slider->GetHandle(), &start, &end);
    return (start + end) / 2.0;
}

// Every label of a picture button lies inside the button.
void ExpectLabelWhole(AButton* button)
{
    const wxRect label = button->GetLabelRect();
    SCOPED_TRACE(std::string(button->GetLabel().utf8_str()));
    EXPECT_GE(label.x, 2) << "label cut on the left";
    EXPECT_LE(label.GetRight(), button->GetSize().GetWidth() - 3) << "label cut on the right";
}

// A static text shows its whole label.
void ExpectTextWhole(wxStaticText* text, wxWindow* within)
{
    SCOPED_TRACE(std::string(text->GetLabel().utf8_str()));
    text->InvalidateBestSize();
    EXPECT_GE(text->GetSize().GetWidth(), text->GetBestSize().GetWidth());
    const wxRect r = RectIn(text, within);
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.GetRight(), within->GetClientSize().GetWidth() - 1);
}

using LookParam = std::tuple<const char*, std::string>;

class DesktopLook : public ::testing::TestWithParam<LookParam> {
protected:
    DesktopLook()
    {
        g_language.Init(g_pref.GetAppBuddleDir(), Language());
        g_pref.PutString(wxT("last_skin"), g_pref.GetAppBuddleDir() + wxT("/skin/") + Skin(), wxT("Preferences"));
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        PumpEventsUntil([&] { return frame->IsShownOnScreen(); }, 5000);
        // A window manager frames and places the window after it is shown.
        const wxSize wanted = SkinSize();
        PumpEventsUntil([&] { return frame->GetClientSize() == wanted; }, UnderWindowManager() ? 3000 : 300);
        PumpEvents(200);
    }
    ~DesktopLook() override
    {
        frame->Destroy();
        PumpEvents(50);
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
    }

    static wxString Skin() { return wxString::FromUTF8(std::get<0>(GetParam())); }
    static wxString Language() { return wxString::FromUTF8(std::get<1>(GetParam())); }
    // skin-language-theme-wm, for the screenshots' names.
    static std::string Variant()
    {
        return std::string(std::get<0>(GetParam())) + "-" + std::get<1>(GetParam()) + "-" + mvx::test::DesktopName();
    }
    wxSize SkinSize() const
    {
        CSkinInfo skin(g_pref.GetAppBuddleDir() + wxT("/skin/") + Skin());
        return wxSize(skin.GetInt(wxT("Width"), 0, wxT("Main")), skin.GetInt(wxT("Height"), 0, wxT("Main")));
    }
    void Click(wxWindow* target, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        target->GetEventHandler()->ProcessEvent(click);
        PumpEvents(150);
    }

    mvx::test::QueueFixture fx;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_P(DesktopLook, MainWindowAtItsDefaultSizeShowsEveryControlWhole)
{
    // The skin's size is the window's inside, whatever frame a window
    // manager puts around it.
    EXPECT_EQ(frame->GetClientSize(), SkinSize());

    CMediaListWnd* queue = frame->GetQueuePanel();
    for (wxWindow* child : queue->GetChildren()) {
        if (auto* button = dynamic_cast<AButton*>(child)) {
            ExpectLabelWhole(button);
            EXPECT_GE(RectIn(button, queue).x, 0);
            EXPECT_LE(RectIn(button, queue).GetRight(), queue->GetClientSize().GetWidth() - 1);
            // Text on the button's picture reads, whatever the theme.
            const wxImage shot = Grab(button);
            EXPECT_GE(TextContrast(shot, button->GetLabelRect()), mvx::kReadableContrast) << button->GetLabel();
        }
    }
    // The left group ends before the right group begins.
    CMediaListWnd& q = *queue;
    wxWindow* clear = q.FindWindow(ID_BTN_CLEAR);
    wxWindow* encode = q.FindWindow(ID_BTN_ENCODE);
    ASSERT_TRUE(clear && encode);
    EXPECT_LT(clear->GetRect().GetRight(), encode->GetRect().x);

    // The side bar's first tab: every control whole, none under the player.
    CPropfileSet* side = frame->GetProfilePanel();
    const int playerTop = RectIn(frame->GetPlayerWnd(), frame).y;
    for (wxWindow* child : side->GetChildren()) {
        if (!child->IsShown())
            continue;
        const wxRect r = RectIn(child, frame);
        SCOPED_TRACE(std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) + " " +
                     std::string(child->GetLabel().utf8_str()));
        EXPECT_LE(r.GetBottom(), RectIn(side, frame).GetBottom()) << "below the side bar";
        EXPECT_LT(r.GetBottom(), playerTop) << "under the player";
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            ExpectTextWhole(text, side);
            const wxImage shot = Grab(side);
            EXPECT_GE(TextContrast(shot, RectIn(text, side)), mvx::kReadableContrast);
        }
        if (auto* button = dynamic_cast<AButton*>(child)) {
            ExpectLabelWhole(button);
            EXPECT_GE(TextContrast(Grab(button), button->GetLabelRect()), mvx::kReadableContrast);
        }
    }
    SaveScreenshot(Grab(side), "sidebar-general-" + Variant() + ".png");

    // The state column shows its text whole ("not readable" is among the longest).
    auto profile = fx.Profile();
    queue->SetProfile(profile.get());
    const wxString path = fx.Dir() + wxT("/broken.avi");
    mvx::test::WriteFile(std::string(path.utf8_str()), "not media");
    CMediaListCtrl* list = queue->GetList();
    queue->AddFile(list->GetRootItem(), path);
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    long cookie = 0;
    const wxTreeItemId row = list->GetFirstChild(list->GetRootItem(), cookie);
    const wxString state = list->GetItemText(row, 4);
    const wxFont font = list->GetMainWindow()->GetFont();
    int tw = 0, th = 0;
    list->GetMainWindow()->GetTextExtent(state, &tw, &th, nullptr, nullptr, &font);
    EXPECT_GE(list->GetColumnWidth(4), tw + 6) << state;

    // The output strip's caption, drawn on its picture.
    COutputPanel* strip = frame->GetOutputPanel();
    const wxRect box = strip->GetPathBox()->GetRect();
    EXPECT_GE(TextContrast(Grab(strip), wxRect(2, box.y, box.x - 4, box.height)), mvx::kReadableContrast)
        << "output caption";
    SaveScreenshot(Grab(frame), "main-" + Variant() + ".png");
}

TEST_P(DesktopLook, AdvancedTabShowsTheFirstGroupAndAReadableComment)
{
    CPropfileSet* side = frame->GetProfilePanel();
    Click(side, ID_TAB_ADVANCE);
    ASSERT_EQ(side->GetTab(), 1);
    CAdvPropCtrl* panel = side->GetGridPanel();
    CDRMListCtrl* grid = panel->GetListCtrl();
    PumpEventsUntil([&] { return !grid->GetMainWindow()->IsDirty(); }, 2000);
    PumpEvents(100);

    // The first group: its heading and every row under it in sight.
    long cookie = 0;
    const wxTreeItemId first = grid->GetFirstChild(grid->GetRootItem(), cookie);
    ASSERT_TRUE(first.IsOk());
    std::vector<wxTreeItemId> rows{first};
    long inner = 0;
    for (wxTreeItemId row = grid->GetFirstChild(first, inner); row.IsOk(); row = grid->GetNextChild(first, inner))
        rows.push_back(row);
    const int visible = grid->GetMainWindow()->GetClientSize().GetHeight();
    const wxImage rowsShot = Grab(grid->GetMainWindow());
    for (const wxTreeItemId& row : rows) {
        wxRect r;
        ASSERT_TRUE(grid->GetBoundingRect(row, r));
        EXPECT_LE(r.GetBottom(), visible - 1) << grid->GetItemText(row, 0) << " hidden under the comment box";
        // Headings and captions read on their bands, whatever the theme.
        EXPECT_GE(TextContrast(rowsShot, wxRect(2, r.y, grid->GetColumnWidth(0) - 4, r.height)), mvx::kReadableContrast)
            << grid->GetItemText(row, 0);
    }
    // The captions' column holds the longest caption where the values keep room.
    const int rowsWidth = grid->GetMainWindow()->GetClientSize().GetWidth();
    EXPECT_EQ(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), rowsWidth) << "the columns share the width";
    const int longest = grid->GetMainWindow()->GetBestColumnWidth(0);
    EXPECT_GE(grid->GetColumnWidth(0), std::min(longest, rowsWidth * 55 / 100));

    // Selecting a row shows its comment, readable on the note paper.
    grid->SelectItem(rows.back());
    PumpEvents(150);
    mvx::wxCommentCtrl* comment = panel->GetCommentCtrl();
    ASSERT_FALSE(comment->GetCommentText().empty());
    const wxImage shot = Grab(comment);
    const int hh = comment->GetHeaderHeight();
    EXPECT_GE(TextContrast(shot, wxRect(0, hh + 2, shot.GetWidth(), 20)), mvx::kReadableContrast) << "title";
    EXPECT_GE(TextContrast(shot, wxRect(0, hh + mvx::wxCommentCtrl::kCommentTop, shot.GetWidth(), 16)),
              mvx::kReadableContrast)
        << "comment";
    SaveScreenshot(Grab(side), "sidebar-advanced-" + Variant() + ".png");
}

TEST_P(DesktopLook, PreferencesPagesShowTheirTabsAndControlsWhole)
{
    for (int page : {CPropertyDlg::PageGeneral, CPropertyDlg::PageSnap, CPropertyDlg::PageProfiles}) {
        SCOPED_TRACE(page);
        CPropertyDlg dialog(frame, page);
        dialog.Show();
        PumpEventsUntil([&] { return dialog.IsShownOnScreen(); }, 3000);
        PumpEvents(250);
        const wxSize client = dialog.GetClientSize();
        for (int tab = 0; tab < 3; ++tab) {
            AButton* button = dialog.GetTab(tab);
            ExpectLabelWhole(button);
            EXPECT_LE(button->GetRect().GetRight(), client.GetWidth() - 1);
            EXPECT_GE(TextContrast(Grab(button), button->GetLabelRect()), mvx::kReadableContrast);
        }
        wxWindow* shown = page == CPropertyDlg::PageGeneral ? static_cast<wxWindow*>(dialog.GetGeneralPage())
                          : page == CPropertyDlg::PageSnap  ? static_cast<wxWindow*>(dialog.GetSnapPage())
                                                            : static_cast<wxWindow*>(dialog.GetProfilesPage());
        for (wxWindow* control : shown->GetChildren()) {
            if (!control->IsShown())
                continue;
            const wxRect r = RectIn(control, &dialog);
            SCOPED_TRACE(std::string(control->GetLabel().utf8_str()));
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.GetRight(), client.GetWidth() - 1);
            EXPECT_LE(r.GetBottom(), client.GetHeight() - 1);
            if (auto* text = dynamic_cast<wxStaticText*>(control)) {
                ExpectTextWhole(text, shown);
                EXPECT_GE(TextContrast(Grab(&dialog), r), mvx::kReadableContrast) << "caption on the picture";
            }
        }
        // The background is one picture over the whole dialog: its bottom
        // corners show the same colour.
        const wxImage shot = Grab(&dialog);
        const int w = shot.GetWidth(), h = shot.GetHeight();
        EXPECT_LT(mvx::ContrastRatio(wxColour(shot.GetRed(2, h - 3), shot.GetGreen(2, h - 3), shot.GetBlue(2, h - 3)),
                                     wxColour(shot.GetRed(w - 3, h - 3), shot.GetGreen(w - 3, h - 3),
                                              shot.GetBlue(w - 3, h - 3))),
                  1.1);
        SaveScreenshot(shot, "preferences-" + std::to_string(page) + "-" + Variant() + ".png");
        dialog.Hide();
    }
}

TEST_P(DesktopLook, TrimDialogShowsItsControlsWhole)
{
    CMediaListWnd* queue = frame->GetQueuePanel();
    auto profile = fx.Profile();
    queue->SetProfile(profile.get());
    const wxString path = fx.Dir() + wxT("/clip.avi");
    mvx::test::WriteFile(std::string(path.utf8_str()), "not media");
    queue->AddFile(queue->GetList()->GetRootItem(), path);
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    long cookie = 0;
    const wxTreeItemId row = queue->GetList()->GetFirstChild(queue->GetList()->GetRootItem(), cookie);
    // Thirty seconds long, so the slider has a range and the markers show.
    MediaItemData* item = queue->GetMediaItemData(row);
    item->duration = 30;
    item->fileInfo.seconds = 30;
    auto* dialog = new CTrimDlg(0, 0, item, queue);
    dialog->Show();
    PumpEventsUntil([&] { return dialog->IsShownOnScreen(); }, 3000);
    PumpEvents(250);
    const wxSize client = dialog->GetClientSize();
    for (wxWindow* control : dialog->GetChildren()) {
        if (!control->IsShown() || !dynamic_cast<wxButton*>(control))
            continue;
        SCOPED_TRACE(std::string(control->GetLabel().utf8_str()));
        EXPECT_GE(control->GetSize().GetWidth(), control->GetBestSize().GetWidth());
        EXPECT_LE(control->GetRect().GetRight(), client.GetWidth() - 1);
        EXPECT_LE(control->GetRect().GetBottom(), client.GetHeight() - 1);
    }

    CTrimPanel* panel = dialog->GetPanel();
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    // The time text's whole glyph box shows, clear of every control.
    const wxRect text = panel->GetTimeTextRect();
    EXPECT_TRUE(inside.Contains(text));
    EXPECT_GE(text.height, panel->GetTextExtent(wxT("0:9gjpqy")).GetHeight());
    for (wxWindow* child : panel->GetChildren()) {
        SCOPED_TRACE(child->GetId());
        EXPECT_FALSE(child->GetRect().Intersects(text)) << "over the time text";
        EXPECT_TRUE(inside.Contains(child->GetRect()));
        // A text button shows its label with room to its border.
        if (auto* button = dynamic_cast<wxButton*>(child)) {
            const wxSize label = button->GetTextExtent(button->GetLabelText());
            EXPECT_GE(button->GetSize().GetWidth(), label.GetWidth() + 2 * 6) << button->GetLabelText();
            EXPECT_GE(button->GetSize().GetHeight(), label.GetHeight() + 2 * 2) << button->GetLabelText();
        }
        for (wxWindow* other : panel->GetChildren()) {
            if (other != child) {
                EXPECT_FALSE(child->GetRect().Intersects(other->GetRect())) << "and " << other->GetId();
            }
        }
    }

    // Each marker points where the knob is at its value: where GTK places
    // the knob, and on the light theme also where it is seen on the screen
    // (the dark theme's disabled knob barely stands out from the panel).
    // The knob is placed with the markers elsewhere, then a marker is put
    // at its value.
    mvx::KnobSlider* slider = panel->GetSlider();
    const bool light = mvx::test::DesktopName().rfind("light", 0) == 0;
    const struct {
        int value;
        long otherStart, otherLength;  // a trim whose markers are away from the value
        long start, length;            // a trim with a marker at the value
        bool end;                      // the end marker is the one at the value
        const char* what;
    } cases[] = {
        {0, 10, 10, 0, 10, false, "begin at the start"},
        {15, 0, 0, 15, 0, false, "begin in the middle"},
        {30, 10, 10, 0, 0, true, "end at the end"},
        {15, 0, 0, 5, 10, true, "end in the middle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->SetTrimTimes(c.otherStart, c.otherLength);
        slider->SetValue(c.value);
        panel->Update();
        slider->Update();
        const double placed = GtkKnobCentre(slider);
        const double seen = mvx::test::DrawnKnobCentre(mvx::test::GrabAsShown(slider));
        panel->SetTrimTimes(c.start, c.length);
        int beginX = 0, endX = 0;
        ASSERT_TRUE(panel->GetMarkerCentres(beginX, endX));
        const int marker = (c.end ? endX : beginX) - slider->GetPosition().x;
        EXPECT_NEAR(marker, placed, 2) << "where GTK placed the knob";
        if (light) {
            EXPECT_NEAR(marker, seen, 2) << "where the knob is seen";
        }
    }
    SaveScreenshot(Grab(dialog), "trim-" + Variant() + ".png");
    dialog->Destroy();
    PumpEvents(50);
}

INSTANTIATE_TEST_SUITE_P(SkinsAndLanguages, DesktopLook,
                         ::testing::Combine(::testing::Values("default", "slate"),
                                            ::testing::ValuesIn(ShippedLanguages())),
                         [](const ::testing::TestParamInfo<LookParam>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });
