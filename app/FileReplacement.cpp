#include "app/FileReplacement.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx {

namespace {

// The umask without changing it: umask() itself would set it for every
// thread for a moment.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

} // namespace

FileReplacement::FileReplacement(const wxString& path, std::optional<mode_t> newFileMode)
    : m_target(path.fn_str())
{
    const size_t slash = m_target.rfind('/');
    m_folder = slash == std::string::npos ? "." : m_target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);

    struct stat old {};
    m_mode = ::stat(m_target.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                 : newFileMode.value_or(0666 & ~CurrentUmask());

    // A hidden name: no reader of the folder takes it for the file itself.
    const std::string pattern = m_folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    m_temp = buffer.data();
    if (::fchmod(m_fd, m_mode) != 0)
        Fail();
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.empty() && !m_committed)
        ::unlink(m_temp.c_str());
}

bool FileReplacement::Fail()
{
    m_error = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
    return false;
}

bool FileReplacement::Write(const std::string& bytes)
{
    if (m_fd < 0) {
        m_error = m_error ? m_error : EBADF;
        return false;
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return Fail();
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (m_temp.empty()) {
        m_error = m_error ? m_error : EBADF;
        return false;
    }
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        m_fd = -1;
        return Fail();
    }
    // Opened again by name: a library that wrote the new version may have
    // put a file of its own under that name.
    m_fd = -1;
    const int fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fchmod(fd, m_mode) == 0 && ::fsync(fd) == 0;
    int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        return Fail();
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return Fail();
    m_committed = true;
    // The rename is on the disk once the folder is; failing that loses
    // nothing, the new name is in place already.
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace mvx
