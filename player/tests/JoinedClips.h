// Test helper: recordings joined end to end as `cat` puts them together,
// each part's clock starting again, and which picture of such a recording
// the player shows. The parts are 2 s, 3 s and 4 s long, so a picture's
// place in its part (read from the generator's pattern) tells the part too
// where the time lies past the end of the shorter parts.
#pragma once

#include <string>

namespace mvx::player::test {

// The parts' lengths, seconds, and where each begins on the joined timeline.
constexpr double kJoinedParts[] = {2.0, 3.0, 4.0};
constexpr double kJoinedSeconds = 9.0;
// The pictures' size and rate: the pattern's square moves far enough
// across a picture this wide not to wrap within a part.
constexpr int kJoinedWidth = 720;
constexpr int kJoinedHeight = 576;
constexpr int kJoinedRate = 25;

// The joined recording of the generator's `kind` ("ts" or "mpg"), made once
// per test program; empty (with the test failed) when it cannot be made.
const std::string& JoinedClip(const std::string& kind);

// The part's picture number shown at `seconds` of the joined timeline.
int JoinedPictureAt(double seconds);

// The number of the pattern's picture the player showed last (the one a
// snapshot takes); -1 when there is none or no square is seen.
int ShownPictureIndex();

} // namespace mvx::player::test
