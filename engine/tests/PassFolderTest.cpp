// A two-pass run keeps its statistics in a folder of its own in the
// temporary folder: gone when the run is stopped (a finished run is checked
// with the conversions), and, when the engine is killed, gone at the next
// engine's start, while folders of living engines and anything not named
// exactly like such a folder stay. A living engine is told by the lock it
// holds on its folder, not by the process id in the name, which another
// process-id namespace (a container sharing the temporary folder) reads as
// another process or none.
#include "engine/OwnedTempFolder.h"
#include "engine/tests/EngineFixtures.h"
#include "engine/tests/KovexProcess.h"
#include "tests/fixtures/FixtureGen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mvx::test;
namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 40;

std::string LongInput()
{
    static const std::string path = [] {
        const std::string p = ScratchDir() + "/passfolder.mp4";
        return MakeFixture("mp4", p, {"-t", std::to_string(kSeconds), "-s", "640x360"}) ? p : std::string();
    }();
    return path;
}

std::vector<std::string> TwoPassArgs(const std::string& target)
{
    return {"-@", "-y", "-threads", "1", "-vcodec", "h264", "-b", "400", "-pass", "2", "-passlogfile",
            "/elsewhere/movie", "-t", "0.00", "-i", LongInput(), target};
}

std::set<std::string> Entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The engine's pass folder in `tmp`, once it holds a file; reads the
// engine's output meanwhile. Empty when none came before the engine ended.
std::string WaitForPassFolder(KovexProcess& p, const std::string& tmp)
{
    const std::string head = "kovex-pass-" + std::to_string(p.Pid()) + "-";
    for (int round = 0; round < 1200; ++round) {  // a minute at most
        for (const auto& name : Entries(tmp))
            if (name.rfind(head, 0) == 0 && fs::is_directory(tmp + "/" + name) && !fs::is_empty(tmp + "/" + name))
                return name;
        if (p.WaitForEnd(50))
            break;
    }
    return {};
}

