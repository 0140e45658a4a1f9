// Turns the bytes of one engine stream into lines. A line ends at a line
// feed, a carriage return, or a carriage return followed by a line feed; the
// end is not part of the line. Bytes are UTF-8; a line that is not valid
// UTF-8 is read as Latin-1 so that nothing the engine wrote is lost.
//
// Threads: used by one reader thread only.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class QVOLineSplitter {
public:
    // Appends the complete lines found in `data` to `lines`.
    void Feed(const char* data, size_t size, std::vector<wxString>& lines);
    // At the end of the stream: a last line without an end is complete too.
    void Flush(std::vector<wxString>& lines);

    static wxString Decode(const std::string& bytes);

private:
    std::string m_pending;       // bytes of the line under way
    bool m_afterCR = false;      // the last byte seen ended a line with '\r'
};
