/*
 * Splits a byte stream into decoded lines, keeping the unfinished line and a pending carriage
 * return between Feed calls, so a "\r\n" split across two buffers still ends just one line; Flush
 * hands on what remains.
 */
#include "app/QVOLineSplitter.h"

void QVOLineSplitter::Feed(const char* data, size_t size, std::vector<wxString>& lines)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_afterCR) {
            m_afterCR = false;
            if (c == '\n')
                continue;  // the second half of "\r\n"
        }
        if (c == '\n' || c == '\r') {
            lines.push_back(Decode(m_pending));
            m_pending.clear();
            m_afterCR = c == '\r';
        } else {
            m_pending += c;
        }
    }
}

void QVOLineSplitter::Flush(std::vector<wxString>& lines)
{
    // A stream ending in a line end adds no empty last line.
    if (!m_pending.empty())
        lines.push_back(Decode(m_pending));
    m_pending.clear();
    m_afterCR = false;
}

wxString QVOLineSplitter::Decode(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // An invalid UTF-8 line decodes to empty text, so non-empty bytes with empty text are reread
    // as Latin-1.
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
