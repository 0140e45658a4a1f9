// The skins shipped in the bundle hold every key and picture the windows read.
#include "ui/AButton.h"
#include "ui/CSkinInfo.h"
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"
#include "ui/Contrast.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Each test appends its parameter, a skin folder name, to this path.
std::string SkinLib()
{
    return mvx::test::BundleDir() + "/Contents/Resources/skin";
}

// Every one of these keys in Main must read as a positive integer.
const char* const kMainKeys[] = {
    "Width", "Height", "PlayerWndWidth", "PlayerWndHeight", "StatusHeight", "ProgressHeight",
    "OutputPanelHeight", "TopSpace", "BottomSpace", "BorderSpace", "MiddleSpaceX", "MiddleSpaceY",
    "MarginRight",
};

struct SectionKeys {
    const char* section;
    std::vector<const char*> keys;
};

// Every section must name a BMP background and the six margin and spacing keys. The keys listed
// here are the section's extra ones, and an empty list means none.
const SectionKeys kSections[] = {
    {"MediaList", {"ButtonSpacing", "BtnExtraWidth"}},
    {"SideBar", {}},
    {"OutputPanel", {}},
    {"TitleBar", {}},
    {"StatusBar", {}},
    {"PreviewPanel", {"PlayerButtonsHSpacing", "SliderSpace", "VideoSpace"}},
};

// Builds 15 button stems in 4 states (60 files), 5 tab stems plain and selected (10 files) and 13
// single files, 83 names in all.
std::vector<std::string> ExpectedPictures()
{
    std::vector<std::string> files;
    for (const char* stem : {"add", "remove", "clear", "encode", "pause", "trim", "stop", "play",
                             "playpause", "playstop", "snap", "folder", "playprevious", "playnext", "log"})
        for (const char* state : {"_normal", "_down", "_hover", "_disable"})
            files.push_back(std::string(stem) + state + ".bmp");
    for (const char* stem : {"general", "advance", "s_general", "s_snap", "s_advance"}) {
        files.push_back(std::string(stem) + ".bmp");
        files.push_back(std::string(stem) + "_sel.bmp");
    }
    for (const char* name : {"preferences-bg.bmp", "notebg.bmp", "dragbar.bmp", "checked.png",
                             "unchecked.png", "checked_dis.png", "unchecked_dis.png", "trimed.png",
                             "plus.png", "minus.png", "startnode.png", "endnode.png", "preview.gif"})
        files.push_back(name);
    return files;
}

// Chooses the loader by extension. The size check keeps a bare ".png" out, and every other name,
// ".bmp" included, loads as BMP.
wxBitmapType TypeOf(const std::string& name)
{
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        return wxBITMAP_TYPE_PNG;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0)
        return wxBITMAP_TYPE_GIF;
    return wxBITMAP_TYPE_BMP;
}

class ShippedSkinTest : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(ShippedSkinTest, HoldsEveryKeyAndPicture)
{
    const wxString folder = wxString::FromUTF8(SkinLib() + "/" + GetParam());
    CSkinInfo info;
    // Stops this skin's checks if its folder cannot be loaded at all.
    ASSERT_TRUE(info.Load(folder)) << folder;

    for (const char* key : kMainKeys)
        EXPECT_GT(info.GetInt(key, 0, wxT("Main")), 0) << key;
    EXPECT_GT(info.GetInt(wxT("PlayerWndWidth"), 0, wxT("Main")) + 100, 0);
    // The player window must be narrower than the main window.
    EXPECT_LT(info.GetInt(wxT("PlayerWndWidth"), 0, wxT("Main")), info.GetInt(wxT("Width"), 0, wxT("Main")));

    for (const SectionKeys& s : kSections) {
        const wxString background = info.GetString(wxT("Background"), wxEmptyString, s.section);
        ASSERT_FALSE(background.empty()) << s.section;
        EXPECT_TRUE(mvx::LoadPicture(folder + wxT("/") + background, wxBITMAP_TYPE_BMP).IsOk()) << background;
        // The default "absent" tells a missing BgMode apart from any written value. Only "0"
        // passes.
        EXPECT_EQ(info.GetString(wxT("BgMode"), wxT("absent"), s.section), wxT("0")) << s.section;
        for (const char* key : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "VSpacing", "HSpacing"})
            EXPECT_NE(info.GetString(key, wxT("absent"), s.section), wxT("absent")) << s.section << " " << key;
        for (const char* key : s.keys)
            EXPECT_NE(info.GetString(key, wxT("absent"), s.section), wxT("absent")) << s.section << " " << key;
    }

    for (const std::string& name : ExpectedPictures()) {
        const wxString path = folder + wxT("/") + wxString::FromUTF8(name);
        EXPECT_TRUE(mvx::LoadPicture(path, TypeOf(name)).IsOk()) << name;
    }
}

