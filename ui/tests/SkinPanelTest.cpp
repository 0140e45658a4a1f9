/*
 * Tests for skinned panels that register with the global g_skinMgr: before the first LoadSkin they
 * keep a spacing of 2 and no bitmap, and each LoadSkin then reloads every registered panel's
 * spacing and picture from its ini section. The fixture points the skin library at a temporary
 * folder and shows a frame that owns every panel, so destroying the frame destroys the panels.
 * MakeSkin writes an ini and two coordinate pictures into one skin folder. Render and SourceAt
 * check the painted result by the picture point each output pixel came from.
 */
#include "ui/CSkinMgr.h"
#include "ui/CStatusBarWnd.h"
#include "ui/CTitleBar.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

using namespace mvx::test;

namespace {

const char* kSkinA =
    "[Main]\nName=A\n"
    "[StatusBar]\nBackground=status.bmp\nLeftMargin=3\nBgMode=0\n"
    "[TitleBar]\nBackground=title.bmp\nBgMode=0\n";

// A skinned panel that counts its paints and reports its section.
class CountingPanel : public CSkinPanel {
public:
    // Registering with g_skinMgr is what lets a later LoadSkin reach this panel.
    explicit CountingPanel(wxWindow* parent) : CSkinPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(60, 40))
    {
        g_skinMgr.AddItem(this);
    }
    // Counts the paints and draws nothing, so tests can wait for a paint without looking at
    // pixels.
    void DrawBackGround(wxDC*) override { ++paints; }
    // Reads the same section as the status bar, so kSkinA's LeftMargin=3 and status.bmp apply to
    // it.
    wxString GetIniSection() override { return wxT("StatusBar"); }
    int paints = 0;
};

class SkinPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_skinMgr.SetSkinLibPath(wxString::FromUTF8(m_lib.Path()));
        m_frame = new wxFrame(nullptr, wxID_ANY, wxT("skin test"), wxPoint(0, 0), wxSize(300, 200));
        m_frame->Show();
    }
    // The destroyed frame takes every panel with it, and the events are pumped so its deferred
    // deletion runs. Both paths are cleared so the global manager carries no skin into the next
    // test.
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEvents(20);
        g_skinMgr.SetSkinLibPath(wxString());
        g_skinMgr.SetSkinPath(wxString());
    }
    // The status picture's width is a parameter so that two skins can differ only there (20
    // against 24), which makes a reload visible. The title picture is always 30 by 10.
    std::string MakeSkin(const std::string& name, const char* ini, int status = 20)
    {
        const std::string dir = m_lib / name;
        WriteSkinIni(dir, ini);
        SavePicture(CoordinatePicture(status, 20), dir + "/status.bmp");
        SavePicture(CoordinatePicture(30, 10), dir + "/title.bmp");
        return dir;
    }
    TempDir m_lib;
    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(SkinPanelTest, SpacingIsTwoUntilTheFirstLoadThenComesFromTheSection)
{
    const std::string dir = MakeSkin("a", kSkinA);
    auto* panel = new CountingPanel(m_frame);
    EXPECT_EQ(panel->GetSpacing().left, 2);
    EXPECT_EQ(panel->GetSpacing().hspacing, 2);
    EXPECT_EQ(panel->GetSkinBitmap(), nullptr);

    // After the load, LeftMargin=3 gives left 3, while the absent horizontal spacing key gives 0
    // rather than the pre-load 2.
    g_skinMgr.LoadSkin(wxString::FromUTF8(dir));
    EXPECT_EQ(panel->GetSpacing().left, 3);
    EXPECT_EQ(panel->GetSpacing().hspacing, 0) << "a missing key reads 0";
    EXPECT_EQ(panel->GetPictureName(), wxT("status.bmp"));
    ASSERT_NE(panel->GetSkinBitmap(), nullptr);
    EXPECT_EQ(panel->GetSkinBitmap()->GetWidth(), 20);
}

TEST_F(SkinPanelTest, PaintEventPaintsTheBackground)
{
    auto* panel = new CountingPanel(m_frame);
    // The first paints of the newly shown frame run here; the counter is then reset so that only
    // the Refresh below is counted.
    PumpEvents(50);
    panel->paints = 0;
    panel->Refresh();
    EXPECT_TRUE(PumpEventsUntil([&] { return panel->paints > 0; }, 2000));

    // An erase event without a device context still leads to a paint.
    panel->paints = 0;
    // A null device context still has to end in a paint.
    wxEraseEvent erase(panel->GetId(), nullptr);
    panel->OnErase(erase);
    EXPECT_TRUE(PumpEventsUntil([&] { return panel->paints > 0; }, 2000));
}

