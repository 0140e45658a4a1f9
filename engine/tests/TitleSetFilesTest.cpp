// A DVD title set whose files are not what their names say, or are held by
// another process while they are opened: the engine and the queue's probe
// program never wait on them past a stop, and leave nothing in the
// temporary folder however they end.
#include "engine/tests/KovexProcess.h"
#include "engine/tests/MediaProbe.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/DvdFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TitleSetEditor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mvx::test;

namespace {

namespace fs = std::filesystem;

// A guard against hangs only: the small title set converts in a second or
// two, a sanitizer build's in a few more.
constexpr int kGuardMs = 120000;
// What "promptly" means for a stop: far below the system's lease-break
// time (45 s), after which a held file opens anyway.
constexpr int kPromptMs = 10000;

std::string ProbeProgram() { return BundleDir() + "/Contents/MacOS/mediaprobe"; }

// Whether a process has the named pipe open for reading: then an open for
// writing that does not wait succeeds.
bool PipeHasReader(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Holds a write lease on a file: another process's open of it waits until
// the lease is given up (or the lease-break time runs out). The break is
// told by the lease's type (it is on its way down to a read lease for an
// open to read), so no signal needs catching.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        // The break's signal is one whose default is to be ignored.
        m_held = m_fd >= 0 && fcntl(m_fd, F_SETSIG, SIGURG) == 0 && fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~HeldFile() { Release(); }
    bool Held() const { return m_held; }
    // Waits until another process tries to open the file; true when one did.
    bool WaitForOpener(int timeoutMs) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (fcntl(m_fd, F_GETLEASE) != F_WRLCK)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_held = false;
};

class TitleSetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        ASSERT_TRUE(MakeSmallDvdTitleSet(s_dir->Path(), s_set));
    }
    static void TearDownTestSuite() { delete s_dir; }
    // A copy of the title set's folder under `name`, for a test to change.
    static std::string CopySet(const std::string& name)
    {
        const std::string to = *s_dir / name;
        fs::remove_all(to);
        fs::copy(s_set.folder, to, fs::copy_options::recursive);
        return to;
    }
    static TempDir* s_dir;
    static DvdTitleSet s_set;
};

TempDir* TitleSetFiles::s_dir = nullptr;
DvdTitleSet TitleSetFiles::s_set;

