// The add dialog's file types take a file whatever the case of its
// extension: asked of the real file chooser the dialog builds.
#include "frame/Choosers.h"
#include "frame/FileTypeFilter.h"
#include "frame/tests/DialogAnswers.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The few calls of the toolkit's file chooser the test needs, found in the
// toolkit the GUI library has loaded already.
struct ChooserCalls {
    struct FilterInfo {
        int contains;
        const char* filename;
        const char* uri;
        const char* displayName;
        const char* mimeType;
    };
    static constexpr int kDisplayName = 1 << 2;
    struct List {
        void* data;
        List* next;
    };

    ChooserCalls()
    {
        listFilters = reinterpret_cast<List* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_list_filters"));
        filterName = reinterpret_cast<const char* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_file_filter_get_name"));
        filter = reinterpret_cast<int (*)(void*, const FilterInfo*)>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
        freeList = reinterpret_cast<void (*)(List*)>(dlsym(RTLD_DEFAULT, "g_slist_free"));
    }
    bool Found() const { return listFilters && filterName && filter && freeList; }

    // For each filter of the chooser (by name), the names it takes out of `names`.
    std::map<std::string, std::vector<std::string>> Taken(void* chooser, const std::vector<std::string>& names) const
    {
        std::map<std::string, std::vector<std::string>> out;
        List* filters = listFilters(chooser);
        for (List* f = filters; f; f = f->next) {
            std::vector<std::string>& taken = out[filterName(f->data)];
            for (const std::string& name : names) {
                FilterInfo info{kDisplayName, nullptr, nullptr, name.c_str(), nullptr};
                if (filter(f->data, &info))
                    taken.push_back(name);
            }
        }
        freeList(filters);
        return out;
    }

    List* (*listFilters)(void*) = nullptr;
    const char* (*filterName)(void*) = nullptr;
    int (*filter)(void*, const FilterInfo*) = nullptr;
    void (*freeList)(List*) = nullptr;
};

} // namespace

TEST(AddDialogFilter, PatternsMatchEitherCaseDescriptionsStay)
{
    const struct {
        const char* wildcard;
        const char* given;
    } cases[] = {
        {"AVI Files(*.avi)|*.avi|All Files(*.*)|*.*", "AVI Files(*.avi)|*.[aA][vV][iI]|All Files(*.*)|*.*"},
        {"MPEG-4 Files(*.mp4)|*.mp4;*.3g2", "MPEG-4 Files(*.mp4)|*.[mM][pP]4;*.3[gG]2"},
        {"*.mov", "*.[mM][oO][vV]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mvx::CaseBlindWildcard(wxString::FromUTF8(c.wildcard)), wxString::FromUTF8(c.given)) << c.wildcard;
}

TEST(AddDialogFilter, TheRealChooserTakesCameraNames)
{
    const ChooserCalls calls;
    ASSERT_TRUE(calls.Found()) << "the file chooser's calls are not loaded";
    const std::vector<std::string> names = {"CLIP.MOV", "VIDEO.AVI",    "clip.mp4",     "Song.Mp3",
                                            "notes.txt", "NOTES.TXT", "VTS_01_0.IFO", "vts_02_0.ifo"};
    std::map<std::string, std::vector<std::string>> taken;
    wxArrayString paths;
    wxTEST_DIALOG(mvx::ChooseFilesToOpen(nullptr, wxT("Add"), wxEmptyString, mvx::GetFileFilter(), paths),
                  mvx::test::Answer<wxFileDialog>([&](wxFileDialog& dialog) {
                      taken = calls.Taken(dialog.GetHandle(), names);
                      return wxID_CANCEL;
                  }));
    // A DVD title set is added by its IFO file.
    EXPECT_EQ(taken["Supported Files"], (std::vector<std::string>{"CLIP.MOV", "VIDEO.AVI", "clip.mp4", "Song.Mp3",
                                                                  "VTS_01_0.IFO", "vts_02_0.ifo"}));
    EXPECT_EQ(taken["DVD Title Sets(*.ifo)"], (std::vector<std::string>{"VTS_01_0.IFO", "vts_02_0.ifo"}));
    EXPECT_EQ(taken["AVI Files(*.avi)"], (std::vector<std::string>{"VIDEO.AVI"}));
    EXPECT_EQ(taken["QuickTime Files(*.mov;*.qt)"], (std::vector<std::string>{"CLIP.MOV"}));
    EXPECT_EQ(taken["All Files(*.*)"].size(), names.size());
}

// Only existing files can be chosen: a name typed in the location bar that
// names nothing never comes back as a path to add.
TEST(AddDialogFilter, OnlyExistingFilesAreChosen)
{
    mvx::test::TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.Path());
    const wxString missing = folder + wxT("/huge");
    bool mustExist = false;
    wxArrayString paths;
    paths.Add(wxT("left from before"));
    wxTEST_DIALOG(mvx::ChooseFilesToOpen(nullptr, wxT("Add"), folder, mvx::GetFileFilter(), paths),
                  mvx::test::Answer<wxFileDialog>([&](wxFileDialog& dialog) {
                      mustExist = dialog.HasFlag(wxFD_FILE_MUST_EXIST);
                      dialog.SetPath(missing);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(mustExist) << "the dialog itself refuses a name that names nothing";
    EXPECT_TRUE(paths.empty()) << paths[0];
}
