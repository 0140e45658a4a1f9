/*
 * Builds small DVD title sets for tests. The fixture tool generates each clip as MPEG, kovex from
 * the bundle turns it into a PAL or NTSC DVD stream, and dvdauthor authors the streams from
 * written XML into <dir>/disc/VIDEO_TS. Every step runs through RunQuiet, which spawns with output
 * discarded and the caller's environment extended, and Step prints the step's name on stderr when
 * it fails. Each Make function stops at the first failure and fills `out` with the first title
 * set's paths, which Found checks can be opened.
 */
#include "tests/support/DvdFixture.h"

#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

// The process's own environment, copied to become the base of each child's environment.
extern char** environ;

namespace mvx::test {

std::string BundleExecutableDir() { return BundleDir() + "/Contents/MacOS"; }

// args[0] is searched on PATH, and `env` entries are appended after the current environment; the
// result is true only when the program exits with 0.
bool RunQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> envCopy;
    for (char** e = environ; *e; ++e)
        envCopy.emplace_back(*e);
    envCopy.insert(envCopy.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    // The arguments are copied so that data() gives the non-const char* that posix_spawnp takes.
    std::vector<std::string> a = args;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : envCopy)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error of the child go to /dev/null.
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

// A clip from the generator (`clip` its options) turned by the engine into
// the DVD program stream <dir>/<name>.vob (`stream` its further options), PAL
// or NTSC.
bool DvdStream(const std::string& dir, const std::string& name, const std::vector<std::string>& clip,
               const std::vector<std::string>& stream, bool ntsc = false)
{
    // The frame rate is 30 for NTSC and 25 for PAL, the sound is 48000 Hz, and the clip's own
    // options follow.
    std::vector<std::string> gen = {MVX_FIXTURE_TOOL, "mpg", dir + "/" + name + ".mpg", "-r", ntsc ? "30" : "25",
                                    "-ar", "48000"};
    gen.insert(gen.end(), clip.begin(), clip.end());
    std::vector<std::string> kovex = {BundleExecutableDir() + "/kovex", "-i", dir + "/" + name + ".mpg", "-target",
                                      ntsc ? "ntsc-dvd" : "pal-dvd"};
    kovex.insert(kovex.end(), stream.begin(), stream.end());
    // -y and the output path come last, after the stream's extra options.
    kovex.insert(kovex.end(), {"-y", dir + "/" + name + ".vob"});
    // && stops at the first failure, so the engine never runs on a clip that was not generated.
    return Step(RunQuiet(gen), ("generating the clip " + name).c_str()) &&
           Step(RunQuiet(kovex), ("the engine's DVD stream " + name).c_str());
}

// The title sets of `titlesets` (dvdauthor's XML) authored into <dir>/disc.
bool Author(const std::string& dir, const std::string& titlesets, bool ntsc = false)
{
    const std::string xml = dir + "/dvd.xml";
    // The root element names <dir>/disc as the destination and holds an empty vmgm followed by the
    // given title sets.
    std::ofstream(xml) << "<dvdauthor dest=\"" << dir << "/disc\">\n  <vmgm />\n" << titlesets << "</dvdauthor>\n";
    // The video format is passed to dvdauthor as an environment variable, PAL or NTSC.
    return Step(RunQuiet({"dvdauthor", "-x", xml}, {ntsc ? "VIDEO_FORMAT=NTSC" : "VIDEO_FORMAT=PAL"}), "dvdauthor");
}

std::string OneChain(const std::string& vob, const std::string& chapters)
{
    // One title set with one title whose chain is `vob`, with the given chapter times.
    return "  <titleset>\n    <titles>\n      <pgc><vob file=\"" + vob + "\" chapters=\"" + chapters +
           "\" /></pgc>\n    </titles>\n  </titleset>\n";
}

// The first title set of the disc authored under `dir`.
DvdTitleSet TitleSetIn(const std::string& dir)
{
    const std::string folder = dir + "/disc/VIDEO_TS";
    // Title set 1's IFO and first VOB; lateSoundIfo stays empty unless the caller sets it.
    return DvdTitleSet{folder, folder + "/VTS_01_0.IFO", folder + "/VTS_01_1.VOB", ""};
}

} // namespace

