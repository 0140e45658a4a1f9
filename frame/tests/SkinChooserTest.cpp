// The skin chooser over a staged bundle under Xvfb: what it lists and
// selects, applying a skin to every panel at once, Cancel restoring it, and
// the chosen skin coming back at the next start.
#include "frame/CChooseDlg.h"

#include "frame/CPropfileSet.h"
#include "frame/SkinChoice.h"
#include "frame/tests/DialogAnswers.h"
#include "frame/tests/MenuFixture.h"

#include <wx/dir.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/testing.h>

#include <algorithm>

#include <dlfcn.h>

using namespace mvx::test;

namespace {

wxString SkinLibrary()
{
    return g_pref.GetAppBuddleDir() + wxT("/skin");
}

// A skin folder named `folder` whose INI names it `name` (none: no name),
// made from the default skin's INI and preview; its other pictures are
// missing, which the panels show as plain pictures.
void MakeSkin(const wxString& folder, const char* name)
{
    const wxString from = SkinLibrary() + wxT("/default");
    const wxString to = SkinLibrary() + wxT("/") + folder;
    wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
    std::string ini = ReadFile(std::string((from + wxT("/skin_imac.ini")).utf8_str()));
    const size_t at = ini.find("\nName=");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at + 1, ini.find('\n', at + 1) - at - 1, name ? std::string("Name=") + name : std::string());
    WriteFile(std::string((to + wxT("/skin_imac.ini")).utf8_str()), ini);
    wxCopyFile(from + wxT("/preview.gif"), to + wxT("/preview.gif"));
}

// Only the given skins in the library: they are made first, then the
// shipped ones are moved aside.
void OnlySkins(const std::vector<std::pair<const char*, const char*>>& skins)
{
    wxArrayString shipped;
    wxDir lib(SkinLibrary());
    wxString name;
    for (bool more = lib.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = lib.GetNext(&name))
        shipped.Add(name);
    for (const auto& [folder, skin] : skins)
        MakeSkin(wxString::FromUTF8(folder), skin);
    for (const wxString& s : shipped)
        wxRenameFile(SkinLibrary() + wxT("/") + s, SkinLibrary() + wxT("/../aside-") + s);
}

std::vector<wxString> Rows(const CChooseDlg& dlg)
{
    std::vector<wxString> rows;
    for (long i = 0; i < dlg.GetList()->GetItemCount(); ++i)
        rows.push_back(dlg.GetList()->GetItemText(i));
    return rows;
}

// What the list sends when the user selects a row.
void UserSelects(CChooseDlg& dlg, long row)
{
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, ID_SKIN_LIST);
    event.SetEventObject(dlg.GetList());
    event.m_itemIndex = row;
    dlg.GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dlg.GetEventHandler()->ProcessEvent(event);
}

// The skin folder the queue panel, a registered panel, now draws from.
wxString QueueSkin(const MenuFixture& m)
{
    return m.queue->GetSkinInfo().GetFolder();
}

// The whole window, its menu bar included, read back from the X server
// through GDK (a screen device context reads the root window without the
// windows on it). GDK is already loaded by the toolkit; its two calls are
// looked up by name, since the build has no GTK headers.
void SaveWindowShot(wxWindow* window, const std::string& name)
{
    window->Refresh();
    PumpEvents(300);
    window->Update();
    using WindowOf = GdkWindow* (*)(void*);
    using PixbufOf = GdkPixbuf* (*)(GdkWindow*, int, int, int, int);
    const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto pixbufOf = reinterpret_cast<PixbufOf>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    ASSERT_TRUE(windowOf && pixbufOf);
    GdkWindow* gdk = windowOf(window->GetHandle());
    ASSERT_NE(gdk, nullptr);
    const wxSize size = window->GetSize();
    GdkPixbuf* pixels = pixbufOf(gdk, 0, 0, size.GetWidth(), size.GetHeight());
    ASSERT_NE(pixels, nullptr);
    const wxBitmap shot(pixels);
    const wxString folder = wxString::FromUTF8(BuildDir() + "/screenshots");
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    shot.SaveFile(folder + wxT("/") + wxString::FromUTF8(name), wxBITMAP_TYPE_PNG);
}

} // namespace

