/*
 * Keeps the log entries in a deque under one mutex and tracks their total length, so trimming and
 * joining need no recount. Every change sets a flag that TakeIfChanged reports once and then
 * clears.
 */
#include "ui/LogBuffer.h"

namespace mvx {

bool LogBuffer::Append(const wxString& text)
{
    if (text.empty() || text.length() > kMaxText)
        return false;
    wxString entry = wxT("  ") + text;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_length += entry.length();
    m_entries.push_back(std::move(entry));
    // Drops the oldest entries until the total is at most kMaxChars; the newest entry always
    // stays.
    while (m_length > kMaxChars && m_entries.size() > 1) {
        m_length -= m_entries.front().length();
        m_entries.pop_front();
    }
    m_changed = true;
    return true;
}

void LogBuffer::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_length = 0;
    m_changed = true;
}

bool LogBuffer::TakeIfChanged(wxString* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_changed)
        return false;
    m_changed = false;
    if (text)
        *text = JoinLocked();
    return true;
}

wxString LogBuffer::Text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return JoinLocked();
}

bool LogBuffer::IsChanged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changed;
}

wxString LogBuffer::JoinLocked() const
{
    wxString all;
    // m_length is the sum of the entry lengths, so one reservation fits the joined text.
    all.reserve(m_length);
    for (const wxString& entry : m_entries)
        all += entry;
    return all;
}

} // namespace mvx
