// Waits on the engine's standard output and standard error and on a wake-up
// event without spinning: the reader thread sleeps in poll() until a stream
// has data or ends, or until Wake() is called, so an idle or stopped engine
// costs no CPU.
//
// Threads: WaitAndRead and Drain run on the driver's reader thread only;
// Wake may be called from any thread (it only writes the event counter).
#pragma once

#include "app/QVOLineSplitter.h"

#include <wx/string.h>

#include <functional>

class QVOPipeReader {
public:
    enum Stream { STDOUT = 0, STDERR = 1 };
    using Sink = std::function<void(Stream, const wxString&)>;

    // Reads copies of the descriptors (the caller keeps its own): the
    // library closes its pipe ends when it collects the child, which may
    // happen on the GUI thread while this reader is still draining them.
    // -1 for a stream that is not read.
    QVOPipeReader(int outFd, int errFd);
    ~QVOPipeReader();
    QVOPipeReader(const QVOPipeReader&) = delete;
    QVOPipeReader& operator=(const QVOPipeReader&) = delete;

    // Sleeps until a stream has data or ends, or until Wake(); then hands
    // every complete line read to `sink`.
    void WaitAndRead(const Sink& sink);
    // Reads what the streams hold right now without waiting, then hands on
    // the unfinished last line of each stream as well.
    void Drain(const Sink& sink);
    void Wake();

private:
    struct Channel {
        int fd = -1;  // owned; -1 once the stream has ended
        QVOLineSplitter lines;
    };
    // Reads one buffer from `stream` and hands on its complete lines; at the
    // end of the stream also the last unfinished line. False at the end.
    bool ReadOnce(Stream stream, const Sink& sink);
    static void Close(Channel& ch);
    void Deliver(Stream stream, std::vector<wxString>& lines, const Sink& sink);

    Channel m_channels[2];
    int m_wakeFd = -1;  // an eventfd, owned
};