TEST(SkinChooser, ListsTheSkinsWithTheCurrentOneSelected)
{
    MenuFixture m;
    OnlySkins({{"c-folder", "Gamma"}, {"a-folder", "Alpha"}, {"b-folder", "Beta"}, {"no-name", nullptr}});
    WriteFile(std::string((SkinLibrary() + wxT("/notes.txt")).utf8_str()), "not a skin");
    const wxString beta = SkinLibrary() + wxT("/b-folder");
    mvx::StoreSkinFolder(beta);
    m.Open();
    ASSERT_EQ(g_skinMgr.GetCurrentSkinPath(), beta);

    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
        CChooseDlg dlg(m.frame);
        EXPECT_EQ(Rows(dlg), (std::vector<wxString>{wxT("Alpha"), wxT("Beta"), wxT("Gamma")}));
        EXPECT_EQ(dlg.GetSelectedRow(), 1);
        EXPECT_EQ(dlg.GetPreview()->GetBitmap().GetSize(), wxSize(180, 128)) << "the preview is shown";
        // The dialog shows its buttons whole.
        const wxSize client = dlg.GetClientSize();
        for (wxWindow* w : dlg.GetChildren())
            EXPECT_LE(w->GetRect().GetBottom(), client.GetHeight() - 1) << w->GetLabel();
    }

    // The same folder spelled with other capitals is still the current row.
    g_skinMgr.SetSkinPath(SkinLibrary() + wxT("/C-FOLDER/"));
    CChooseDlg dlg(m.frame);
    EXPECT_EQ(dlg.GetSelectedRow(), 2);
}

TEST(SkinChooser, OnlyTheUsersChoiceIsApplied)
{
    MenuFixture m;
    OnlySkins({{"a-folder", "Alpha"}, {"b-folder", "Beta"}});
    m.Open();
    // The shipped default is moved aside: the current skin is not listed.
    const wxString opening = g_skinMgr.GetCurrentSkinPath();
    CChooseDlg dlg(m.frame);
    dlg.Show();
    EXPECT_EQ(dlg.GetSelectedRow(), 0) << "the first row is marked";
    EXPECT_NE(dlg.GetPreview()->GetBitmap().GetSize(), wxDefaultSize);
    PumpEvents(50);
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), opening) << "and not applied";
    EXPECT_EQ(mvx::StoredSkinFolder(), wxEmptyString);

    // The user's selection applies to every panel at once.
    UserSelects(dlg, 0);
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), SkinLibrary() + wxT("/a-folder"));
    EXPECT_EQ(QueueSkin(m), SkinLibrary() + wxT("/a-folder"));
    EXPECT_EQ(m.frame->GetProfilePanel()->GetSkinInfo().GetFolder(), SkinLibrary() + wxT("/a-folder"));
    EXPECT_EQ(mvx::StoredSkinFolder(), SkinLibrary() + wxT("/a-folder"));
    dlg.Hide();
}

TEST(SkinChooser, CancelRestoresTheOpeningSkin)
{
    MenuFixture m;
    m.Open();
    const wxString opening = g_skinMgr.GetCurrentSkinPath();
    const wxSize openingSize = m.frame->GetSize();
    wxTEST_DIALOG(m.Choose(QVOLanguage::MenuCommandId(0x8107)), Answer<CChooseDlg>([&](CChooseDlg& dlg) {
                      const std::vector<wxString> rows = Rows(dlg);
                      const auto slate = std::find(rows.begin(), rows.end(), wxT("Slate"));
                      EXPECT_NE(slate, rows.end());
                      UserSelects(dlg, slate - rows.begin());
                      EXPECT_EQ(QueueSkin(m), SkinLibrary() + wxT("/slate"));
                      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                      dlg.GetEventHandler()->ProcessEvent(cancel);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), opening);
    EXPECT_EQ(QueueSkin(m), opening);
    EXPECT_EQ(m.frame->GetSize(), openingSize);
    // The next start comes up in the skin in use, not in the one tried.
    EXPECT_EQ(CMainFrame::ChosenSkinFolder(), opening);
}

TEST(SkinChooser, TheChosenSkinComesBackAtTheNextStart)
{
    MenuFixture m;
    m.Open();
    SaveWindowShot(m.frame, "main-menus-default.png");
    wxTEST_DIALOG(m.Choose(QVOLanguage::MenuCommandId(0x8107)), Answer<CChooseDlg>([&](CChooseDlg& dlg) {
                      const std::vector<wxString> rows = Rows(dlg);
                      const auto slate = std::find(rows.begin(), rows.end(), wxT("Slate"));
                      EXPECT_NE(slate, rows.end());
                      UserSelects(dlg, slate - rows.begin());
                      return wxID_OK;
                  }));
    const wxString slate = SkinLibrary() + wxT("/slate");
    EXPECT_EQ(QueueSkin(m), slate);
    CSkinInfo skin(slate);
    EXPECT_EQ(m.frame->GetMinClientSize(), wxSize(skin.GetInt(wxT("Width"), 0, wxT("Main")),
                                                  skin.GetInt(wxT("Height"), 0, wxT("Main"))))
        << "the window's inside takes the new skin's size";

    // A new start: the window comes up in slate.
    m.frame->Destroy();
    PumpEvents(100);
    g_skinMgr.SetSkinPath(wxEmptyString);
    m.Open();
    PumpEventsUntil([&] { return m.frame->IsShownOnScreen(); }, 5000);
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), slate);
    EXPECT_EQ(QueueSkin(m), slate);
    SaveWindowShot(m.frame, "main-menus-slate.png");
}

