// The skin gallery is the check that each shipped skin paints: it must fail,
// and write no picture, when the skin it is asked for cannot be shown.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// When the process cannot start or does not end, ended stays false and exitCode stays -1.
struct GalleryRun {
    bool ended = false;
    int exitCode = -1;
    std::string output;  // standard output and error
};

GalleryRun RunGallery(const std::string& resources, const std::string& skin, const std::string& png)
{
    mvx::test::TempDir logs;
    mvx::test::ChildProcess gallery;
    GalleryRun run;
    // Passes the gallery program the Resources folder, the skin name and the PNG path. Both output
    // streams go to out.txt in a temporary folder that is removed afterwards.
    if (!gallery.Start({MVX_SKIN_GALLERY, resources, skin, png}, {}, logs / "out.txt"))
        return run;
    int status = 0;
    run.ended = gallery.Wait(60000, status);
    // Only a normal exit gives a code. A run ended by a signal keeps -1, which the cases below
    // treat as a failure.
    run.exitCode = run.ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = mvx::test::ReadFile(logs / "out.txt");
    return run;
}

} // namespace

TEST(SkinGallery, RefusesAnUnknownSkinOrAMissingPicture)
{
    mvx::test::TempDir dir;
    const std::string resources = dir / "Resources";
    fs::create_directories(resources + "/skin");
    // Copies the bundle's lang and profile folders next to skin, building the Resources tree the
    // gallery is given.
    for (const char* folder : {"lang", "profile"})
        fs::copy(mvx::test::BundleDir() + "/Contents/Resources/" + folder, resources + "/" + folder,
                 fs::copy_options::recursive);
    fs::copy(mvx::test::BundleDir() + "/Contents/Resources/skin/default", resources + "/skin/whole",
             fs::copy_options::recursive);
    // The holed skin is the whole one with a single hover picture removed.
    fs::copy(resources + "/skin/whole", resources + "/skin/holed", fs::copy_options::recursive);
    fs::remove(resources + "/skin/holed/encode_hover.bmp");

    struct {
        const char* skin;
        int exitCode;       // 0, or any failure (-1 stands for "not 0")
        const char* names;  // in the output when not null
    } cases[] = {
        {"whole", 0, nullptr},
        {"no-such-skin", -1, "no-such-skin"},
        {"holed", -1, "encode_hover.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        // Each case writes its own PNG path, so one case's picture cannot satisfy another's check.
        const std::string png = dir / (std::string(c.skin) + ".png");
        const GalleryRun run = RunGallery(resources, c.skin, png);
        ASSERT_TRUE(run.ended) << run.output;
        if (c.exitCode == 0) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(fs::exists(png));
        } else {
            EXPECT_NE(run.exitCode, 0) << run.output;
            // A failing run must leave no picture behind.
            EXPECT_FALSE(fs::exists(png));
        }
        if (c.names) {
            // The output must name the unknown skin or the missing file.
            EXPECT_NE(run.output.find(c.names), std::string::npos) << run.output;
        }
    }
}
