/*
 * Tests the four file name helpers against one table of paths, covering dots in folders, hidden
 * files, trailing dots, upper-case extensions and the empty path.
 */
#include "frame/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, Table)
{
    struct Case { const char* path; const char* noExt; const char* ext; const char* pathNoExt; const char* name; };
    // Only a dot in the last path part starts an extension. /my.dir/movie has none, clip. has an
    // empty one, a.b.avi splits at its last dot, and the case of MOV is kept.
    const Case cases[] = {
        {"/m/clip.mpeg", "clip", "mpeg", "/m/clip", "clip.mpeg"},
        {"/m/clip.backup1", "clip.backup1", "backup1", "/m/clip", "clip.backup1"},
        {"/m/movie", "movie", "", "/m/movie", "movie"},
        {"movie", "movie", "", "movie", "movie"},
        {"/m/Clip.MOV", "Clip", "MOV", "/m/Clip", "Clip.MOV"},
        {"/m/a.b.avi", "a.b", "avi", "/m/a.b", "a.b.avi"},
        {"/m/.hidden", ".hidden", "", "/m/", ".hidden"},
        {".hidden", ".hidden", "", "", ".hidden"},
        {"/m/.avi", "", "", "/m/", ".avi"},
        {"/my.dir/movie", "movie", "", "/my.dir/movie", "movie"},
        {"/m/clip.", "clip", "", "/m/clip", "clip."},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileNameNoExt(c.path), c.noExt);
        EXPECT_EQ(GetFileExt(c.path), c.ext);
        EXPECT_EQ(GetFilePathNoExt(c.path), c.pathNoExt);
        EXPECT_EQ(GetFileName(c.path), c.name);
    }
}

} // namespace