// Skins that name no usable window size: one with only its name, one the
// size of a menu bar. Neither is offered, and one stored before falls back
// to the default at the next start.
TEST(SkinChooser, ASkinThatCannotLayOutTheWindowIsNotOffered)
{
    MenuFixture m;
    const struct {
        const char* folder;
        const char* ini;
    } skins[] = {{"bare", "[Main]\nName=Bare\n"}, {"bar", "[Main]\nName=Bar\nWidth=262\nHeight=25\n"}};
    for (const auto& s : skins) {
        const wxString folder = SkinLibrary() + wxT("/") + wxString::FromUTF8(s.folder);
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
        WriteFile(std::string((folder + wxT("/skin_imac.ini")).utf8_str()), s.ini);
    }
    for (const auto& s : skins) {
        SCOPED_TRACE(s.folder);
        mvx::StoreSkinFolder(SkinLibrary() + wxT("/") + wxString::FromUTF8(s.folder));
        m.Open();
        EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), SkinLibrary() + wxT("/default"));
        const wxSize least = mvx::MinimumWindowSize();
        EXPECT_GE(m.frame->GetSize().GetWidth(), least.GetWidth());
        EXPECT_GE(m.frame->GetSize().GetHeight(), least.GetHeight());
        {
            CChooseDlg dlg(m.frame);
            const std::vector<wxString> rows = Rows(dlg);
            EXPECT_EQ(std::count(rows.begin(), rows.end(), wxT("Bare")), 0);
            EXPECT_EQ(std::count(rows.begin(), rows.end(), wxT("Bar")), 0);
            EXPECT_EQ(std::count(rows.begin(), rows.end(), wxT("Slate")), 1);
        }
        m.frame->Destroy();
        PumpEvents(100);
    }
}

// A position saved by a window of another size, or on a screen that is gone,
// still opens the window whole on the screen.
TEST(MainWindowPlace, ASavedPositionKeepsTheWindowOnTheScreen)
{
    MenuFixture m;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint saved[] = {{screen.GetRight() - 100, screen.GetBottom() - 30},
                             {-5000, -5000},
                             {screen.GetWidth() * 3, 40}};
    for (const wxPoint& at : saved) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        g_pref.PutInt(wxT("WinX"), at.x, wxT("Preferences"));
        g_pref.PutInt(wxT("WinY"), at.y, wxT("Preferences"));
        m.Open();
        const wxRect rect = m.frame->GetRect();
        EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        m.frame->Destroy();
        PumpEvents(100);
    }
}

TEST(SkinChoice, StoredFolderIsUsedOnlyWhenItIsASkin)
{
    MenuFixture m;
    const wxString lib = SkinLibrary();
    const struct {
        wxString stored;
        wxString used;
    } cases[] = {
        {wxEmptyString, lib + wxT("/default")},
        {lib + wxT("/slate"), lib + wxT("/slate")},
        {lib + wxT("/slate/"), lib + wxT("/slate/")},
        {lib + wxT("/gone"), lib + wxT("/default")},
        {lib, lib + wxT("/default")},                                        // a folder that is no skin
        {wxT("/elsewhere/Movadrix.app/Contents/Resources/skin/slate"), lib + wxT("/slate")},  // the bundle moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(mvx::ResolveSkinFolder(c.stored, lib), c.used);
        mvx::StoreSkinFolder(c.stored);
        EXPECT_EQ(CMainFrame::ChosenSkinFolder(), c.used);
    }
}
