// A local file opened for reading, with the AVIOContext that libavformat and
// our own readers read it through. Only plain local paths are opened: no
// protocol prefix of the name is interpreted, and a directory is refused.
// A named pipe, socket or device is opened without waiting for a writer,
// read as it comes and not seekable; while such an input has no data, the
// read waits in short steps and gives up (AVERROR_EXIT) as soon as the
// interrupt callback, when one is given, says so. An open may ask for
// regular files only: a pipe or device is then refused without a read.
//
// Threads: one FileSource is used by one thread at a time (whoever reads the
// input it belongs to).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVIOContext;
struct AVIOInterruptCB;

namespace mvx {

// Which kinds of file an open takes.
enum class SourceKinds {
    Any,          // regular files, pipes, sockets and devices
    RegularOnly,  // regular files: a reader that must never wait on a writer
};

class FileSource {
public:
    // Opens `path`; `bufferSize` > 0 sets the I/O buffer size, else the
    // default is used. Returns null when the file cannot be opened for
    // reading (missing, permission denied, a directory, or not a regular
    // file when `kinds` asks for one). `interrupt` (may be null) is copied.
    static std::unique_ptr<FileSource> Open(const std::string& path, int bufferSize,
                                            const AVIOInterruptCB* interrupt = nullptr,
                                            SourceKinds kinds = SourceKinds::Any);

    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    AVIOContext* Io() const { return m_io; }

private:
    explicit FileSource(int fd) : m_fd(fd) {}
    static int Read(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    bool Interrupted() const;

    int m_fd;
    AVIOContext* m_io = nullptr;
    int (*m_interrupt)(void*) = nullptr;
    void* m_interruptOpaque = nullptr;
};

} // namespace mvx
