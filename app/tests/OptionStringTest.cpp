#include "app/CProfileFromFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using mvx::test::TempDir;
using mvx::test::WriteFile;

namespace {

// A profile carrying exactly the given [Parameter] lines.
class ProfileFixture {
public:
    explicit ProfileFixture(const std::string& params)
    {
        WriteFile(m_dir / "p.pf", "[Main]\nName=P\nFormat=mp4\nExtName=mp4\n[Parameter]\n" + params);
        m_profile = std::make_unique<CProfileFromFile>(m_dir / "p.pf");
    }
    CProfile& operator*() { return *m_profile; }
    CProfile* operator->() { return m_profile.get(); }

private:
    TempDir m_dir;
    std::unique_ptr<CProfile> m_profile;
};

} // namespace

TEST(OptionString, WrittenValues)
{
    const struct {
        const char* params;
        const char* expected;
    } cases[] = {
        // Values equal to their defaults give nothing.
        {"b=0,Auto,Auto\nab=0,,Auto\nt=0,,Full\n", ""},
        // One blank after the value, then one per later option value.
        {"b=0,,768\nr=0,,Auto\nab=0,,Auto\n", "-b \"768\"    "},
        {"vcodec=0,,MPEG4\n", "-vcodec \"mpeg4\"  "},
        {"title=0,,My Clip\n", "-title \"My Clip\"  "},
        // The engine's splitter takes a backslash as an escape.
        {"title=0,,C:\\dir\\\n", "-title \"C:\\\\dir\\\\\"  "},
        {"hq=0,,Yes\n", "-hq "},
        {"hq=0,,TRUE\nb=0,,Auto\n", "-hq  "},
        {"hq=0,,false\n", ""},
        {"standard=0,,PAL\n", ""},
        {"ss=0,,00:01:30.5\nt=0,,00:00:10\n", ""},
        {"s=0,,320x240\n", "-s \"320x240\"  "},
        {"s=0,,Auto\n", ""},
        {"s=0,,640x\n", ""},
        {"r=0,,29.97\n", ""},
        {"b=0,,\n", ""},
        {"b=0,,768\nhq=0,,yes\n", "-hq -b \"768\"  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        ProfileFixture p(c.params);
        EXPECT_EQ(p->GetOptionString(), wxString::FromUTF8(c.expected));
    }
}

TEST(OptionString, RefreshesStartDurationSizeAndRate)
{
    ProfileFixture p("t=0,,00:00:10\nss=0,,00:01:30.5\ns=0,,320x240\nr=0,,29.97\n");
    EXPECT_EQ(p->GetStartTime(), 90500000);
    EXPECT_EQ(p->GetDuration(), 10000000);
    EXPECT_EQ(p->GetSize(), wxSize(320, 240));
    EXPECT_DOUBLE_EQ(p->GetFrameRate(), 29.97);

    p->SetVal("t", "Full");
    p->SetVal("s", "Auto");
    p->SetVal("r", "Auto");
    // The stored size stays until a pass refreshes it.
    EXPECT_EQ(p->GetSizeDirect(), wxSize(320, 240));
    EXPECT_EQ(p->GetDuration(), 0);
    // The times read only their own options; a pass refreshes the rest.
    EXPECT_EQ(p->GetSizeDirect(), wxSize(320, 240));
    p->GetOptionString();
    EXPECT_EQ(p->GetSizeDirect(), wxSize(0, 0));
    EXPECT_DOUBLE_EQ(p->GetFrameRate(), 0.0);

    // An empty start keeps the value of the earlier pass.
    p->SetVal("ss", "");
    EXPECT_EQ(p->GetStartTime(), 90500000);
}

TEST(OptionString, DoubleQuotesTravelAsVerticalTabs)
{
    // A profile file cannot carry quotes in a value; the property grid can.
    ProfileFixture p("title=0,,x\n");
    p->SetVal("title", "say \"hi\"");
    EXPECT_EQ(p->GetOptionString(), "-title \"say \x0Bhi\x0B\"  ");
    EXPECT_EQ(p->GetVal("title"), "say \"hi\"");
}

TEST(OptionString, TrailingBlankIsTrimmedOnTheFirstPass)
{
    ProfileFixture p("b=0,,Auto\n");
    p->SetVal("b", "Auto ");
    EXPECT_EQ(p->GetOptionString(), "-b \"auto\"  ");
    EXPECT_EQ(p->GetVal("b"), "Auto");
    EXPECT_EQ(p->GetOptionString(), "");
}
