/*
 * Puts checked IFO bytes into a new folder under TMPDIR (else /tmp) and removes both when the
 * object is destroyed. Make creates the folder, then the file with exclusive create and owner-only
 * access. Any failure after the folder exists returns null, so the destructor of the partly built
 * object cleans up.
 */
#include "medialib/DiscAccessHelper/PrivateIfoFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mvx::dah {

namespace {

bool WriteWhole(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::unique_ptr<PrivateIfoFolder> PrivateIfoFolder::Make(const std::vector<uint8_t>& ifo, int titleSet,
                                                         std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mvx-ifo-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the new folder's name.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder for the title set's IFO file in " + pattern.substr(0, pattern.rfind('/')) +
                ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<PrivateIfoFolder> folder(new PrivateIfoFolder);
    folder->m_folder = pattern;
    char name[24];
    std::snprintf(name, sizeof name, "/VTS_%02d_0.IFO", titleSet);
    const std::string file = pattern + name;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write the title set's IFO file to " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    // Recorded before writing, so the destructor still unlinks the file if the write fails.
    folder->m_file = file;
    const bool written = WriteWhole(fd, ifo);
    // Saved because close may change errno.
    const int savedErrno = errno;
    if (close(fd) != 0 || !written) {
        error = "cannot write the title set's IFO file to " + file + ": " + std::strerror(written ? errno : savedErrno);
        return nullptr;
    }
    return folder;
}

PrivateIfoFolder::~PrivateIfoFolder()
{
    if (!m_file.empty())
        unlink(m_file.c_str());
    rmdir(m_folder.c_str());
}

} // namespace mvx::dah