// A process that holds the lock on a folder until it is destroyed, as an
// engine in another process-id namespace holds its own: its id is none of
// the folder's name.
class LockHolder {
public:
    explicit LockHolder(const std::string& folder)
    {
        int ready[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (pipe2(release, O_CLOEXEC) != 0) {
            close(ready[0]), close(ready[1]);
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // Only calls that are safe after a fork of a threaded process.
            close(ready[0]);
            close(release[1]);
            const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1)
                _exit(1);
            char c;
            while (read(release[0], &c, 1) > 0) {}  // until the test lets go
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char held = 'n';
        m_held = m_pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~LockHolder()
    {
        if (m_release >= 0)
            close(m_release);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

// The id of a process that has ended.
pid_t EndedPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(PassFolder, ARunningEngineHoldsItsFolderLocked)
{
    ASSERT_FALSE(LongInput().empty());
    TempDir tmp;
    KovexProcess p;
    ASSERT_TRUE(p.Start(TwoPassArgs(ScratchDir() + "/locked.mp4"), {"TMPDIR=" + tmp.Path()}));
    const std::string folder = WaitForPassFolder(p, tmp.Path());
    ASSERT_NE(folder, "") << "no pass folder appeared";
    const int fd = open((tmp / folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int why = errno;
    close(fd);
    p.Signal(SIGTERM);
    p.Wait();
    EXPECT_FALSE(taken) << "the running engine's folder could be locked by another";
    EXPECT_TRUE(taken || why == EWOULDBLOCK) << std::strerror(why);
}

TEST(PassFolder, AFolderGoesOnlyWhenItsOwnersLockIsFree)
{
    // Named after a process that has ended here: in another namespace its
    // owner may still run, and then it holds the lock.
    const pid_t ended = EndedPid();
    const struct Case {
        const char* name;
        bool locked;
        bool stays;
    } cases[] = {
        {"Held01", true, true},
        {"Free01", false, false},
    };
    TempDir tmp;
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (const Case& c : cases) {
        const std::string folder = tmp / ("kovex-pass-" + std::to_string(ended) + "-12345-" + c.name);
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_TRUE(WriteFile(folder + "/movie-0.log", "stats"));
        if (c.locked) {
            holders.push_back(std::make_unique<LockHolder>(folder));
            ASSERT_TRUE(holders.back()->Held()) << c.name;
        }
    }
    const KovexResult r =
        RunKovex({"-y", "-t", "0.00", "-i", EngineInput("wav"), ScratchDir() + "/sweep.mp3"}, {"TMPDIR=" + tmp.Path()});
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();
    for (const Case& c : cases) {
        const std::string folder = tmp / ("kovex-pass-" + std::to_string(ended) + "-12345-" + c.name);
        EXPECT_EQ(fs::exists(folder + "/movie-0.log"), c.stays) << c.name;
        EXPECT_EQ(fs::exists(folder), c.stays) << c.name;
    }
}

TEST(PassFolder, AKilledRunsFolderGoesAtTheNextStartAndOthersStay)
{
    ASSERT_FALSE(LongInput().empty());
    TempDir tmp;
    const std::vector<std::string> env = {"TMPDIR=" + tmp.Path()};

    KovexProcess killed;
    ASSERT_TRUE(killed.Start(TwoPassArgs(ScratchDir() + "/killed.mp4"), env));
    const std::string folder = WaitForPassFolder(killed, tmp.Path());
    ASSERT_NE(folder, "") << "no pass folder appeared";
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait().signal, SIGKILL);
    // The profile's prefix names the files, without its folders.
    bool named = false;
    for (const auto& name : Entries(tmp / folder))
        named = named || name.rfind("movie-0.log", 0) == 0;
    EXPECT_TRUE(named);

    // Folders and files the next start must leave alone, and one it must
    // remove beside the killed engine's.
    const pid_t self = getpid();
    unsigned long long selfStart = 0;
    ASSERT_TRUE(mvx::engine::OwnedTempFolder::StartTime(self, selfStart));
    const std::string gone = std::to_string(killed.Pid()) + "-1";
    const std::string alive = "kovex-pass-" + std::to_string(self) + "-" + std::to_string(selfStart) + "-Alive1";
    const std::string reused = "kovex-pass-" + std::to_string(self) + "-" + std::to_string(selfStart + 1) + "-Reuse1";
    std::vector<std::string> keptFolders = {
        alive,
        "kovex-pass-" + gone + "-short",
        "kovex-pass-" + gone + "-abcdef.old",
        "kovex-pass-" + gone + "-abc-ef",
        "xkovex-pass-" + gone + "-abcdef",
        "kovex-pass-0" + gone + "-abcdef",
        "kovex-pass--" + gone + "-abcdef",
        "movie-pass-" + gone + "-abcdef",
    };
    for (const auto& name : keptFolders) {
        ASSERT_TRUE(fs::create_directory(tmp / name));
        ASSERT_TRUE(WriteFile(tmp / name + "/movie-0.log", "stats"));
    }
    ASSERT_TRUE(fs::create_directory(tmp / reused));
    ASSERT_TRUE(WriteFile(tmp / reused + "/movie-0.log", "stats"));
    // Named like a gone engine's folder, but a file, and a link to a folder.
    const std::string plainFile = "kovex-pass-" + gone + "-File01";
    ASSERT_TRUE(WriteFile(tmp / plainFile, "mine"));
    const std::string link = "kovex-pass-" + gone + "-Link01";
    ASSERT_TRUE(fs::create_directory(tmp / "linked"));
    ASSERT_TRUE(WriteFile(tmp / "linked/movie-0.log", "mine"));
    fs::create_directory_symlink(tmp / "linked", tmp / link);
    // Named like a gone engine's folder, but another user's (only root can
    // make one).
    if (geteuid() == 0) {
        const std::string others = "kovex-pass-" + gone + "-Other1";
        ASSERT_TRUE(fs::create_directory(tmp / others));
        ASSERT_TRUE(WriteFile(tmp / others + "/movie-0.log", "theirs"));
        ASSERT_EQ(chown((tmp / others).c_str(), 65534, 65534), 0);
        keptFolders.push_back(others);
    }

    const std::string next = ScratchDir() + "/next.mp3";
    const KovexResult r = RunKovex({"-y", "-t", "0.00", "-i", EngineInput("wav"), next}, env);
    ASSERT_EQ(r.exitCode, 0) << r.ErrText();

    std::set<std::string> expected(keptFolders.begin(), keptFolders.end());
    expected.insert({plainFile, link, "linked"});
    EXPECT_EQ(Entries(tmp.Path()), expected);
    for (const auto& name : keptFolders)
        EXPECT_TRUE(fs::exists(tmp / name + "/movie-0.log")) << name;
    EXPECT_TRUE(fs::is_symlink(tmp / link));
    EXPECT_EQ(ReadFile(tmp / "linked/movie-0.log"), "mine");
}

TEST(PassFolder, AStoppedRunLeavesNothing)
{
    ASSERT_FALSE(LongInput().empty());
    struct {
        const char* name;
        double stopAt;  // seconds of the reported time (each pass reports over half)
    } cases[] = {
        {"stopped in the first pass", 0},
        {"stopped in the second pass", kSeconds * 0.5 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        KovexProcess p;
        const std::string target = ScratchDir() + "/stopped.mp4";
        ASSERT_TRUE(p.Start(TwoPassArgs(target), {"TMPDIR=" + tmp.Path()}));
        ASSERT_NE(WaitForPassFolder(p, tmp.Path()), "");
        ASSERT_TRUE(p.WaitForTime(c.stopAt, 120000));
        p.Signal(SIGTERM);
        const KovexResult r = p.Wait();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(Entries(tmp.Path()), std::set<std::string>{});
    }
}

} // namespace
