// The thumbnail run of a PSP conversion and the engine start it holds back.
// The picture is a side product: the conversion starts once the run is
// over, whether it wrote the picture or not, and a run that takes longer
// than kTimeoutMs is ended (asked to stop, killed when it has not stopped
// within the stop grace). Nothing here waits: the queue asks IsOver from its
// ticks, so the window keeps answering while the picture is made. Releasing
// the object ends a run still going.
//
// Threads: GUI thread. The function given to Start hears of the run's end
// on the thread that reports it.
#pragma once

#include "app/QVORedir.h"

#include <wx/string.h>

#include <chrono>
#include <functional>

namespace mvx {

class ThumbnailRun {
public:
    // How long a thumbnail run may take before it is ended.
    static constexpr int kTimeoutMs = 5500;

    // `convertCommand` and `arch`: the engine start that waits for the picture.
    ThumbnailRun(const wxString& convertCommand, const wxString& arch);
    ThumbnailRun(const ThumbnailRun&) = delete;
    ThumbnailRun& operator=(const ThumbnailRun&) = delete;

    // Starts the engine on the thumbnail command line. `onEnded` hears of
    // the run's end by itself; it must only post the news.
    void Start(const wxString& command, std::function<void()> onEnded);
    // Whether the conversion may start: the run has ended, or it has taken
    // too long and has been ended here.
    bool IsOver();
    // Asks a running thumbnail run to stop, without waiting.
    void RequestStop() { m_driver.RequestStop(); }
    // Its end is no longer reported to anyone.
    void ForgetEnd() { m_driver.SetOnEnded({}); }

    const wxString& ConvertCommand() const { return m_convertCommand; }
    const wxString& Arch() const { return m_arch; }

private:
    using Clock = std::chrono::steady_clock;

    QVORedir m_driver;
    wxString m_convertCommand;
    wxString m_arch;
    Clock::time_point m_deadline;  // when the run is asked to stop
    Clock::time_point m_killAt;    // when it is killed, once asked
    bool m_stopAsked = false;
};

} // namespace mvx
