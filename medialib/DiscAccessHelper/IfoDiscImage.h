// A title set's IFO file (bytes already checked) as the only file of a disc
// image held in memory, for libdvdread to read the title set's information
// from where it must find no backup copy. The image is a file in memory
// (memfd) that libdvdread opens through /proc/self/fd, so nothing is written
// to any folder: however the process ends, nothing of it is left behind.
// Without /proc the image cannot be opened, and the error says so.
//
// The image is a small UDF volume: a root folder holding VIDEO_TS, which
// holds "VTS_nn_0.IFO" and nothing else.
//
// Threads: any thread; each object is used by the thread that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <dvdread/dvd_reader.h>
}

namespace mvx::dah {

class IfoDiscImage {
public:
    // The image, opened by libdvdread (messages go to `logger`); null with
    // `error` set when libdvdread does not take it.
    static std::unique_ptr<IfoDiscImage> Open(const std::vector<uint8_t>& ifo, int titleSet,
                                              const dvd_logger_cb* logger, std::string& error);
    // Closes libdvdread's reader; whatever was read through it must be
    // closed first.
    ~IfoDiscImage();
    IfoDiscImage(const IfoDiscImage&) = delete;
    IfoDiscImage& operator=(const IfoDiscImage&) = delete;

    dvd_reader_t* Reader() const { return m_dvd; }

private:
    IfoDiscImage() = default;

    int m_fd = -1;
    dvd_reader_t* m_dvd = nullptr;
};

} // namespace mvx::dah
