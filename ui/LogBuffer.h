// The text the log window shows, collected from any thread. Each accepted
// text is kept as one entry, two spaces followed by the text. The buffer holds
// at most kMaxChars characters: when an append goes past that, the oldest
// entries are dropped, so the newest lines are always kept.
//
// Threads: Append and Clear from any thread (engine reader threads and the
// GUI thread); TakeIfChanged on the GUI thread. m_mutex guards m_entries,
// m_length and m_changed; no other lock is taken while it is held.
#pragma once

#include <wx/string.h>

#include <deque>
#include <mutex>

namespace mvx {

class LogBuffer {
public:
    static constexpr size_t kMaxChars = 1500;  // the whole buffer
    static constexpr size_t kMaxText = 499;    // one appended text

    // Appends "  " + text when text has 1 to kMaxText characters; returns
    // whether it was kept.
    bool Append(const wxString& text);
    // Empties the buffer and marks it changed.
    void Clear();
    // When the buffer changed since the last call, copies it into *text,
    // clears the changed mark and returns true.
    bool TakeIfChanged(wxString* text);
    // The buffer as it stands (for tests and diagnostics).
    wxString Text() const;
    bool IsChanged() const;

private:
    wxString JoinLocked() const;

    mutable std::mutex m_mutex;
    std::deque<wxString> m_entries;
    size_t m_length = 0;
    bool m_changed = false;
};

} // namespace mvx