TEST_F(TitleSetFiles, ABackupThatIsAPipeIsLeftUnread)
{
    // The backup copy is only read in place of an IFO file that cannot be
    // used; a pipe in its place is no file to read, and its open waited for
    // a writer for ever.
    TitleSetEditor edit(CopySet("pipe"));
    ASSERT_TRUE(edit.Loaded());
    fs::remove(edit.BackupPath());
    ASSERT_EQ(mkfifo(edit.BackupPath().c_str(), 0600), 0);
    const std::string target = *s_dir / "pipe.mp4";

    // Each process runs until it ends; it must never open the pipe.
    const auto watch = [&](const std::function<bool(int)>& ended, const char* who) {
        for (int waited = 0; waited < kGuardMs; waited += 100) {
            if (ended(100))
                return true;
            if (PipeHasReader(edit.BackupPath())) {
                ADD_FAILURE() << "the " << who << " opened the pipe";
                return false;
            }
        }
        ADD_FAILURE() << "the " << who << " did not end within the guard";
        return false;
    };

    KovexProcess engine;
    ASSERT_TRUE(engine.Start({"-@", "-y", "-t", "0.00", "-i", edit.IfoPath(), "-s", "176x144", target}));
    if (!watch([&](int ms) { return engine.WaitForEnd(ms); }, "engine"))
        engine.Signal(SIGKILL);
    const KovexResult r = engine.Wait();
    if (r.exitCode == 0) {
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_NE(m.Find("video"), nullptr);
        EXPECT_NEAR(m.Find("video")->seconds, 2.0, 0.1);
    } else {
        ADD_FAILURE() << r.ErrText();
    }

    ChildProcess probe;
    const std::string said = *s_dir / "pipe-probe.txt";
    ASSERT_TRUE(probe.Start({ProbeProgram(), edit.IfoPath()}, s_dir->Path(), said));
    int status = 0;
    if (!watch([&](int ms) { return probe.Wait(ms, status); }, "probe program"))
        status = probe.Stop(SIGKILL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string record = ReadFile(said);
    EXPECT_NE(record.find("probe 1\n"), std::string::npos) << record;
    EXPECT_NE(record.find("video 352 288 "), std::string::npos) << record;
}

TEST_F(TitleSetFiles, AStopWhileATitleSetOpensEndsTheEnginePromptly)
{
    // Another process holds the VOB file: the open of it waits (up to the
    // system's lease-break time). The engine's stop breaks the wait off.
    const std::string folder = CopySet("held");
    HeldFile held(folder + "/VTS_01_1.VOB");
    ASSERT_TRUE(held.Held()) << std::strerror(errno);
    const std::string target = *s_dir / "held.mp4";
    KovexProcess engine;
    ASSERT_TRUE(engine.Start({"-@", "-y", "-t", "0.00", "-i", folder + "/VTS_01_0.IFO", target}));
    ASSERT_TRUE(held.WaitForOpener(kGuardMs)) << "the engine never opened the VOB file";
    engine.Signal(SIGTERM);
    const bool ended = engine.WaitForEnd(kPromptMs);
    held.Release();
    if (!ended)
        engine.Signal(SIGKILL);
    const KovexResult r = engine.Wait();
    ASSERT_TRUE(ended) << "the engine waited on the open past its stop";
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(r.HasErr("|Error>>> ", "Stopped on request")) << r.ErrText();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TitleSetFiles, AProcessKilledWhileATitleSetOpensLeavesNothingBehind)
{
    // A backup copy that fails the check: the IFO file is read without it,
    // on a way of its own. The process is killed while the VOB file it
    // opens next is held, as the application kills a probe it stops or
    // that takes too long.
    TitleSetEditor edit(CopySet("killed"));
    ASSERT_TRUE(edit.Loaded());
    const std::vector<uint8_t> clean = edit.Ifo();
    edit.Write16(edit.ChainTable(), 200);
    ASSERT_TRUE(edit.SaveBackup(edit.Ifo()));
    edit.Ifo() = clean;
    ASSERT_TRUE(edit.Save());
    const struct Case {
        const char* name;
        bool engine;
    } cases[] = {{"engine", true}, {"probe program", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        HeldFile held(edit.VobPath());
        ASSERT_TRUE(held.Held()) << std::strerror(errno);
        KovexProcess engine;
        ChildProcess probe;
        if (c.engine) {
            ASSERT_TRUE(engine.Start({"-@", "-y", "-i", edit.IfoPath(), *s_dir / "killed.mp4"},
                                     {"TMPDIR=" + tmp.Path()}));
        } else {
            probe.SetEnv("TMPDIR", tmp.Path());
            ASSERT_TRUE(probe.Start({ProbeProgram(), edit.IfoPath()}, s_dir->Path(), *s_dir / "killed-probe.txt"));
        }
        ASSERT_TRUE(held.WaitForOpener(kGuardMs)) << "the VOB file was never opened";
        if (c.engine) {
            engine.Signal(SIGKILL);
            EXPECT_EQ(engine.Wait().signal, SIGKILL);
        } else {
            const int status = probe.Stop(SIGKILL);
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
        }
        held.Release();
        std::vector<std::string> left;
        for (const fs::directory_entry& e : fs::directory_iterator(tmp.Path()))
            left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.size() << " entries left in the temporary folder, the first "
                                  << (left.empty() ? "" : left.front());
    }
}

TEST_F(TitleSetFiles, AnIfoFileThatIsNoFileBesideASoundBackupIsReadFromTheBackup)
{
    // The engine refused these as no file or as an empty input while the
    // preview played them from the backup copy: the engine, the probe
    // program and the preview judge a title set alike, by its copies.
    const struct Case {
        const char* name;
        bool (*replace)(const std::string& ifo);
    } cases[] = {
        {"empty", [](const std::string& ifo) { return WriteFile(ifo, ""); }},
        {"a named pipe", [](const std::string& ifo) { return fs::remove(ifo) && mkfifo(ifo.c_str(), 0600) == 0; }},
        {"a link to /dev/zero",
         [](const std::string& ifo) { return fs::remove(ifo) && symlink("/dev/zero", ifo.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleSetEditor edit(CopySet("nofile"));
        ASSERT_TRUE(edit.Loaded());
        ASSERT_TRUE(c.replace(edit.IfoPath()));
        const std::string target = *s_dir / "nofile.mp4";
        KovexProcess engine;
        ASSERT_TRUE(engine.Start({"-@", "-y", "-t", "0.00", "-i", edit.IfoPath(), "-s", "176x144", target}));
        if (!engine.WaitForEnd(kGuardMs))
            engine.Signal(SIGKILL);
        const KovexResult r = engine.Wait();
        ASSERT_EQ(r.exitCode, 0) << r.ErrText();
        const ProbedMedia m = ProbeMedia(target);
        ASSERT_NE(m.Find("video"), nullptr);
        EXPECT_NEAR(m.Find("video")->seconds, 2.0, 0.1);

        ChildProcess probe;
        const std::string said = *s_dir / "nofile-probe.txt";
        ASSERT_TRUE(probe.Start({ProbeProgram(), edit.IfoPath()}, s_dir->Path(), said));
        int status = 0;
        if (!probe.Wait(kGuardMs, status))
            status = probe.Stop(SIGKILL);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string record = ReadFile(said);
        EXPECT_NE(record.find("probe 1\n"), std::string::npos) << record;
        EXPECT_NE(record.find("video 352 288 "), std::string::npos) << record;
    }
}

TEST_F(TitleSetFiles, WithoutProcATitleSetConvertsOrSaysWhyNot)
{
    // A sandbox may mount no /proc. The engine found no back end there (it
    // looked for it beside a program it could not name), and the backup copy
    // read in place of a damaged IFO file failed with "cannot read the title
    // set's checked IFO file" and "No such file or directory", no word of
    // why. The engine runs in a mount namespace of its own with /proc
    // covered by an empty folder (needs user namespaces, which some systems
    // forbid).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reads its options and checks leaks through /proc";
#endif
    const char* unshare = "/usr/bin/unshare";
    // Inside such a namespace, files of a user it does not map are out of
    // reach even for root: a build another user made may not be run there.
    if (access(unshare, X_OK) != 0 ||
        !RunQuiet({unshare, "-rm", "/bin/sh", "-c", "mount -t tmpfs none /proc && test ! -e /proc/self && test -x \"$0\"",
                   KovexProcess::Path()}))
        GTEST_SKIP() << "no user and mount namespaces here to hide /proc in, with the engine in reach";
    const struct Case {
        const char* name;
        bool damaged;      // the IFO file fails the check; the backup copy is sound
        const char* says;  // the error, or null when it converts
    } cases[] = {
        {"clean title set", false, nullptr},
        {"damaged IFO file, sound backup", true, "/proc is not mounted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleSetEditor edit(CopySet("noproc"));
        ASSERT_TRUE(edit.Loaded());
        if (c.damaged) {
            edit.Write16(edit.ChainTable(), 200);
            ASSERT_TRUE(edit.Save());
        }
        const std::string target = *s_dir / "noproc.mp4";
        fs::remove(target);
        ChildProcess engine;
        const std::string said = *s_dir / "noproc.txt";
        ASSERT_TRUE(engine.Start({unshare, "-rm", "/bin/sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\"",
                                  KovexProcess::Path(), "-y", "-t", "0.00", "-i", edit.IfoPath(), "-s", "176x144",
                                  target},
                                 s_dir->Path(), said));
        int status = 0;
        if (!engine.Wait(kGuardMs, status))
            status = engine.Stop(SIGKILL);
        const std::string log = ReadFile(said);
        ASSERT_TRUE(WIFEXITED(status)) << log;
        if (!c.says) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << log;
            const ProbedMedia m = ProbeMedia(target);
            ASSERT_NE(m.Find("video"), nullptr) << log;
            EXPECT_NEAR(m.Find("video")->seconds, 2.0, 0.1);
        } else {
            EXPECT_NE(WEXITSTATUS(status), 0) << log;
            EXPECT_NE(log.find("backup copy VTS_01_0.BUP"), std::string::npos) << log;
            EXPECT_NE(log.find(c.says), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

} // namespace
