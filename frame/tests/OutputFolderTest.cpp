// The output folder as the strip and the encode command treat it, and where
// the add dialog first opens.
#include "frame/CMainFrame.h"

#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/QVOLanguage.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/COutputPanel.h"
#include "frame/MediaItemData.h"
#include "frame/Choosers.h"
#include "frame/OutputFolder.h"
#include "frame/tests/DialogAnswers.h"
#include "frame/tests/QueueFixture.h"
#include "tests/fixtures/FixtureGen.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

using mvx::test::PumpEvents;

namespace {

// Counts what reaches the GUI library's log as an error or warning: each
// would be a box of its own for the user.
class LogCounter : public wxLog {
public:
    LogCounter() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_old); }
    int errors = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ++errors;
    }

private:
    wxLog* m_old;
};

class OutputFolderTest : public ::testing::Test {
protected:
    OutputFolderTest()
    {
        fx.UseScriptEngine();
        g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
        profile = fx.Profile();
    }
    ~OutputFolderTest() override
    {
        if (frame)
            frame->Destroy();
        PumpEvents(50);
    }

    void Open()
    {
        frame = new CMainFrame(wxT("Movadrix"));
        frame->Show();
        frame->GetQueuePanel()->SetProfile(profile.get());
        PumpEvents(50);
    }
    void Encode()
    {
        wxCommandEvent e(wxEVT_BUTTON, ID_BTN_ENCODE);
        frame->GetQueuePanel()->GetEventHandler()->ProcessEvent(e);
    }
    void AddItem()
    {
        const wxString path = fx.Dir() + wxT("/clip.avi");
        mvx::test::WriteFile(std::string(path.utf8_str()), "x");
        CMediaListWnd* queue = frame->GetQueuePanel();
        queue->AddFile(queue->GetList()->GetRootItem(), path);
        EXPECT_TRUE(mvx::test::WaitUntilRead(queue));
    }

    mvx::test::QueueFixture fx;
    std::unique_ptr<CProfile> profile;
    CMainFrame* frame = nullptr;
};

} // namespace

// A remembered folder that is gone (a drive not mounted) is not made when the
// window opens: the strip shows it as missing until a conversion makes it.
TEST_F(OutputFolderTest, MissingFolderIsShownNotMadeAndMadeWhenConverting)
{
    const wxString missing = fx.Dir() + wxT("/media/usb/Movies");
    g_pref.PutString(wxT("OutputDir"), missing, wxT("Preferences"));
    Open();
    COutputPanel* strip = frame->GetOutputPanel();
    EXPECT_FALSE(wxFileName::DirExists(fx.Dir() + wxT("/media")));
    EXPECT_EQ(strip->GetPathBox()->GetValue(), missing);
    EXPECT_TRUE(strip->ShowsMissing());
    ASSERT_TRUE(strip->GetPathBox()->GetToolTip());
    EXPECT_EQ(strip->GetPathBox()->GetToolTip()->GetTip(), g_language.GetString(0x7F0));

    // Browsing starts where the path still exists, and makes nothing.
    wxString startedAt;
    mvx::SetFolderChooser([&](wxWindow*, const wxString& start, wxString&) {
        startedAt = start;
        return false;
    });
    wxCommandEvent browse(wxEVT_BUTTON, ID_OUTPUT_BROWSE);
    strip->GetEventHandler()->ProcessEvent(browse);
    mvx::SetFolderChooser({});
    EXPECT_EQ(startedAt, fx.Dir());
    EXPECT_FALSE(wxFileName::DirExists(fx.Dir() + wxT("/media")));

    AddItem();
    mvx::test::WithoutDialogs([&] { Encode(); });
    EXPECT_TRUE(wxFileName::DirExists(missing));
    EXPECT_FALSE(strip->ShowsMissing());
    EXPECT_FALSE(strip->GetPathBox()->GetToolTip());
}

// A folder that cannot be made gives one message, the application's own,
// naming the folder and the reason, and no conversion starts.
TEST_F(OutputFolderTest, FolderThatCannotBeMadeGivesOneClearMessage)
{
    mvx::test::WriteFile(std::string((fx.Dir() + wxT("/blocker")).utf8_str()), "a file, not a folder");
    const wxString blocked = fx.Dir() + wxT("/blocker/Movies");
    g_pref.PutString(wxT("OutputDir"), blocked, wxT("Preferences"));
    LogCounter log;
    mvx::test::WithoutDialogs([&] { Open(); });
    AddItem();
    // Browsing from it opens the chooser, without a word about the folder.
    mvx::SetFolderChooser([](wxWindow*, const wxString&, wxString&) { return false; });
    mvx::test::WithoutDialogs([&] {
        wxCommandEvent browse(wxEVT_BUTTON, ID_OUTPUT_BROWSE);
        frame->GetOutputPanel()->GetEventHandler()->ProcessEvent(browse);
    });
    mvx::SetFolderChooser({});

    wxString message;
    wxTEST_DIALOG(Encode(), mvx::test::MessageBox(&message));
    EXPECT_EQ(message, blocked + wxT(" create failed. (Not a directory)"));
    EXPECT_EQ(log.errors, 0) << "the GUI library's own box would show too";
    EXPECT_FALSE(frame->GetQueuePanel()->IsEncoding(true));
    EXPECT_TRUE(frame->GetOutputPanel()->ShowsMissing());
}

