#include "tests/support/DvdFixture.h"

#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

extern char** environ;

namespace mvx::test {

std::string BundleExecutableDir() { return BundleDir() + "/Contents/MacOS"; }

bool RunQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> envCopy;
    for (char** e = environ; *e; ++e)
        envCopy.emplace_back(*e);
    envCopy.insert(envCopy.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : envCopy)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

bool Step(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "DVD fixture: %s failed\n", what);
    return ok;
}

bool Found(const DvdTitleSet& set)
{
    return Step(std::ifstream(set.ifo).good() && std::ifstream(set.vob).good(), "finding the title set");
}

} // namespace

bool MakeDvdTitleSet(const std::string& dir, DvdTitleSet& out)
{
    const std::string kovex = BundleExecutableDir() + "/kovex";
    const std::string gen = MVX_FIXTURE_TOOL;
    if (!Step(RunQuiet({gen, "mpg", dir + "/a.mpg", "-t", "4", "-s", "720x576", "-r", "25", "-ar", "48000"}),
              "generating the first clip") ||
        !Step(RunQuiet({gen, "mpg", dir + "/b.mpg", "-t", "2", "-s", "720x576", "-r", "25", "-ar", "48000"}),
              "generating the second clip") ||
        !Step(RunQuiet({kovex, "-i", dir + "/a.mpg", "-target", "pal-dvd", "-y", dir + "/a.vob"}),
              "the engine's first DVD stream") ||
        !Step(RunQuiet({kovex, "-i", dir + "/b.mpg", "-target", "pal-dvd", "-acodec", "mp2", "-ab", "192", "-y", dir + "/b.vob"}),
              "the engine's second DVD stream") ||
        !Step(RunQuiet({kovex, "-i", dir + "/b.mpg", "-target", "pal-dvd", "-aspect", "4:3", "-an", "-y", dir + "/mute.vob"}),
              "the engine's soundless DVD stream"))
        return false;
    const std::string xml = dir + "/dvd.xml";
    std::ofstream(xml) << "<dvdauthor dest=\"" << dir << "/disc\">\n"
                       << "  <vmgm />\n  <titleset>\n    <titles>\n"
                       << "      <pgc><vob file=\"" << dir << "/a.vob\" chapters=\"0,00:00:01.000,00:00:02.500\" /></pgc>\n"
                       << "      <pgc><vob file=\"" << dir << "/b.vob\" /></pgc>\n"
                       << "    </titles>\n  </titleset>\n"
                       << "  <titleset>\n    <titles>\n"
                       << "      <pgc><vob file=\"" << dir << "/mute.vob\" /><vob file=\"" << dir << "/a.vob\" /></pgc>\n"
                       << "    </titles>\n  </titleset>\n</dvdauthor>\n";
    if (!Step(RunQuiet({"dvdauthor", "-x", xml}, {"VIDEO_FORMAT=PAL"}), "dvdauthor"))
        return false;
    out.folder = dir + "/disc/VIDEO_TS";
    out.ifo = out.folder + "/VTS_01_0.IFO";
    out.vob = out.folder + "/VTS_01_1.VOB";
    out.lateSoundIfo = out.folder + "/VTS_02_0.IFO";
    return Found(out);
}

bool MakeMarkedDvdTitleSet(const std::string& dir, DvdTitleSet& out)
{
    const std::string kovex = BundleExecutableDir() + "/kovex";
    if (!Step(RunQuiet({MVX_FIXTURE_TOOL, "mpg", dir + "/m.mpg", "-t", "4", "-s", "720x576", "-r", "25", "-ar",
                        "48000", "-marks"}),
              "generating the marked clip") ||
        !Step(RunQuiet({kovex, "-i", dir + "/m.mpg", "-target", "pal-dvd", "-y", dir + "/m.vob"}),
              "the engine's marked DVD stream"))
        return false;
    const std::string xml = dir + "/marked.xml";
    std::ofstream(xml) << "<dvdauthor dest=\"" << dir << "/disc\">\n"
                       << "  <vmgm />\n  <titleset>\n    <titles>\n"
                       << "      <pgc><vob file=\"" << dir << "/m.vob\" chapters=\"0,00:00:01.000,00:00:02.500\" /></pgc>\n"
                       << "    </titles>\n  </titleset>\n</dvdauthor>\n";
    if (!Step(RunQuiet({"dvdauthor", "-x", xml}, {"VIDEO_FORMAT=PAL"}), "dvdauthor"))
        return false;
    return Found(out = DvdTitleSet{dir + "/disc/VIDEO_TS", dir + "/disc/VIDEO_TS/VTS_01_0.IFO",
                                   dir + "/disc/VIDEO_TS/VTS_01_1.VOB", ""});
}

} // namespace mvx::test
