// Settings files are the user's work: a save that is cut short (the process
// killed in the middle, a full disk, a folder that takes no new files) must
// leave the old file or the new one whole, never a part. The saves run in a
// stand-in process (testbin/mvx_settings_saver) that goes through the
// application's own code for the settings, the profile list and the
// per-user copy of the shipped settings. When the test runs as root, the
// cases of a read-only bundle run the stand-in as "nobody".
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using mvx::test::ReadFile;
using mvx::test::WriteFile;

namespace {

constexpr uid_t kNobody = 65534;
// Large enough that a save takes a while, so a kill often lands inside one.
constexpr size_t kNoteSize = 200000;
constexpr long kListLines = 20000;

enum class Writer { Settings, ProfileList, UserCopy };

const char* ModeOf(Writer writer)
{
    switch (writer) {
    case Writer::Settings:
        return "config";
    case Writer::ProfileList:
        return "list";
    case Writer::UserCopy:
        return "copy";
    }
    return "";
}

std::string ListText(char letter)
{
    std::string text;
    for (long i = 0; i < kListLines; ++i)
        text += letter + std::to_string(i) + ".pf\n";
    return text;
}

class SettingsSave : public ::testing::Test {
protected:
    SettingsSave()
    {
        fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        // Root runs the stand-in as "nobody", who may not reach the build
        // folder (a home folder, a private temporary one): it runs from here.
        fs::copy_file(mvx::test::BuildDir() + "/testbin/mvx_settings_saver", Saver());
        fs::permissions(Saver(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(Resources());
        fs::create_directories(m_dir / "xdg");
        if (geteuid() == 0 && chown((m_dir / "xdg").c_str(), kNobody, kNobody) != 0)
            ADD_FAILURE() << "chown xdg";
        m_shipped = "[Preferences]\nProgressNum=2\nNote=" + m_noteA + "\n\n[ARCH]\nRunArch=x86_64\n";
        m_changed = "[Preferences]\nProgressNum=2\nNote=" + m_noteB + "\n\n[ARCH]\nRunArch=x86_64\n";
        m_listA = ListText('a');
        m_listB = ListText('b');
    }
    ~SettingsSave() override { mvx::test::RunQuiet("chmod -R u+w '" + m_dir.Path() + "'"); }

    std::string Saver() const { return m_dir / "mvx_settings_saver"; }
    std::string Resources() const { return m_dir / "Movadrix.app/Contents/Resources"; }
    std::string Config() const { return Resources() + "/config.ini"; }
    std::string List() const { return Resources() + "/preferences.ini"; }
    std::string UserCopyFolder() const { return m_dir / "xdg/Movadrix"; }
    std::string UserCopy() const { return UserCopyFolder() + "/config.ini"; }

    // The file each writer saves, as it stands before the first save.
    void Prepare(Writer writer)
    {
        mvx::test::RunQuiet("chmod -R u+w '" + m_dir.Path() + "'");
        std::error_code ec;
        fs::remove(UserCopy(), ec);
        ASSERT_TRUE(WriteFile(Config(), m_shipped));
        ASSERT_TRUE(WriteFile(List(), m_listA));
        if (writer == Writer::UserCopy)
            MakeBundleReadOnly();
    }

    void MakeBundleReadOnly()
    {
        ASSERT_EQ(mvx::test::RunQuiet("chmod -R a+rX,a-w '" + (m_dir / "Movadrix.app") + "'"), 0);
    }

    // The file the writer saves and every state it may be in after a save
    // was cut short: the old or the new one whole ("" stands for no file).
    std::string Watched(Writer writer) const
    {
        return writer == Writer::Settings ? Config() : writer == Writer::ProfileList ? List() : UserCopy();
    }
    std::vector<std::string> WholeStates(Writer writer) const
    {
        switch (writer) {
        case Writer::Settings:
            return {m_shipped, m_changed};
        case Writer::ProfileList:
            return {m_listA, m_listB};
        case Writer::UserCopy:
            return {"", m_shipped};
        }
        return {};
    }

    // Starts the stand-in; `readOnlyBundle`: as a user who cannot write the
    // bundle (it was made read-only; root runs the stand-in as "nobody").
    bool Start(mvx::test::ChildProcess& saver, Writer writer, bool readOnlyBundle,
               const std::vector<std::string>& options, const std::string& output)
    {
        saver.SetEnv("HOME", m_dir / "xdg");
        saver.SetEnv("XDG_CONFIG_HOME", m_dir / "xdg");
        if (geteuid() == 0 && readOnlyBundle)
            saver.RunAs(kNobody, kNobody);
        const long size = writer == Writer::Settings ? static_cast<long>(kNoteSize) : kListLines;
        std::vector<std::string> argv = {Saver(), ModeOf(writer),
                                         "--size=" + std::to_string(size)};
        argv.insert(argv.end(), options.begin(), options.end());
        return saver.Start(argv, m_dir.Path(), output);
    }

    mvx::test::TempDir m_dir;
    const std::string m_noteA = std::string(kNoteSize, 'a');
    const std::string m_noteB = std::string(kNoteSize, 'b');
    std::string m_shipped;
    std::string m_changed;
    std::string m_listA;
    std::string m_listB;
};

// Reads the stand-in's output from a pipe until it has said "saving" `count`
// times; false when it ends or stays silent for 20 s first.
bool AwaitSaves(int fd, int count, std::string& heard)
{
    int seen = 0;
    size_t searched = 0;
    while (seen < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n <= 0)
            return false;
        heard.append(buffer, static_cast<size_t>(n));
        for (size_t at; (at = heard.find("saving\n", searched)) != std::string::npos; searched = at + 7)
            ++seen;
    }
    return true;
}

} // namespace

TEST_F(SettingsSave, AKillInTheMiddleOfASaveLeavesTheOldOrTheNewFileWhole)
{
    // Each round kills the stand-in right after it announced its n-th save,
    // so the kills fall at many points of a save.
    constexpr int kRounds = 12;
    const std::string fifo = m_dir / "events";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(chmod(fifo.c_str(), 0666), 0);  // "nobody" writes into it too
    for (Writer writer : {Writer::Settings, Writer::ProfileList, Writer::UserCopy}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(ModeOf(writer)) + " round " + std::to_string(round));
            Prepare(writer);
            const int events = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(events, 0);
            mvx::test::ChildProcess saver;
            ASSERT_TRUE(Start(saver, writer, writer == Writer::UserCopy, {}, fifo));
            std::string heard;
            const bool saving = AwaitSaves(events, 1 + round % 4, heard);
            saver.Stop(SIGKILL);
            close(events);
            ASSERT_TRUE(saving) << heard;

            const std::string now = fs::exists(Watched(writer)) ? ReadFile(Watched(writer)) : "";
            bool whole = false;
            for (const std::string& state : WholeStates(writer))
                whole = whole || now == state;
            EXPECT_TRUE(whole) << Watched(writer) << " holds " << now.size() << " bytes, not a whole version";
            EXPECT_EQ(heard.find("Could not save"), std::string::npos) << heard;
        }
    }
}

