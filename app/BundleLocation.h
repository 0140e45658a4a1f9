// Every folder of the application is derived from the working directory,
// which must be the folder holding the bundle <name>.app.
#pragma once

#include <string>

namespace mvx {

// The bundle folder (".../<name>.app") that holds `exePath` as
// <name>.app/Contents/MacOS/<name>, or "" when the executable is not inside
// such a bundle.
std::string BundleOfExecutable(const std::string& exePath);

// True when the working directory `cwd` must move to the bundle's parent:
// it is "/", ends in "/Contents/MacOS", or holds no "<name>.app" folder.
bool NeedsBundleParent(const std::string& cwd, const std::string& appName);

// Applies the rule to this process, with the executable found from
// /proc/self/exe. Returns the working directory afterwards.
std::string EnterBundleParent();

} // namespace mvx