bool MakeDvdTitleSet(const std::string& dir, DvdTitleSet& out)
{
    // a is 4 s, b has mp2 sound at 192, and mute is a 4:3 clip without sound.
    if (!DvdStream(dir, "a", {"-t", "4", "-s", "720x576"}, {}) ||
        !DvdStream(dir, "b", {"-t", "2", "-s", "720x576"}, {"-acodec", "mp2", "-ab", "192"}) ||
        !DvdStream(dir, "mute", {"-t", "2", "-s", "720x576"}, {"-aspect", "4:3", "-an"}))
        return false;
    // Title set 1 holds a, with chapters at 0, 1 and 2.5 s, and b as a second title; title set 2
    // chains mute and then a in one program chain.
    if (!Author(dir, "  <titleset>\n    <titles>\n"
                     "      <pgc><vob file=\"" + dir + "/a.vob\" chapters=\"0,00:00:01.000,00:00:02.500\" /></pgc>\n"
                     "      <pgc><vob file=\"" + dir + "/b.vob\" /></pgc>\n"
                     "    </titles>\n  </titleset>\n"
                     "  <titleset>\n    <titles>\n"
                     "      <pgc><vob file=\"" + dir + "/mute.vob\" /><vob file=\"" + dir + "/a.vob\" /></pgc>\n"
                     "    </titles>\n  </titleset>\n"))
        return false;
    out = TitleSetIn(dir);
    // The second title set, whose chain starts with the silent clip.
    out.lateSoundIfo = out.folder + "/VTS_02_0.IFO";
    return Found(out);
}

bool MakeMarkedDvdTitleSet(const std::string& dir, DvdTitleSet& out)
{
    if (!DvdStream(dir, "m", {"-t", "4", "-s", "720x576", "-marks"}, {}) ||
        !Author(dir, OneChain(dir + "/m.vob", "0,00:00:01.000,00:00:02.500")))
        return false;
    out = TitleSetIn(dir);
    return Found(out);
}

bool MakeShapedDvdTitleSet(const std::string& dir, const DvdShape& shape, DvdTitleSet& out)
{
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    char seconds[16];
    // %g writes 2.5 as 2.5 and 2 as 2.
    std::snprintf(seconds, sizeof seconds, "%g", shape.seconds);
    // The size goes to both the generator and the engine, and the aspect only to the engine.
    if (!DvdStream(dir, "shape", {"-t", seconds, "-s", size}, {"-s", size, "-aspect", shape.aspect}, shape.ntsc) ||
        !Author(dir, OneChain(dir + "/shape.vob", "0"), shape.ntsc))
        return false;
    out = TitleSetIn(dir);
    return Found(out);
}

bool MakeSmallDvdTitleSet(const std::string& dir, DvdTitleSet& out)
{
    // s has chapters at 0, 0.6 and 1.2 s; t is a second title with mp2 sound at 128; both are
    // 352x288 at 1500.
    if (!DvdStream(dir, "s", {"-t", "2", "-s", "352x288"}, {"-s", "352x288", "-b", "1500"}) ||
        !DvdStream(dir, "t", {"-t", "1", "-s", "352x288"}, {"-s", "352x288", "-b", "1500", "-acodec", "mp2", "-ab", "128"}) ||
        !Author(dir, "  <titleset>\n    <titles>\n"
                     "      <pgc><vob file=\"" + dir + "/s.vob\" chapters=\"0,00:00:00.600,00:00:01.200\" /></pgc>\n"
                     "      <pgc><vob file=\"" + dir + "/t.vob\" /></pgc>\n"
                     "    </titles>\n  </titleset>\n"))
        return false;
    out = TitleSetIn(dir);
    return Found(out);
}

} // namespace mvx::test
