#include "medialib/TitleSetRates.h"

#include "medialib/IfoInput.h"

#include <cstring>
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

// The title's video attributes from the information file `path`: false when
// it is no regular file or does not start as a title set's information
// table. Not blocking: a pipe named like one would wait for a writer.
bool ReadVideoAttributes(const std::string& path, unsigned char& attributes)
{
    static const char kId[] = "DVDVIDEO-VTS";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    char id[sizeof kId - 1] = {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      ::pread(fd, id, sizeof id, 0) == ssize_t(sizeof id) && std::memcmp(id, kId, sizeof id) == 0 &&
                      ::pread(fd, &attributes, 1, kVideoAttributes) == 1;
    ::close(fd);
    return read;
}

// The backup copy beside an IFO file: the same name ending in "BUP", in the
// case of the IFO file's extension.
std::string BackupName(const std::string& ifoPath)
{
    const bool lower = ifoPath.size() >= 3 && ifoPath.compare(ifoPath.size() - 3, 3, "ifo") == 0;
    return ifoPath.substr(0, ifoPath.size() - 3) + (lower ? "bup" : "BUP");
}

} // namespace

FormatParameters OwnRateParameters(const std::string& path)
{
    FormatParameters params;
    if (!IsTitleSetName(path))
        return params;
    // The title set is read from its backup copy when its IFO file is no
    // title set's information at all (empty, a pipe, a device): its rates
    // are read from there too.
    unsigned char attributes = 0;
    if (!ReadVideoAttributes(path, attributes) && !ReadVideoAttributes(BackupName(path), attributes))
        return params;
    const int standard = (attributes >> 4) & 0x03;
    if (standard > 1)
        return params;
    params.ifo_out_frame_rate = standard == 1 ? kRate25 : kRate2997;
    params.ifo_downsampling = kOwnSampleRate;
    return params;
}

} // namespace mvx
