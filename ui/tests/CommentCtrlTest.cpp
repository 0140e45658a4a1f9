#include "app/QVOLanguage.h"
#include "ui/CSkinMgr.h"
#include "ui/tests/SkinFixture.h"
#include "ui/wxCommentCtrl.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

using mvx::wxCommentCtrl;
using namespace mvx::test;

namespace {

// A drawing context with the comment font, to measure texts as the box does.
class Measure {
public:
    Measure() : m_bitmap(10, 10)
    {
        m_dc.SelectObject(m_bitmap);
        m_dc.SetFont(wxFont(wxFontInfo(11).Light()));
    }
    ~Measure() { m_dc.SelectObject(wxNullBitmap); }
    wxDC* dc() { return &m_dc; }
    int Width(const wxString& text)
    {
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(text, &w, &h);
        return w;
    }
    // The breaker width at which a line stops after the first `n` characters.
    unsigned int WidthFor(const wxString& text, size_t n) { return Width(text.Left(n)) + 10; }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

wxString Joined(const wxArrayString& lines)
{
    wxString all;
    for (const wxString& line : lines)
        all += line;
    return all;
}

// Whether `lines` hold every character of `text` in order, allowing each
// line but the last to end in a "-" or blank that stands in for a letter
// the next line starts with.
bool Unbreaks(const wxString& text, const wxArrayString& lines)
{
    size_t pos = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const wxString& line = lines[i];
        for (size_t j = 0; j < line.length(); ++j) {
            const bool replaced = j + 1 == line.length() && i + 1 < lines.size() && pos < text.length() &&
                                  text[pos] != line[j];
            if (replaced) {
                if (line[j] != wxT('-') && line[j] != wxT(' '))
                    return false;
                continue;
            }
            if (pos >= text.length() || text[pos] != line[j])
                return false;
            ++pos;
        }
    }
    return pos == text.length();
}

} // namespace

TEST(CommentLineBreaking, EnglishBreakerCutsWordsWithAHyphenOrMovesThemWhole)
{
    Measure m;
    struct Case {
        const char* text;
        size_t cut;           // characters that fill the first line
        const char* first;    // the first line as broken
        const char* secondStart;
    } cases[] = {
        // Inside a word: the last letter gives way to "-" and starts the next line.
        {"abcdefghij", 4, "abc-", "de"},
        // A word whose first letter ends the line moves whole; a blank stays.
        {"abc defghij", 5, "abc  ", "de"},
        // After punctuation nothing is cut.
        {"abc, defghij", 4, "abc,", " d"},
        // Between a letter and a digit nothing is cut either.
        {"abcd1234567", 4, "abcd", "12"},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        wxArrayString lines;
        ASSERT_EQ(wxCommentCtrl::SplitStringFitCommentWidthEnglish(text, lines, m.WidthFor(text, c.cut), m.dc()), 0);
        ASSERT_GE(lines.size(), 2u) << c.text;
        EXPECT_EQ(lines[0], wxString::FromUTF8(c.first)) << c.text;
        EXPECT_TRUE(lines[1].StartsWith(wxString::FromUTF8(c.secondStart))) << c.text << ": " << lines[1];
        EXPECT_TRUE(Unbreaks(text, lines)) << c.text;
    }
}

TEST(CommentLineBreaking, LongLinesAndNonAsciiTextKeepEveryCharacter)
{
    Measure m;
    // Lines far longer than 256 bytes in UTF-8: three-byte characters, 150
    // to a line.
    wxString text;
    for (int i = 0; i < 600; ++i)
        text += wxString::FromUTF8(i % 2 ? "\xE6\x97\xA5" : "\xE8\xAA\x9E");
    wxArrayString lines;
    ASSERT_EQ(wxCommentCtrl::SplitStringFitCommentWidth(text, lines, m.WidthFor(text, 150), m.dc()), 0);
    EXPECT_EQ(Joined(lines), text);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_GT(lines[0].utf8_str().length(), 256u);

    // Accented Latin text through the English breaker keeps every character;
    // where a word was cut, its letter moves to the next line.
    const wxString latin = wxString::FromUTF8("Größe und Qualität der Ausgabedatei für ältere Geräte");
    wxArrayString latinLines;
    ASSERT_EQ(wxCommentCtrl::SplitStringFitCommentWidthEnglish(latin, latinLines, 60, m.dc()), 0);
    EXPECT_GT(latinLines.size(), 2u);
    EXPECT_TRUE(Unbreaks(latin, latinLines));

    // One long word wider than the box is cut into hyphenated pieces.
    const wxString word(wxT('m'), 80);
    wxArrayString wordLines;
    wxCommentCtrl::SplitStringFitCommentWidthEnglish(word, wordLines, m.WidthFor(word, 20), m.dc());
    ASSERT_GT(wordLines.size(), 3u);
    EXPECT_TRUE(wordLines[0].EndsWith(wxT("m-")));
    EXPECT_FALSE(wordLines.Last().Contains(wxT("-")));
}

