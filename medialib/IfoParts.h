// Finding the VOB parts of a DVD title set from the name of its IFO file.
#pragma once

#include <string>
#include <vector>

namespace mvx {

constexpr int kMaxIfoParts = 255;

// The name with its last '.', everything behind it and the one character
// before it removed: ".../VTS_01_0.IFO" gives ".../VTS_01_". A name whose
// last '.' has nothing before it, or that has no '.', gives "".
std::string IfoBaseName(const std::string& ifoPath);

// The parts base + "1.vob", base + "2.vob", …, in order, up to the first
// number that has no file; at most kMaxIfoParts. The file name is matched
// whatever its case (discs and authoring tools write VTS_01_1.VOB); the
// folder is taken as given, the working folder when the base has none.
std::vector<std::string> FindIfoParts(const std::string& base);

} // namespace mvx
