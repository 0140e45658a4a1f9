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

// Whether the file is a disc's menu file, "VIDEO_TS.IFO" in any case: the
// first file a disc's folder shows, though it holds none of the titles.
bool IsDiscMenuFile(const std::string& path);

// The names of the title sets' IFO files ("VTS_nn_0.IFO" in any case) in
// the folder of `path` that have VOB files, in title-set order.
std::vector<std::string> TitleSetsBeside(const std::string& path);

// Why a disc's menu file is not converted, naming the files that hold the
// disc's titles.
std::string DiscMenuReason(const std::string& path);

} // namespace mvx
