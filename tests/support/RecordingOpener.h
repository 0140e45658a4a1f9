// A recording "xdg-open" first on PATH, so the addresses the desktop is
// asked to open can be read back.
#pragma once

#include "tests/support/TestEnv.h"

#include <wx/string.h>
#include <wx/utils.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace mvx::test {

// While it lives, "xdg-open" found first on PATH appends each address it is
// given to a file, one a line, and succeeds.
class RecordingOpener {
public:
    explicit RecordingOpener(const std::string& folder) : m_log(folder + "/opened.log")
    {
        const std::string bin = folder + "/bin";
        ::mkdir(bin.c_str(), 0755);
        WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        wxGetEnv(wxT("PATH"), &m_oldPath);
        wxSetEnv(wxT("PATH"), wxString::FromUTF8(bin) + wxT(":") + m_oldPath);
    }
    ~RecordingOpener() { wxSetEnv(wxT("PATH"), m_oldPath); }

    // The addresses opened so far, waiting up to 5 s for `count` of them
    // (the opener runs as a child process of its own).
    std::vector<std::string> Opened(size_t count = 1) const
    {
        std::vector<std::string> lines;
        PumpEventsUntil(
            [&] {
                lines.clear();
                std::string text = ReadFile(m_log), line;
                for (char c : text) {
                    if (c == '\n') {
                        lines.push_back(line);
                        line.clear();
                    } else {
                        line += c;
                    }
                }
                return lines.size() >= count;
            },
            5000);
        return lines;
    }

private:
    std::string m_log;
    wxString m_oldPath;
};

} // namespace mvx::test
