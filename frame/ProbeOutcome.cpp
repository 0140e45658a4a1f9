/*
 * Probes one source through GetAVFileInfo and turns the answer into a ProbeOutcome, usable only
 * when the file opened with a nonzero duration. When it is not usable, the reason is taken in this
 * order: a stop request, then the probe's own failure text, then a diagnosis made here from the
 * file's stat entry.
 */
#include "frame/ProbeOutcome.h"

#include "frame/GetAVFileInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvx {

namespace {

// Why a probe found nothing to convert, for the log.
wxString ProbeProblem(const wxString& path, bool opened, const _QVOFileInfo& info)
{
    // An opened file failed only on its streams or duration, so no stat is needed.
    if (opened) {
        if (info.videoStreams.empty() && info.audioStreams.empty())
            return wxT("No streams: the file holds no audio or video to convert: ") + path;
        return wxT("No duration: the length of the file cannot be found: ") + path;
    }
    const wxCharBuffer name = path.fn_str();
    struct stat st {};
    if (::stat(name, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return wxT("No such file: ") + path;
        return wxString::Format(wxT("The file cannot be reached (%s): %s"), wxString::FromUTF8(std::strerror(errno)), path);
    }
    if (S_ISDIR(st.st_mode))
        return wxT("A folder is not a media file: ") + path;
    // Never opened here: a pipe's open would wait for a writer.
    if (S_ISFIFO(st.st_mode))
        return wxT("A named pipe is not a media file: only regular files are read: ") + path;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return wxT("A device is not a media file: only regular files are read: ") + path;
    if (!S_ISREG(st.st_mode))
        return wxT("Not a regular file: only regular files are read: ") + path;
    // Opening the file for reading tells unreadable files apart from unknown formats; the
    // descriptor is closed at once.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return wxString::Format(wxT("Permission denied: the file cannot be read (%s): %s"),
                                wxString::FromUTF8(std::strerror(errno)), path);
    ::close(fd);
    // Size is checked after readability, so an unreadable empty file reads as permission denied.
    if (st.st_size == 0)
        return wxT("The file is empty: ") + path;
    return wxT("Unknown format: the file is not media this application can read: ") + path;
}

} // namespace

ProbeOutcome ProbeSource(const wxString& path, const ProbeStop& stop)
{
    ProbeOutcome out;
    wxString failure;
    const bool opened = GetAVFileInfo(path, out.info, failure, &stop);
    const _QVOFileInfo& p = out.info;
    // Only hours, minutes and seconds are tested. A duration made of microseconds alone therefore
    // counts as unusable.
    out.usable = opened && (p.hours > 0 || p.minutes > 0 || p.seconds > 0);
    // Whenever the outcome is unusable, a stop is reported before any other reason.
    if (!out.usable && stop)
        out.problem = wxT("Reading the file was stopped: ") + path;
    else if (!out.usable)
        out.problem = failure.empty() ? ProbeProblem(path, opened, p) : failure;
    return out;
}

} // namespace mvx
