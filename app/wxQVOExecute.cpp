#include "app/wxQVOExecute.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <cctype>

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

long wxQVOExecute(wxString command, int flags, wxProcess* process)
{
    std::vector<wxString> args;
    if (!QVOSplitCommand(command, args))
        return 0;
    // Every argument goes out as the file system spells it: a file name
    // that is not valid in the locale's encoding keeps its exact bytes.
    std::vector<wxCharBuffer> bytes;
    bytes.reserve(args.size());
    for (const wxString& a : args)
        bytes.push_back(a.fn_str());
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const wxCharBuffer& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const long pid = wxExecute(argv.data(), flags, process);
    return pid > 0 ? pid : 0;
}
