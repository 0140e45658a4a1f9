// Sources whose reading stalls, for tests of what the queue does meanwhile.
#pragma once

#include "frame/ChildProbe.h"
#include "medialib/DiscAccessLibrary.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx::test {

// A named pipe whose writer stays open and sends nothing but `bytes`, as a
// stalled share would: a reader waits on it for ever.
class StalledPipe {
public:
    StalledPipe(const std::string& path, const std::string& bytes)
    {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Reading and writing: the open does not wait for a reader.
        m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    ~StalledPipe()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Sends a pipe's worth of bytes that are no media: a reader waiting on
    // the pipe goes on (and still finds a writer, should it open the pipe
    // again).
    void Unstick()
    {
        const std::string junk(65536, 'x');
        EXPECT_GT(::write(m_fd, junk.data(), junk.size()), 0);
    }
    // What no reader took.
    std::string Unread()
    {
        char buf[256];
        const ssize_t n = m_fd >= 0 ? ::read(m_fd, buf, sizeof buf) : -1;
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }

private:
    int m_fd = -1;
};

// Title sets are read, for as long as it lives, by a probe program in
// `dir` that hangs (its process keeps the program's path, so it can be
// counted).
class HangingProbeProgram {
public:
    explicit HangingProbeProgram(const TempDir& dir) : m_path(dir / kProbeProgramName)
    {
        WriteFile(m_path, "#!/bin/bash\nexec -a \"$0\" sleep 600\n");
        ::chmod(m_path.c_str(), 0755);
        DiscAccessLibrary::SetFolder(dir.Path());
    }
    ~HangingProbeProgram() { DiscAccessLibrary::SetFolder(BundleExecutableDir()); }
    int Running() const { return CountProcesses(m_path); }

private:
    std::string m_path;
};

} // namespace mvx::test