// A folder the user cannot write into is named once, when Convert is
// pressed, before any item starts; a folder nobody can write into serves for
// root as for a user.
TEST_F(OutputFolderTest, FolderThatCannotBeWrittenIsNamedBeforeAnythingStarts)
{
    const wxString locked = wxT("/proc/self");
    g_pref.PutString(wxT("OutputDir"), locked, wxT("Preferences"));
    mvx::test::WithoutDialogs([&] { Open(); });
    CMediaListWnd* queue = frame->GetQueuePanel();
    for (const wxChar* name : {wxT("a.avi"), wxT("b.avi")}) {
        const wxString path = fx.Dir() + wxT("/") + name;
        ASSERT_TRUE(mvx::test::MakeFixture("avi", std::string(path.utf8_str()), {"-t", "1"}));
        queue->AddFile(queue->GetList()->GetRootItem(), path);
    }
    ASSERT_TRUE(mvx::test::WaitUntilRead(queue));
    int boxes = 0;
    wxString message;
    wxTEST_DIALOG(Encode(), mvx::test::Answer<wxMessageDialog>([&](wxMessageDialog& box) {
                      ++boxes;
                      message = box.GetMessage();
                      return wxID_OK;
                  }));
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(message.StartsWith(locked)) << message;
    EXPECT_NE(message.Find(g_language.GetString(912)), wxNOT_FOUND) << message;
    EXPECT_FALSE(frame->GetQueuePanel()->IsEncoding(true));
    ASSERT_EQ(queue->GetItems().size(), 2u);
    for (MediaItemData* item : queue->GetItems())
        EXPECT_EQ(item->state, ITEM_IDLE);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(fx.CallLog()))) << "no engine started";
}

TEST(OutputFolderHelpers, MakeFolderAndNearestExistingFolder)
{
    mvx::test::TempDir dir;
    const wxString root = wxString::FromUTF8(dir.Path());
    mvx::test::WriteFile(dir / "file", "x");
    wxString reason;
    EXPECT_TRUE(mvx::MakeFolder(root + wxT("/a/b/c"), &reason));
    EXPECT_TRUE(wxFileName::DirExists(root + wxT("/a/b/c")));
    EXPECT_TRUE(mvx::MakeFolder(root + wxT("/a/b/c/"), &reason)) << "an existing folder is fine";
    EXPECT_FALSE(mvx::MakeFolder(root + wxT("/file"), &reason));
    EXPECT_EQ(reason, wxString::FromUTF8(strerror(ENOTDIR)));
    EXPECT_FALSE(mvx::MakeFolder(root + wxT("/file/sub"), &reason));
    EXPECT_FALSE(mvx::MakeFolder(wxEmptyString, &reason));

    EXPECT_EQ(mvx::NearestExistingFolder(root + wxT("/a/b/x/y")), root + wxT("/a/b"));
    EXPECT_EQ(mvx::NearestExistingFolder(root + wxT("/a")), root + wxT("/a"));
    EXPECT_EQ(mvx::NearestExistingFolder(root + wxT("/file/x")), root);
    EXPECT_EQ(mvx::NearestExistingFolder(wxT("/no/such/place")), wxT("/"));
}

// Until a folder is remembered, the add dialog opens in the videos folder the
// desktop names, else in the home folder; never where the process started.
TEST_F(OutputFolderTest, AddDialogOpensInVideosOrHomeUntilAFolderIsRemembered)
{
    mvx::test::TempDir dir;
    const wxString home = wxString::FromUTF8(dir.Path());
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
    for (const wxChar* sub : {wxT("/.config"), wxT("/Clips"), wxT("/last")})
        wxFileName::Mkdir(home + sub);
    Open();
    wxString startedAt;
    mvx::SetOpenFilesChooser([&](wxWindow*, const wxString&, const wxString& start, const wxString&, wxArrayString&) {
        startedAt = start;
        return false;
    });

    const struct {
        const char* videos;      // XDG_VIDEOS_DIR; null: no user-dirs file
        const char* remembered;  // last_openpath; null: the folder "last"
        wxString opens;
    } cases[] = {
        {nullptr, "", home},
        {"$HOME/Clips", "", home + wxT("/Clips")},
        {"$HOME/Unmounted", "", home},
        {"$HOME/Clips", "/no/such/folder", home + wxT("/Clips")},
        {"$HOME/Clips", nullptr, home + wxT("/last")},
    };
    for (const auto& c : cases) {
        const std::string dirs = dir / ".config/user-dirs.dirs";
        if (c.videos)
            mvx::test::WriteFile(dirs, std::string("XDG_VIDEOS_DIR=\"") + c.videos + "\"\n");
        else
            wxRemoveFile(wxString::FromUTF8(dirs));
        const wxString remembered = c.remembered ? wxString::FromUTF8(c.remembered) : home + wxT("/last");
        g_pref.PutString(wxT("last_openpath"), remembered, wxT("Preferences"));
        wxCommandEvent add(wxEVT_BUTTON, ID_BTN_ADD);
        frame->GetQueuePanel()->GetEventHandler()->ProcessEvent(add);
        EXPECT_EQ(startedAt, c.opens) << (c.videos ? c.videos : "no user-dirs") << ", " << remembered;
    }
    mvx::SetOpenFilesChooser({});
    setenv("HOME", oldHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
}