TEST_P(ShippedSkinTest, ButtonPicturesFitTheirButtons)
{
    // The global manager is pointed at this skin so the buttons load from it. The path is reset at
    // the end so later tests see no skin.
    g_skinMgr.SetSkinPath(wxString::FromUTF8(SkinLib() + "/" + GetParam()));
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("sizes"));
    struct Case { const char* stem; wxSize size; bool tab; };
    const Case cases[] = {
        {"add", {65, 75}, false}, {"encode", {65, 75}, false}, {"play", {48, 48}, false},
        {"playnext", {48, 48}, false}, {"log", {37, 20}, false}, {"general", {112, 30}, true},
        {"s_snap", {80, 60}, true},
    };
    for (const Case& c : cases) {
        // The button is sized before its pictures load, so the size check fails if loading resizes
        // it.
        auto* button = new AButton(frame, wxID_ANY, wxPoint(0, 0), c.size);
        // Tab buttons load through Load2Button, and the others through LoadButtonSkin.
        if (c.tab)
            button->Load2Button(wxString::FromUTF8(c.stem), false);
        else
            button->LoadButtonSkin(wxString::FromUTF8(c.stem));
        EXPECT_EQ(button->GetSize(), c.size) << c.stem;
    }
    // Destroy on a top-level window is deferred. Pumping events lets the frame and its buttons go
    // before the skin path is reset.
    frame->Destroy();
    mvx::test::PumpEvents(20);
    g_skinMgr.SetSkinPath(wxString());
}

TEST_P(ShippedSkinTest, TrimmedMarkShowsOnPlainAndSelectedRows)
{
    const wxString folder = wxString::FromUTF8(SkinLib() + "/" + GetParam());
    // The trimmed mark shows on a plain row and on a selected one (the
    // desktop's highlight, blue in most themes): some of its pixels stand out
    // at 3:1, as a graphic must.
    wxImage mark;
    ASSERT_TRUE(mark.LoadFile(folder + wxT("/trimed.png"), wxBITMAP_TYPE_PNG));
    // The mark is checked on a white row and on two blues.
    for (const wxColour& row : {wxColour(255, 255, 255), wxColour(53, 132, 228), wxColour(30, 84, 168)}) {
        double best = 1;
        for (int y = 0; y < mark.GetHeight(); ++y) {
            for (int x = 0; x < mark.GetWidth(); ++x) {
                // A picture without an alpha channel counts as fully opaque.
                const double a = mark.HasAlpha() ? mark.GetAlpha(x, y) / 255.0 : 1.0;
                // Composites the mark over the row with rounding. For example, foreground 0 at
                // alpha 0.5 over 255 gives 127.5 + 0.5, stored as 128.
                auto over = [a](int fg, int bg) { return static_cast<unsigned char>(fg * a + bg * (1 - a) + 0.5); };
                const wxColour shown(over(mark.GetRed(x, y), row.Red()), over(mark.GetGreen(x, y), row.Green()),
                                     over(mark.GetBlue(x, y), row.Blue()));
                // The best ratio starts at 1, the lowest a ratio can be, and keeps the highest
                // ratio of any pixel.
                best = std::max(best, mvx::ContrastRatio(shown, row));
            }
        }
        EXPECT_GE(best, 3.0) << "on " << row.GetAsString().utf8_str();
    }
}

// Each parametrised test runs once for the default folder and once for the slate folder.
INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinTest, ::testing::Values("default", "slate"));

TEST(ShippedSkinList, ListsBothSkins)
{
    g_skinMgr.SetSkinLibPath(wxString::FromUTF8(SkinLib()));
    // Entries whose info is not valid are skipped when names are collected.
    const unsigned count = g_skinMgr.LoadSkinList();
    std::vector<wxString> names;
    for (unsigned i = 0; i < count; ++i) {
        CSkinInfo info(g_skinMgr.GetSkinPath(static_cast<int>(i)));
        if (info.IsValid())
            names.push_back(info.GetName());
    }
    // Clears the list and the library path to leave the global manager empty for other tests.
    g_skinMgr.Clear();
    g_skinMgr.SetSkinLibPath(wxString());
    std::sort(names.begin(), names.end());
    // The names are sorted first, because listing order is not part of the check.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("Calm"), wxT("Slate")}));
}
