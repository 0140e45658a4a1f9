// A stand-in for the application's settings saves, run by the tests that
// end it in the middle of a save or give it too little room. It works in
// its working directory's Movadrix.app bundle, as the application does, and
// saves through the application's own code:
//
//   mvx_settings_saver config --size=N [--once] [--limit=BYTES]
//       sets Preferences/Note to N letters 'b', then to N letters 'a', then
//       'b' again, ...
//   mvx_settings_saver list --size=N [--once] [--limit=BYTES]
//       writes the profile list as N lines "b<i>.pf", then as N lines
//       "a<i>.pf", ...
//   mvx_settings_saver copy [--once] [--limit=BYTES]
//       removes the per-user copy of config.ini and has it made again
//
// Before each save it writes "saving" and a line feed on stdout. Without
// --once it saves until it is killed. --limit makes every file it writes
// end at BYTES, as a full disk would (writes beyond fail).
#include "app/CAppPref.h"
#include "app/ProfileWhitelist.h"
#include "app/SettingsFiles.h"

#include <wx/arrstr.h>
#include <wx/init.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void Say(const char* text)
{
    const size_t size = std::strlen(text);
    if (::write(1, text, size) != static_cast<ssize_t>(size))
        std::_Exit(3);
}

wxArrayString ListOf(char letter, long count)
{
    wxArrayString lines;
    for (long i = 0; i < count; ++i)
        lines.Add(wxString::Format(wxT("%c%ld.pf"), letter, i));
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    bool once = false;
    long size = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--once") {
            once = true;
        } else if (arg.rfind("--size=", 0) == 0) {
            size = std::atol(arg.c_str() + 7);
        } else if (arg.rfind("--limit=", 0) == 0) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = std::strtoul(arg.c_str() + 8, nullptr, 10);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
        }
    }

    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    g_pref.SetAppName(wxT("Movadrix"));

    const wxString notes[2] = {wxString(static_cast<size_t>(size), wxT('b')),
                               wxString(static_cast<size_t>(size), wxT('a'))};
    const wxArrayString lists[2] = {ListOf('b', size), ListOf('a', size)};
    const wxString copy = mvx::UserConfigDir(wxT("Movadrix")) + wxT("/config.ini");
    for (unsigned long n = 0;; ++n) {
        Say("saving\n");
        if (mode == "config")
            g_pref.PutString(wxT("Note"), notes[n % 2], wxT("Preferences"));
        else if (mode == "list")
            mvx::WriteProfileWhitelist(lists[n % 2]);
        else if (mode == "copy") {
            ::unlink(copy.fn_str());
            mvx::SettingsFileToWrite(g_pref.GetConfigPath(), wxT("Movadrix"));
        } else
            return 2;
        if (once)
            return 0;
    }
}
