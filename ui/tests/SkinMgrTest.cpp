/*
 * Tests the global g_skinMgr. It lists a skin library's entries as full paths, keeps a registry of
 * skin items in order without duplicates and loads a skin through each item. Loading stops at the
 * first failure and records the current skin folder. Destroyed items drop out of the registry, and
 * setting a library path empties it. The fixture points the library at a fresh temporary folder
 * and resets the manager after each test, because its state outlives each test. The last test
 * checks that a CSkinItem falls back to a 100 by 100 placeholder when its picture is missing or
 * unreadable.
 */
#include "ui/CSkinItem.h"
#include "ui/CSkinMgr.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <vector>

using namespace mvx::test;

namespace {

// Records every load it is asked for, and answers with `result`.
class RecordingItem : public CSkinItem {
public:
    // All items share one log, so it records the order of calls across them.
    RecordingItem(std::vector<RecordingItem*>* log, bool result) : m_log(log), m_result(result) {}
    bool LoadSkin(const wxString& folder) override
    {
        m_log->push_back(this);
        m_folder = folder;
        return m_result;
    }
    wxString m_folder;

private:
    std::vector<RecordingItem*>* m_log;
    bool m_result;
};

class SkinMgrTest : public ::testing::Test {
protected:
    void SetUp() override { g_skinMgr.SetSkinLibPath(wxString::FromUTF8(m_lib.Path())); }
    void TearDown() override
    {
        g_skinMgr.Clear();
        g_skinMgr.SetSkinLibPath(wxString());
    }
    TempDir m_lib;
};

// Keeps only the last path component and sorts the names, because listing order is not checked.
std::vector<std::string> ListedNames(unsigned count)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i)
        names.push_back(wxFileName(g_skinMgr.GetSkinPath(static_cast<int>(i))).GetFullName().ToStdString());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(SkinMgrTest, ListsFoldersAndFilesWithOrWithoutDotsButNotHiddenOnes)
{
    wxFileName::Mkdir(m_lib / "default");
    wxFileName::Mkdir(m_lib / "dark.v2");
    wxFileName::Mkdir(m_lib / ".cache");
    WriteFile(m_lib / "notes.txt", "x");
    WriteFile(m_lib / ".hidden", "x");

    const unsigned count = g_skinMgr.LoadSkinList();
    // The three entries are default, dark.v2 and notes.txt. The entries starting with a dot are
    // skipped.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ListedNames(count), (std::vector<std::string>{"dark.v2", "default", "notes.txt"}));
    EXPECT_EQ(g_skinMgr.GetSkinPath(0).ToStdString().rfind(m_lib.Path() + "/", 0), 0u)
        << "entries are full paths";
    // An index equal to the count, or a negative one, gives an empty path.
    EXPECT_EQ(g_skinMgr.GetSkinPath(3), wxString());
    EXPECT_EQ(g_skinMgr.GetSkinPath(-1), wxString());

    // Listing again without Clear lists every entry twice; Clear empties it.
    EXPECT_EQ(g_skinMgr.LoadSkinList(), 6u);
    g_skinMgr.Clear();
    EXPECT_EQ(g_skinMgr.GetSkinPath(0), wxString());
}

TEST_F(SkinMgrTest, MissingOrEmptyLibraryListsNothing)
{
    EXPECT_EQ(g_skinMgr.LoadSkinList(), 0u);
    g_skinMgr.SetSkinLibPath(wxString::FromUTF8(m_lib / "absent"));
    EXPECT_EQ(g_skinMgr.LoadSkinList(), 0u);
}

