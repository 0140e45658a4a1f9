#include "frame/MediaItemData.h"

#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/GetAVFileInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a probe found nothing to convert, for the log.
wxString ProbeProblem(const wxString& path, bool opened, const _QVOFileInfo& info)
{
    if (opened) {
        if (info.videoStreams.empty() && info.audioStreams.empty())
            return wxT("No streams: the file holds no audio or video to convert: ") + path;
        return wxT("No duration: the length of the file cannot be found: ") + path;
    }
    struct stat st {};
    if (::stat(path.fn_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return wxT("No such file: ") + path;
        return wxString::Format(wxT("The file cannot be reached (%s): %s"), wxString::FromUTF8(std::strerror(errno)), path);
    }
    if (S_ISDIR(st.st_mode))
        return wxT("A folder is not a media file: ") + path;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return wxString::Format(wxT("Permission denied: the file cannot be read (%s): %s"),
                                wxString::FromUTF8(std::strerror(errno)), path);
    ::close(fd);
    if (st.st_size == 0)
        return wxT("The file is empty: ") + path;
    return wxT("Unknown format: the file is not media this application can read: ") + path;
}

} // namespace

MediaItemData::MediaItemData(const wxString& src) : source(src) {}

MediaItemData::~MediaItemData() = default;

bool MediaItemData::Probe()
{
    wxString failure;
    const bool opened = GetAVFileInfo(source, fileInfo, failure);
    duration = fileInfo.hours * 3600 + fileInfo.minutes * 60 + fileInfo.seconds;
    const bool usable =
        opened && (fileInfo.hours > 0 || fileInfo.minutes > 0 || fileInfo.seconds > 0);
    state = usable ? ITEM_IDLE : ITEM_UNUSABLE;
    if (usable)
        problem.clear();
    else
        problem = failure.empty() ? ProbeProblem(source, opened, fileInfo) : failure;
    return usable;
}

void MediaItemData::SetProfile(std::unique_ptr<CProfile> profile) { m_profile = std::move(profile); }

void MediaItemData::SetDriver(std::unique_ptr<QVORedir> driver) { m_driver = std::move(driver); }
