#include "ui/StatusLine.h"

#include <wx/thread.h>
#include <wx/window.h>

namespace mvx {

void StatusLine::Set(const wxString& text)
{
    // wxString's copy shares no buffer with the caller's, so the copy kept
    // here cannot be torn by another thread.
    wxString copy(text.wc_str());
    if (wxThread::IsMain()) {
        wxWindow* window = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text = copy;
            window = m_window;
        }
        // Only the GUI thread destroys the window, so it is still alive here.
        if (window)
            window->Refresh();
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = copy;
    if (m_window && !m_refreshPending.exchange(true)) {
        // Queued under the lock: Detach waits for it, and a destroyed
        // window's pending calls are discarded with it.
        wxWindow* window = m_window;
        window->GetEventHandler()->CallAfter([this, window] {
            m_refreshPending = false;
            window->Refresh();
        });
    }
}

wxString StatusLine::Get() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return wxString(m_text.wc_str());
}

void StatusLine::Attach(wxWindow* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = window;
}

void StatusLine::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = nullptr;
}

} // namespace mvx
