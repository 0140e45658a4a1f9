// A folder of its own, in the temporary folder, that holds one title set's
// IFO file (bytes already checked) and nothing else, for libdvdread to read
// the title set's information from where it can find no backup copy.
//
// Threads: any thread; each object is used by the thread that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvx::dah {

class PrivateIfoFolder {
public:
    // The folder, holding `ifo` as "VTS_nn_0.IFO" of title set `titleSet`;
    // null with `error` set when it cannot be made.
    static std::unique_ptr<PrivateIfoFolder> Make(const std::vector<uint8_t>& ifo, int titleSet, std::string& error);
    // Removes the file and the folder.
    ~PrivateIfoFolder();
    PrivateIfoFolder(const PrivateIfoFolder&) = delete;
    PrivateIfoFolder& operator=(const PrivateIfoFolder&) = delete;

    const std::string& Path() const { return m_folder; }

private:
    PrivateIfoFolder() = default;

    std::string m_folder;
    std::string m_file;  // empty until it is written
};

} // namespace mvx::dah
