/*
 * Builds each kind of joined recording once, maps a time on the joined timeline to a picture
 * number within its part, and reads which pattern picture the player last kept.
 */
#include "player/tests/JoinedClips.h"

#include "player/KeptPicture.h"

#include "tests/fixtures/FixtureGen.h"
#include "tests/support/PatternIndex.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace mvx::player::test {

const std::string& JoinedClip(const std::string& kind)
{
    // These are static, so the directory and its files last for the whole test program.
    static std::unique_ptr<mvx::test::TempDir> dir;
    static std::map<std::string, std::string> made;
    if (!dir)
        dir = std::make_unique<mvx::test::TempDir>();
    auto it = made.find(kind);
    if (it != made.end())
        return it->second;
    std::string path = *dir / ("joined." + kind);
    std::vector<std::string> seconds;
    for (double s : kJoinedParts)
        seconds.push_back(std::to_string(s));
    const std::string size = std::to_string(kJoinedWidth) + "x" + std::to_string(kJoinedHeight);
    if (!mvx::test::MakeJoinedFixture(kind, path, seconds, {"-s", size, "-r", std::to_string(kJoinedRate)})) {
        ADD_FAILURE() << "the joined " << kind << " recording could not be made";
        // A failed kind is still cached, empty, so later calls return at once without trying to
        // make it again.
        path.clear();
    }
    return made.emplace(kind, path).first->second;
}

int JoinedPictureAt(double seconds)
{
    for (double part : kJoinedParts) {
        if (seconds < part)
            return static_cast<int>(std::lround(seconds * kJoinedRate));
        seconds -= part;
    }
    // Reached at 9 s and beyond, past the joined end.
    return -1;
}

int ShownPictureIndex()
{
    // The picture kept for snapshots is the last one shown, in the
    // decoder's own planes.
    const KeptPicture::Taken kept = KeptPicture::Process().Take();
    const AVFrame* f = kept.picture.get();
    if (!f || !f->data[0])
        return -1;
    return mvx::test::PatternPictureIndex(f->data[0], f->width, f->height, f->linesize[0], kJoinedWidth,
                                          kJoinedHeight);
}

} // namespace mvx::player::test