TEST_F(SkinPanelTest, LoadingAnotherSkinReloadsEveryRegisteredPanel)
{
    const std::string a = MakeSkin("a", kSkinA, 20);
    // Both skins share one ini, so the status width (20 against 24) is the only sign of which skin
    // is loaded.
    const std::string b = MakeSkin("b", kSkinA, 24);
    auto* status = new CStatusBarWnd(m_frame);
    auto* title = new CTitleBar(m_frame);
    auto* counting = new CountingPanel(m_frame);

    g_skinMgr.LoadSkin(wxString::FromUTF8(a));
    EXPECT_EQ(status->GetSkinBitmap()->GetWidth(), 20);
    EXPECT_EQ(counting->GetSkinBitmap()->GetWidth(), 20);
    EXPECT_EQ(title->GetSkinBitmap()->GetWidth(), 30);

    // Skin b loses its title picture, so the second load must cope with a picture that is named in
    // the ini but is not on disk.
    wxRemoveFile(wxString::FromUTF8(b + "/title.bmp"));
    g_skinMgr.LoadSkin(wxString::FromUTF8(b));
    EXPECT_EQ(status->GetSkinBitmap()->GetWidth(), 24);
    EXPECT_EQ(counting->GetSkinBitmap()->GetWidth(), 24);
    // The title bar then gets a plain 100 by 100 bitmap instead of keeping skin a's 30-wide
    // picture.
    EXPECT_EQ(title->GetSkinBitmap()->GetSize(), wxSize(100, 100)) << "missing picture: plain stand-in";
    // The folder recorded for the panel follows the most recent load.
    EXPECT_EQ(counting->GetSkinInfo().GetFolder(), wxString::FromUTF8(b));
}

TEST_F(SkinPanelTest, StatusBarPaintsNineSliceAndTextUnlessBgModeIsSet)
{
    const std::string dir = MakeSkin("a", kSkinA);
    auto* status = new CStatusBarWnd(m_frame);
    status->SetSize(100, 20);
    g_skinMgr.LoadSkin(wxString::FromUTF8(dir));

    // The 20-wide status picture is drawn across a 100-wide bar. Output column 96 reads from
    // source column 16, so the bar's right end comes from the picture's right end rather than from
    // a stretched copy.
    const wxImage plain = Render(wxSize(100, 20), [&](wxDC& dc) { status->DrawBackGround(&dc); });
    EXPECT_EQ(SourceAt(plain, 96, 0), wxPoint(16, 0));
    EXPECT_EQ(SourceAt(plain, 88, 1), wxPoint(4, 1));

    // A long run of wide letters covers many pixels, so the text is seen as more than 20 pixels
    // whose source point changed.
    status->WriteText(wxT("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    const wxImage text = Render(wxSize(100, 20), [&](wxDC& dc) { status->DrawBackGround(&dc); });
    int changed = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            changed += SourceAt(text, x, y) != SourceAt(plain, x, y);
    EXPECT_GT(changed, 20) << "the text is drawn over the background";

    // No LoadSkin follows this rewrite, so the test expects the painting to pick up BgMode=1 from
    // the ini as it is now. Every third pixel must then be pure white, a channel sum of 765.
    WriteSkinIni(dir, "[Main]\nName=A\n[StatusBar]\nBackground=status.bmp\nBgMode=1\n");
    const wxImage none = Render(wxSize(100, 20), [&](wxDC& dc) { status->DrawBackGround(&dc); });
    for (int x = 0; x < 100; x += 3)
        for (int y = 0; y < 20; y += 3)
            ASSERT_EQ(none.GetRed(x, y) + none.GetGreen(x, y) + none.GetBlue(x, y), 3 * 255) << x << "," << y;
}

TEST_F(SkinPanelTest, TitleBarTilesItsPicture)
{
    const std::string dir = MakeSkin("a", kSkinA);
    auto* title = new CTitleBar(m_frame);
    title->SetSize(100, 25);
    g_skinMgr.LoadSkin(wxString::FromUTF8(dir));
    // The 30 by 10 picture is tiled over a 100 by 25 bar. Output (30, 0) wraps to (0, 0), and (95,
    // 22) gives 95 mod 30 = 5 and 22 mod 10 = 2, so it reads (5, 2).
    const wxImage out = Render(wxSize(100, 25), [&](wxDC& dc) { title->DrawBackGround(&dc); });
    EXPECT_EQ(SourceAt(out, 30, 0), wxPoint(0, 0));
    EXPECT_EQ(SourceAt(out, 95, 22), wxPoint(5, 2));
}

TEST_F(SkinPanelTest, MissingIniGivesAPlainPanel)
{
    const std::string dir = m_lib / "empty";
    wxMkdir(wxString::FromUTF8(dir));
    auto* status = new CStatusBarWnd(m_frame);
    status->SetSize(100, 20);
    // A folder with no ini still loads. The bar gets the plain 100 by 100 bitmap, and its margin
    // reads 0, not the default 2.
    EXPECT_TRUE(g_skinMgr.LoadSkin(wxString::FromUTF8(dir)));
    EXPECT_EQ(status->GetSkinBitmap()->GetSize(), wxSize(100, 100));
    EXPECT_EQ(status->GetSpacing().left, 0);
    status->Refresh();
    PumpEvents(50);  // paints without trouble
}
