#include "app/QVOPipeReader.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What one drain may read from a stream at most, so that a stream someone
// else keeps writing to cannot hold the end of a run.
constexpr size_t kDrainLimit = 1 << 20;

bool IsReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

} // namespace

QVOPipeReader::QVOPipeReader(int outFd, int errFd)
{
    m_channels[STDOUT].fd = outFd >= 0 ? fcntl(outFd, F_DUPFD_CLOEXEC, 0) : -1;
    m_channels[STDERR].fd = errFd >= 0 ? fcntl(errFd, F_DUPFD_CLOEXEC, 0) : -1;
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

QVOPipeReader::~QVOPipeReader()
{
    for (Channel& ch : m_channels)
        Close(ch);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void QVOPipeReader::Wake()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0)
        (void)!write(m_wakeFd, &one, sizeof one);
}

void QVOPipeReader::WaitAndRead(const Sink& sink)
{
    pollfd fds[3];
    Stream streams[2];
    nfds_t n = 0;
    for (int s = STDOUT; s <= STDERR; ++s) {
        if (m_channels[s].fd < 0)
            continue;
        streams[n] = static_cast<Stream>(s);
        fds[n++] = pollfd{m_channels[s].fd, POLLIN, 0};
    }
    const nfds_t streamCount = n;
    if (m_wakeFd >= 0)
        fds[n++] = pollfd{m_wakeFd, POLLIN, 0};
    // Without a wake-up event (it could not be made) a short timeout lets
    // the caller see its flags change.
    const int timeoutMs = m_wakeFd >= 0 ? -1 : 1;
    if (poll(fds, n, timeoutMs) <= 0)
        return;  // interrupted: the caller checks its flags and comes back
    for (nfds_t i = 0; i < streamCount; ++i)
        if (fds[i].revents != 0)
            ReadOnce(streams[i], sink);
    if (streamCount < n && (fds[streamCount].revents & POLLIN)) {
        uint64_t count;
        (void)!read(m_wakeFd, &count, sizeof count);
    }
}

void QVOPipeReader::Drain(const Sink& sink)
{
    for (int s = STDOUT; s <= STDERR; ++s) {
        const Stream stream = static_cast<Stream>(s);
        Channel& ch = m_channels[s];
        for (size_t taken = 0; ch.fd >= 0 && taken < kDrainLimit && IsReadable(ch.fd); taken += 4096)
            if (!ReadOnce(stream, sink))
                break;
        std::vector<wxString> last;
        ch.lines.Flush(last);
        Deliver(stream, last, sink);
    }
}

bool QVOPipeReader::ReadOnce(Stream stream, const Sink& sink)
{
    Channel& ch = m_channels[stream];
    char buffer[4096];
    const ssize_t got = read(ch.fd, buffer, sizeof buffer);
    std::vector<wxString> lines;
    if (got > 0) {
        ch.lines.Feed(buffer, static_cast<size_t>(got), lines);
        Deliver(stream, lines, sink);
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    // End of the stream (or an error on it): the last line without an end
    // is complete, and the stream is not waited on any more.
    Close(ch);
    ch.lines.Flush(lines);
    Deliver(stream, lines, sink);
    return false;
}

void QVOPipeReader::Close(Channel& ch)
{
    if (ch.fd >= 0)
        close(ch.fd);
    ch.fd = -1;
}

void QVOPipeReader::Deliver(Stream stream, std::vector<wxString>& lines, const Sink& sink)
{
    for (const wxString& line : lines)
        sink(stream, line);
    lines.clear();
}