TEST(CommentLineBreaking, NarrowWidths)
{
    Measure m;
    const wxString text = wxT("narrow box");
    for (auto split : {&wxCommentCtrl::SplitStringFitCommentWidthEnglish, &wxCommentCtrl::SplitStringFitCommentWidth}) {
        // Below ten pixels the limit is never reached: one line.
        wxArrayString one;
        ASSERT_EQ(split(text, one, 9, m.dc()), 0);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], text);
        // At exactly ten every character is a line of its own.
        wxArrayString each;
        ASSERT_EQ(split(text, each, 10, m.dc()), 0);
        EXPECT_EQ(each.size(), text.length());
        // Without a drawing context nothing can be measured.
        wxArrayString none;
        EXPECT_EQ(split(text, none, 100, nullptr), -1);
    }
}

namespace {

class CommentBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldSkin = g_skinMgr.GetCurrentSkinPath();
        g_skinMgr.SetSkinPath(wxString::FromUTF8(m_skin.Path()));
        frame = new wxFrame(nullptr, wxID_ANY, wxT("comment"), wxPoint(0, 0), wxSize(420, 460));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 400));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        PumpEvents(20);
        g_skinMgr.SetSkinPath(m_oldSkin);
    }
    // A solid picture in the test's skin folder.
    void Picture(const char* name, int w, int h, const wxColour& c)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), c.Red(), c.Green(), c.Blue());
        SavePicture(image, m_skin / name);
    }
    wxCommentCtrl* Box(int height = 100)
    {
        auto* box = new wxCommentCtrl(panel);
        box->SetSize(0, 400 - height, 300, height);
        box->SetHeaderHeight(10);
        return box;
    }
    static wxColour At(const wxImage& img, int x, int y)
    {
        return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
    }
    wxImage Painted(wxCommentCtrl* box)
    {
        return Render(box->GetClientSize(), [&](wxDC& dc) { box->Paint(dc); });
    }

    TempDir m_skin;
    wxString m_oldSkin;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

} // namespace

TEST_F(CommentBoxTest, PicturesSetTheHeaderAndTileTheBody)
{
    Picture("dragbar.bmp", 60, 14, wxColour(0, 0, 200));
    Picture("notebg.bmp", 200, 30, wxColour(250, 240, 180));
    wxCommentCtrl* box = Box(100);
    EXPECT_EQ(box->GetHeaderHeight(), 14);
    const wxImage img = Painted(box);
    EXPECT_EQ(At(img, 150, 5), wxColour(0, 0, 200));
    // The 200 x 30 note is repeated down and across the 300 x 86 body.
    EXPECT_EQ(At(img, 150, 14 + 75), wxColour(250, 240, 180));
    EXPECT_EQ(At(img, 290, 99), wxColour(250, 240, 180));
}

TEST_F(CommentBoxTest, WithoutPicturesPlainColoursAndTheGivenHeader)
{
    wxCommentCtrl* box = Box(100);
    EXPECT_EQ(box->GetHeaderHeight(), 10);
    const wxImage img = Painted(box);
    EXPECT_EQ(At(img, 150, 5), wxColour(255, 0, 0));
    EXPECT_EQ(At(img, 290, 90), wxColour(255, 255, 0));
}

TEST_F(CommentBoxTest, HeaderRectAndMouseInTheParentsCoordinates)
{
    wxCommentCtrl* box = Box(100);
    EXPECT_EQ(box->GetHeaderRect(), wxRect(0, 300, 300, 10));

    wxPoint seen(-1, -1);
    panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { seen = e.GetPosition(); });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(40, 4));
    down.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(seen, wxPoint(40, 304));
}

TEST_F(CommentBoxTest, ShortCommentsStayOnOneLineLongOnesWrapInsideTheBox)
{
    wxCommentCtrl* box = Box(200);
    wxMemoryDC dc;
    wxBitmap bmp(10, 10);
    dc.SelectObject(bmp);

    box->SetComment(wxT("Bit rate"), wxT("Short."));
    EXPECT_EQ(box->LayOutComment(dc), wxArrayString(1, wxT("Short.")));

    const wxString longText =
        wxT("Video bit rate in kbit/s. Higher values give better quality and larger files; lower ")
        wxT("values give smaller files that may show blocks in fast motion.");
    box->SetComment(wxT("Bit rate"), longText);
    const wxArrayString lines = box->LayOutComment(dc);
    EXPECT_GT(lines.size(), 2u);
    dc.SetFont(wxFont(wxFontInfo(11).Light()));
    for (const wxString& line : lines) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(line, &w, &h);
        EXPECT_LE(w, 300 - wxCommentCtrl::kTextLeft) << line;
    }
    // Paragraphs start on their own line.
    box->SetComment(wxT("t"), wxT("one\ntwo"));
    const wxArrayString paragraphs = box->LayOutComment(dc);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[1], wxT("two"));

    box->RefreshLanguage();
    EXPECT_TRUE(box->GetCommentTitle().empty());
    EXPECT_TRUE(box->LayOutComment(dc).empty());
    dc.SelectObject(wxNullBitmap);
}
