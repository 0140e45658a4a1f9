// The one line of text a status bar shows, writable from any thread. The
// window that shows it attaches itself; a write from another thread posts a
// repaint request to the GUI thread (at most one outstanding at a time), a
// write on the GUI thread repaints directly. After the window detaches (when
// it is destroyed), writes are still accepted and simply shown nowhere.
//
// Threads: Set and Get from any thread; Attach and Detach on the GUI thread.
// m_mutex guards m_text and m_window; m_refreshPending is atomic.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <mutex>

class wxWindow;

namespace mvx {

class StatusLine {
public:
    void Set(const wxString& text);
    wxString Get() const;

    void Attach(wxWindow* window);
    void Detach();

private:
    mutable std::mutex m_mutex;
    wxString m_text;
    wxWindow* m_window = nullptr;
    std::atomic<bool> m_refreshPending{false};
};

} // namespace mvx
