/*
 * Moves the process's working directory to the folder that holds its .app bundle, since every
 * other folder is derived from the working directory. EnterBundleParent finds the executable
 * through /proc/self/exe, checks the bundle layout with BundleOfExecutable and asks
 * NeedsBundleParent whether a move is needed.
 */
#include "app/BundleLocation.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace mvx {

std::string BundleOfExecutable(const std::string& exePath)
{
    const fs::path exe(exePath);
    const std::string name = exe.filename().string();
    const fs::path macos = exe.parent_path();
    const fs::path contents = macos.parent_path();
    const fs::path bundle = contents.parent_path();
    // Example: /opt/x/Foo.app/Contents/MacOS/Foo gives /opt/x/Foo.app, while a bundle renamed
    // Bar.app that holds Foo gives "".
    if (name.empty() || macos.filename() != "MacOS" || contents.filename() != "Contents"
        || bundle.filename() != name + ".app")
        return {};
    return bundle.string();
}

bool NeedsBundleParent(const std::string& cwd, const std::string& appName)
{
    if (cwd == "/")
        return true;
    const std::string tail = "/Contents/MacOS";
    if (cwd.size() >= tail.size() && cwd.compare(cwd.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    std::error_code ec;
    return !fs::is_directory(fs::path(cwd) / (appName + ".app"), ec);
}

std::string EnterBundleParent()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path cwd = fs::current_path(ec);
    if (!exe.empty()) {
        const std::string bundle = BundleOfExecutable(exe.string());
        if (!bundle.empty() && NeedsBundleParent(cwd.string(), exe.filename().string())) {
            const fs::path parent = fs::path(bundle).parent_path();
            if (chdir(parent.c_str()) == 0)
                return parent.string();
        }
    }
    // When there is no bundle, no move is needed, or chdir fails, the directory is unchanged and
    // returned as it stands.
    return cwd.string();
}

} // namespace mvx
