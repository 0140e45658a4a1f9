/*
 * Opens a local path as a descriptor and wraps it in an AVIOContext whose read and seek callbacks
 * are the static Read and Seek functions, which get the FileSource back through the opaque
 * pointer. Regular files read blocking and can seek. Other kinds stay non-blocking, so Read loops
 * and polls, asking the copied interrupt callback before each attempt.
 */
#include "medialib/FileSource.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace mvx {

namespace {
constexpr int kDefaultBufferSize = 32768;
// How often a read that waits for data asks the interrupt callback.
constexpr int kInterruptPollMs = 50;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, int bufferSize,
                                             const AVIOInterruptCB* interrupt, SourceKinds kinds)
{
    // Not blocking, so that the open of a pipe without a writer returns.
    // The kind is judged on what was opened, not on the name, which may
    // name something else by then.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const bool regular = known && S_ISREG(st.st_mode);
    if (!known || S_ISDIR(st.st_mode) || (kinds == SourceKinds::RegularOnly && !regular)) {
        ::close(fd);
        return nullptr;
    }
    // Only a regular file goes back to blocking reads. A pipe or device keeps O_NONBLOCK so that
    // Read can wait in steps and check for an interrupt.
    if (regular)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::unique_ptr<FileSource> source(new FileSource(fd));
    if (interrupt) {
        source->m_interrupt = interrupt->callback;
        source->m_interruptOpaque = interrupt->opaque;
    }
    const int size = bufferSize > 0 ? bufferSize : kDefaultBufferSize;
    auto* buffer = static_cast<unsigned char*>(av_malloc(size));
    // m_io is still null here, so the destructor only closes the descriptor.
    if (!buffer)
        return nullptr;
    source->m_io = avio_alloc_context(buffer, size, 0, source.get(), &FileSource::Read, nullptr,
                                      regular ? &FileSource::Seek : nullptr);
    if (!source->m_io) {
        av_free(buffer);
        return nullptr;
    }
    return source;
}

FileSource::~FileSource()
{
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    ::close(m_fd);
}

bool FileSource::Interrupted() const
{
    return m_interrupt && m_interrupt(m_interruptOpaque) != 0;
}

int FileSource::Read(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<FileSource*>(opaque);
    for (;;) {
        if (self->Interrupted())
            return AVERROR_EXIT;
        const ssize_t n = ::read(self->m_fd, buf, static_cast<size_t>(size));
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return AVERROR_EOF;
        if (errno == EINTR)
            continue;
        // Any other error ends the read. EAGAIN falls through to poll, which waits at most
        // kInterruptPollMs when there is a callback to ask again, and otherwise waits until the
        // descriptor is ready.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return AVERROR(errno);
        // A pipe or device with nothing to read yet.
        struct pollfd wait {self->m_fd, POLLIN, 0};
        ::poll(&wait, 1, self->m_interrupt ? kInterruptPollMs : -1);
    }
}

int64_t FileSource::Seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FileSource*>(opaque);
    // AVSEEK_SIZE asks for the size rather than a move: fstat's current size is returned and the
    // position stays where it is.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(self->m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // The AVSEEK_FORCE bit is masked off so that lseek gets a plain SEEK_SET, SEEK_CUR or
    // SEEK_END.
    const off_t pos = ::lseek(self->m_fd, offset, whence & ~AVSEEK_FORCE);
    return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
}

} // namespace mvx
