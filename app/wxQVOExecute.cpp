#include "app/wxQVOExecute.h"

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

const wxString kEnginePath = wxT("/kovex");

bool IsBlank(wxUniChar c)
{
    return c.IsAscii() && std::isspace(static_cast<unsigned char>(c.GetValue()));
}

// Where the engine path ends in `command`, or 0 when it holds none.
size_t EnginePathEnd(const wxString& command)
{
    size_t from = 0;
    for (;;) {
        const size_t at = command.find(kEnginePath, from);
        if (at == wxString::npos)
            return 0;
        const size_t end = at + kEnginePath.length();
        if (end == command.length() || IsBlank(command[end]))
            return end;
        from = at + 1;
    }
}

// Takes the characters of one argument from `pos` on (at least one), leaving
// `pos` after the character that ended it. False when the text ends in a
// backslash: the argument under way is then not complete.
bool ReadArgument(const wxString& command, wxUniChar quote, size_t& pos, wxString& arg)
{
    const size_t len = command.length();
    for (;;) {
        wxUniChar c = command[pos];
        if (c == '\\') {
            if (++pos == len)
                return false;
            c = command[pos];
        }
        arg += c;
        if (++pos == len)
            return true;
        const wxUniChar next = command[pos];
        if (quote != 0 ? next == quote : IsBlank(next)) {
            ++pos;
            return true;
        }
    }
}

} // namespace

bool QVOSplitCommand(const wxString& command, std::vector<wxString>& args)
{
    args.clear();
    if (command.empty())
        return false;

    size_t pos = EnginePathEnd(command);
    if (pos > 0)
        args.push_back(command.substr(0, pos));

    const size_t len = command.length();
    while (pos < len) {
        while (pos < len && IsBlank(command[pos]))
            ++pos;
        if (pos == len)
            break;

        wxUniChar quote = 0;
        if (command[pos] == '\'' || command[pos] == '"')
            quote = command[pos++];
        if (pos == len)
            break;  // a lone opening quote at the end holds no argument
        if (quote != 0 && command[pos] == quote) {
            ++pos;  // "" is an empty argument, not a quote character
            args.emplace_back();
            continue;
        }

        wxString arg;
        if (!ReadArgument(command, quote, pos, arg))
            break;  // a trailing backslash ends the whole split
        args.push_back(arg);
    }
    if (args.empty() || args.size() > kQVOMaxArguments) {
        args.clear();
        return false;
    }
    return true;
}

namespace {

// The arguments of a command line as the file system spells them: a file
// name that is not valid in the locale's encoding keeps its exact bytes.
class ArgumentBytes {
public:
    bool Split(const wxString& command)
    {
        std::vector<wxString> args;
        return QVOSplitCommand(command, args) && Set(args);
    }
    bool Set(const std::vector<wxString>& args)
    {
        if (args.empty())
            return false;
        m_bytes.reserve(args.size());
        for (const wxString& a : args)
            m_bytes.push_back(a.fn_str());
        m_argv.reserve(args.size() + 1);
        for (const wxCharBuffer& b : m_bytes)
            m_argv.push_back(const_cast<char*>(b.data()));
        m_argv.push_back(nullptr);
        return true;
    }
    char** Argv() { return m_argv.data(); }

private:
    std::vector<wxCharBuffer> m_bytes;
    std::vector<char*> m_argv;
};

// A pipe's two ends, closed when it goes unless taken.
struct Pipe {
    int fd[2] = {-1, -1};
    bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
    int TakeReadEnd() { return std::exchange(fd[0], -1); }
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0)
                close(f);
    }
};

long Spawn(ArgumentBytes& args, int& outFd, int& errFd);

} // namespace

long QVOSpawn(const wxString& command, int& outFd, int& errFd)
{
    ArgumentBytes args;
    outFd = errFd = -1;
    return args.Split(command) ? Spawn(args, outFd, errFd) : 0;
}

long QVOSpawn(const std::vector<wxString>& arguments, int& outFd, int& errFd)
{
    ArgumentBytes args;
    outFd = errFd = -1;
    return args.Set(arguments) ? Spawn(args, outFd, errFd) : 0;
}

namespace {

long Spawn(ArgumentBytes& args, int& outFd, int& errFd)
{
    Pipe out, err;
    if (!out.Open() || !err.Open())
        return 0;

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&files, err.fd[1], 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The engine's stop request is a signal: whatever this process blocks
    // or ignores, the engine starts with the defaults.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args.Argv()[0], &files, &attr, args.Argv(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0 || pid <= 0)
        return 0;
    outFd = out.TakeReadEnd();
    errFd = err.TakeReadEnd();
    return pid;
}

} // namespace
