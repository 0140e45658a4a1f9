#include "app/QVOLanguage.h"
#include "ui/CSkinMgr.h"
#include "ui/tests/SkinFixture.h"
#include "ui/wxCommentCtrl.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tokenzr.h>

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

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

// The lines put together again: a blank where a line was broken at blanks,
// nothing where a word was cut (its hyphen left out; the texts of these
// tests hold no hyphens of their own).
wxString Rejoined(const wxArrayString& lines)
{
    wxString all;
    for (size_t i = 0; i < lines.size(); ++i) {
        wxString line = lines[i];
        const bool cut = i + 1 < lines.size() && line.EndsWith(wxT("-"));
        if (cut)
            line.RemoveLast();
        all += line;
        if (!cut && i + 1 < lines.size())
            all += wxT(" ");
    }
    return all;
}

} // namespace

TEST(CommentLineBreaking, WordsMoveWholeToTheNextLineWhereverTheyFit)
{
    Measure m;
    struct Case {
        const char* text;
        const char* firstLine;  // the line is made just wide enough for this
    } cases[] = {
        // A short word is not cut off its line ("c-" / "onverts").
        {"Converts the file and keeps its name", "Converts the"},
        {"Converts the file and keeps its name", "Converts the c"},
        // German words stay whole, without a hyphen or a cut.
        {"Vollständig neu berechnete Bildgröße für ältere Geräte", "Vollständig neu"},
        {"Vollständig neu berechnete Bildgröße für ältere Geräte", "Vollständig ne"},
        // A letter with a combining accent, and a flag, are one character.
        {"Cafe\xCC\x81 cre\xCC\x80me bru\xCC\x82le\xCC\x81" "e", "Cafe\xCC\x81 cr"},
        {"Gu\xCC\x88ltig in \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA und \xF0\x9F\x87\xA6\xF0\x9F\x87\xB9", "Gu\xCC\x88ltig in \xF0\x9F\x87\xA9"},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        const int width = m.Width(wxString::FromUTF8(c.firstLine));
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(width));
        const wxArrayString lines = wxCommentCtrl::BreakLines(text, width, *m.dc());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Rejoined(lines), text) << "every character kept, blanks only where lines were broken";
        for (const wxString& line : lines) {
            EXPECT_FALSE(line.EndsWith(wxT("-"))) << line;
            EXPECT_LE(m.Width(line), width) << line;
            // No line starts inside a character: with a combining mark or
            // the second half of a flag.
            const wxUniChar first = line[0];
            EXPECT_FALSE(first.GetValue() >= 0x300 && first.GetValue() < 0x370) << line;
        }
        // Words are whole: every word of the text is on one line.
        wxStringTokenizer words(text, wxT(" "));
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            bool whole = false;
            for (const wxString& line : lines)
                whole = whole || line.Contains(word);
            EXPECT_TRUE(whole) << word;
        }
    }
}

TEST(CommentLineBreaking, OnlyAWordLongerThanTheLineIsCutWithAHyphen)
{
    Measure m;
    const wxString word = wxString::FromUTF8("Donaudampfschifffahrtsgesellschaftskapitän");
    const wxString text = wxT("Ein ") + word + wxT(" fährt");
    const int width = m.Width(word.Left(12));
    const wxArrayString lines = wxCommentCtrl::BreakLines(text, width, *m.dc());
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], wxT("Ein"));
    EXPECT_TRUE(lines[1].EndsWith(wxT("-")));
    for (const wxString& line : lines)
        EXPECT_LE(m.Width(line), width) << line;
    EXPECT_EQ(Rejoined(lines), text);

    // Text without blanks (Japanese) breaks between its characters and
    // keeps every one; lines far longer than 256 bytes in UTF-8 are fine.
    wxString japanese;
    for (int i = 0; i < 600; ++i)
        japanese += wxString::FromUTF8(i % 2 ? "\xE6\x97\xA5" : "\xE8\xAA\x9E");
    const wxArrayString jp = wxCommentCtrl::BreakLines(japanese, m.Width(japanese.Left(150)), *m.dc());
    wxString joined;
    for (const wxString& line : jp)
        joined += line;
    EXPECT_EQ(joined, japanese);
    EXPECT_EQ(jp.size(), 4u);
    EXPECT_GT(jp[0].utf8_str().length(), 256u);
}

TEST(CommentLineBreaking, TooNarrowForOneCharacterGivesOneCharacterALine)
{
    Measure m;
    const wxString flag = wxString::FromUTF8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const wxString accented = wxString::FromUTF8("e\xCC\x81");
    const wxArrayString lines = wxCommentCtrl::BreakLines(wxT("ab") + flag + accented, 1, *m.dc());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], flag);
    EXPECT_EQ(lines[3], accented);
    // Empty paragraphs stay as empty lines.
    EXPECT_EQ(wxCommentCtrl::BreakLines(wxT("a\n\nb"), 100, *m.dc()).size(), 3u);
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
