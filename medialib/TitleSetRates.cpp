#include "medialib/TitleSetRates.h"

#include "medialib/IfoInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx {

namespace {

// The title's video attributes in its information table; the video standard
// is bits 5 and 4 of their first byte (0 525 lines at 30000/1001, 1 625
// lines at 25).
constexpr off_t kVideoAttributes = 0x200;
// The back end's own sample rate, and its output frame rate indices.
constexpr int kOwnSampleRate = 2;
constexpr int kRate25 = 2;
constexpr int kRate2997 = 3;

} // namespace

FormatParameters OwnRateParameters(const std::string& path)
{
    FormatParameters params;
    if (!IsTitleSetName(path))
        return params;
    // Not blocking, and regular files only: a pipe named like an IFO file
    // would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return params;
    struct stat st {};
    unsigned char attributes = 0;
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      ::pread(fd, &attributes, 1, kVideoAttributes) == 1;
    ::close(fd);
    if (!read)
        return params;
    const int standard = (attributes >> 4) & 0x03;
    if (standard > 1)
        return params;
    params.ifo_out_frame_rate = standard == 1 ? kRate25 : kRate2997;
    params.ifo_downsampling = kOwnSampleRate;
    return params;
}

} // namespace mvx