TEST_F(SettingsSave, ASaveThatFailsKeepsTheOldFileAndSaysSo)
{
    struct Case {
        const char* name;
        Writer writer;
        bool fullDisk;  // else: the settings go to a per-user copy whose folder takes no new files
    };
    const Case cases[] = {
        {"settings on a full disk", Writer::Settings, true},
        {"profile list on a full disk", Writer::ProfileList, true},
        {"per-user copy on a full disk", Writer::UserCopy, true},
        {"per-user settings in a read-only folder", Writer::Settings, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.writer);
        std::vector<std::string> options = {"--once"};
        std::string watched = Watched(c.writer);
        if (c.fullDisk) {
            // Every file the stand-in writes ends long before the new version does.
            options.push_back("--limit=4096");
        } else {
            // A copy holding the user's settings, in a folder the user made read-only.
            MakeBundleReadOnly();
            fs::create_directories(UserCopyFolder());
            ASSERT_TRUE(WriteFile(UserCopy(), m_changed));
            if (geteuid() == 0) {
                ASSERT_EQ(chown(UserCopyFolder().c_str(), kNobody, kNobody), 0);
            }
            ASSERT_EQ(chmod(UserCopyFolder().c_str(), 0500), 0);
            watched = UserCopy();
        }
        const std::string before = fs::exists(watched) ? ReadFile(watched) : "";

        mvx::test::ChildProcess saver;
        const bool readOnlyBundle = c.writer == Writer::UserCopy || !c.fullDisk;
        ASSERT_TRUE(Start(saver, c.writer, readOnlyBundle, options, m_dir / "saver.log"));
        int status = 0;
        ASSERT_TRUE(saver.Wait(60000, status));
        const std::string log = ReadFile(m_dir / "saver.log");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;

        EXPECT_EQ(fs::exists(watched) ? ReadFile(watched) : "", before) << watched << " changed";
        EXPECT_NE(log.find("Could not save " + watched), std::string::npos) << log;
        // Nothing half written is left beside it.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(watched).parent_path(), ec))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}