TEST_F(SkinMgrTest, RegistryKeepsEachItemOnceInOrder)
{
    std::vector<RecordingItem*> log;
    RecordingItem a(&log, true), b(&log, true);
    EXPECT_TRUE(g_skinMgr.AddItem(&a));
    // Adding the same pointer again is refused.
    EXPECT_FALSE(g_skinMgr.AddItem(&a));
    EXPECT_TRUE(g_skinMgr.AddItem(&b));
    EXPECT_EQ(g_skinMgr.FindItem(&a), 0);
    EXPECT_EQ(g_skinMgr.FindItem(&b), 1);

    EXPECT_TRUE(g_skinMgr.LoadSkin(wxT("/skins/one")));
    // Items are loaded in the order they were added.
    EXPECT_EQ(log, (std::vector<RecordingItem*>{&a, &b}));
    EXPECT_EQ(a.m_folder, wxT("/skins/one"));
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), wxT("/skins/one"));

    EXPECT_TRUE(g_skinMgr.RemoveItem(&a));
    EXPECT_FALSE(g_skinMgr.RemoveItem(&a));
    EXPECT_EQ(g_skinMgr.FindItem(&a), -1);
    // Removing a shifts b down to index 0.
    EXPECT_EQ(g_skinMgr.FindItem(&b), 0);
}

TEST_F(SkinMgrTest, LoadStopsAfterTheFirstItemThatFails)
{
    std::vector<RecordingItem*> log;
    RecordingItem a(&log, false), b(&log, true);
    g_skinMgr.AddItem(&a);
    g_skinMgr.AddItem(&b);
    EXPECT_FALSE(g_skinMgr.LoadSkin(wxT("/x")));
    // b is never asked to load once a has failed.
    EXPECT_EQ(log, std::vector<RecordingItem*>{&a});
}

TEST_F(SkinMgrTest, EmptyRegistryStillSetsTheFolder)
{
    // With no items, LoadSkin still succeeds and records the folder.
    EXPECT_TRUE(g_skinMgr.LoadSkin(wxT("/skins/two")));
    EXPECT_EQ(g_skinMgr.GetCurrentSkinPath(), wxT("/skins/two"));
}

TEST_F(SkinMgrTest, DestroyedItemLeavesTheRegistryAndLibraryPathEmptiesIt)
{
    std::vector<RecordingItem*> log;
    RecordingItem kept(&log, true);
    g_skinMgr.AddItem(&kept);
    {
        RecordingItem gone(&log, true);
        g_skinMgr.AddItem(&gone);
    }
    // Only kept is asked to load, so gone left the registry when it was destroyed.
    g_skinMgr.LoadSkin(wxT("/x"));
    EXPECT_EQ(log, std::vector<RecordingItem*>{&kept});

    g_skinMgr.SetSkinLibPath(wxT("/elsewhere"));
    // Setting a new library path empties the registry.
    EXPECT_EQ(g_skinMgr.FindItem(&kept), -1);
}

TEST_F(SkinMgrTest, ItemLoadsItsBmpOrAPlainPlaceholder)
{
    class Item : public CSkinItem {
    public:
        // The picture name is a file name that is joined to the folder given to LoadSkin.
        explicit Item(const wxString& name) { m_strPicName = name; }
    };
    SavePicture(CoordinatePicture(20, 10), m_lib / "bg.bmp");
    WriteFile(m_lib / "broken.bmp", "not a picture");

    Item good(wxT("bg.bmp")), missing(wxT("absent.bmp")), broken(wxT("broken.bmp"));
    // No bitmap exists before LoadSkin.
    EXPECT_EQ(good.GetSkinBitmap(), nullptr);
    for (Item* item : {&good, &missing, &broken})
        EXPECT_TRUE(item->LoadSkin(wxString::FromUTF8(m_lib.Path())));
    EXPECT_EQ(good.GetSkinBitmap()->GetSize(), wxSize(20, 10));
    // Missing and unreadable pictures both give a 100 by 100 placeholder.
    EXPECT_EQ(missing.GetSkinBitmap()->GetSize(), wxSize(100, 100));
    EXPECT_EQ(broken.GetSkinBitmap()->GetSize(), wxSize(100, 100));
}
