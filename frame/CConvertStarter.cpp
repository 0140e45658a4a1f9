/*
 * Starts one queue item's conversion. It picks the output folder and a target name that nothing
 * else takes, and records the stamps of the target and its companion files before the run. It then
 * builds the engine command line and either starts the engine driver at once or, for a "psp"
 * profile, first starts a thumbnail run. The queue's ticks later hand that thumbnail run to
 * Continue, which starts the engine. Target choice and engine starts hold the starter's mutex, and
 * the overwrite preference is read only once, at construction.
 */
#include "frame/CConvertStarter.h"

#include "app/CAppPref.h"
#include "app/CProfile.h"
#include "app/QVORedir.h"
#include "frame/EngineCommandLine.h"
#include "frame/FileStamp.h"
#include "frame/MediaItemData.h"
#include "frame/OutputFolder.h"
#include "frame/TargetNaming.h"
#include "frame/ThumbnailRun.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace mvx {

namespace {

// A PSP target has its thumbnail made before the conversion.
bool IsPsp(const CProfile& profile)
{
    // Only the exact format string "psp" counts, so only such profiles get a thumbnail first and a
    // companion file.
    return profile.GetFormatString() == wxT("psp");
}

} // namespace

CConvertStarter::CConvertStarter()
{
    // Read only here, so a later change to the preference does not reach this starter.
    m_overwrite = g_pref.GetInt(wxT("Overwrite"), wxT("Preferences"), 0) != 0;
}

wxString CConvertStarter::OutputFolder()
{
    wxString folder = g_pref.GetString(wxT("OutputDir"), wxT("Preferences"), wxEmptyString);
    // With no folder set, the default is "Movies/<app name>" under the home folder.
    if (folder.empty())
        folder = wxGetHomeDir() + wxT("/Movies/") + g_pref.GetAppName();
    return folder;
}

std::vector<wxString> CConvertStarter::CompanionsOf(const CProfile& profile, const wxString& target)
{
    // Other profiles have no companions, so the queue sees no companion file to guard or remove
    // for them.
    if (IsPsp(profile))
        return {ThumbnailPath(target)};
    return {};
}

wxString CConvertStarter::EnginePath()
{
    return g_pref.GetAppRunDir() + wxT("/kovex");
}

wxString CConvertStarter::ConvertCommand(MediaItemData& item, const wxString& target)
{
    CProfile& profile = *item.GetProfile();
    ConvertRequest r;
    r.enginePath = EnginePath();
    r.optionString = profile.GetOptionString();
    r.profileSize = profile.GetSizeDirect();
    // A video stream whose picture size is unknown (no picture decodes)
    // gives no size: the profile's own, or none.
    if (!item.fileInfo.videoStreams.empty() && item.fileInfo.videoStreams[0].width > 0 &&
        item.fileInfo.videoStreams[0].height > 0) {
        r.hasVideo = true;
        r.videoSize = wxSize(item.fileInfo.videoStreams[0].width, item.fileInfo.videoStreams[0].height);
    }
    // Seconds from the profile's microseconds plus the item's own offset; for example, 2,500,000
    // µs and an offset of 1.5 give 4 seconds.
    r.startSeconds = profile.GetStartTime() / 1000000.0 + item.startOffset;
    r.itemDuration = item.duration;
    r.lengthSeconds = profile.GetDuration() / 1000000.0;
    r.format = profile.GetFormatString();
    r.defExt = profile.GetDefExt();
    r.frameRate = profile.GetFrameRate();
    r.source = item.source;
    r.target = target;
    return BuildConvertCommand(r);
}

void CConvertStarter::Start(MediaItemData& item, const std::function<bool(const wxString&)>& taken,
                            const std::function<void(MediaItemData&)>& beforeStart,
                            const std::function<void()>& onThumbnailEnded)
{
    // Each start replaces the driver of the item's earlier run.
    item.SetDriver(std::make_unique<QVORedir>());
    item.thumbnail.reset();
    item.state = ITEM_CONVERTING;
    item.problem.clear();

    // Made quietly here (a timer tick starts items): the encode command has
    // already told the user when the folder cannot be made.
    const wxString folder = OutputFolder();
    MakeFolder(folder);

    CProfile& profile = *item.GetProfile();
    wxMutexLocker lock(m_mutex);
    auto companions = [&profile](const wxString& target) { return CompanionsOf(profile, target); };
    // `taken` rejects paths that another active item writes or that are a listed item's source, so
    // two runs never share a target.
    item.target = ChooseTargetOnDisk(folder, profile.GetOutputName(), profile.GetDefExt(), item.source,
                                     m_overwrite, taken, companions);
    // Stamped before the engine runs, so the end steps can tell whether this run wrote the target.
    item.targetBefore = FileStamp::Of(item.target);
    item.companions.clear();
    for (const wxString& path : CompanionsOf(profile, item.target))
        item.companions.push_back({path, FileStamp::Of(path)});
    const wxString command = ConvertCommand(item, item.target);
    // Falls back to "ppc" when the preference is missing.
    const wxString arch = g_pref.GetString(wxT("RunArch"), wxT("ARCH"), wxT("ppc"));

    if (IsPsp(profile)) {
        // The picture comes first; its run is watched from the queue's
        // ticks, so the window is not held up while it is made.
        item.thumbnail = std::make_unique<ThumbnailRun>(command, arch);
        // The item stays converting without an engine until Continue finds this run over.
        item.thumbnail->Start(ThumbnailCommand(item), onThumbnailEnded);
        return;
    }
    StartEngine(item, command, arch, beforeStart);
}

bool CConvertStarter::Continue(MediaItemData& item, const std::function<void(MediaItemData&)>& beforeStart)
{
    // False while no thumbnail run exists or it is still going; the next tick tries again.
    if (!item.thumbnail || !item.thumbnail->IsOver())
        return false;
    // The run is destroyed on return, after its saved command and arch have been used.
    const std::unique_ptr<ThumbnailRun> run = std::move(item.thumbnail);
    wxMutexLocker lock(m_mutex);
    StartEngine(item, run->ConvertCommand(), run->Arch(), beforeStart);
    return true;
}

void CConvertStarter::StartEngine(MediaItemData& item, const wxString& command, const wxString& arch,
                                  const std::function<void(MediaItemData&)>& beforeStart)
{
    // Runs before the process starts, so the queue's end callback is set before the engine can
    // end.
    if (beforeStart)
        beforeStart(item);
    item.GetDriver()->StartChildProcess(command, arch);
}

wxString CConvertStarter::ThumbnailCommand(MediaItemData& item)
{
    CProfile& profile = *item.GetProfile();
    const double start =
        EffectiveStart(profile.GetStartTime() / 1000000.0 + item.startOffset, item.duration);
    return BuildThumbnailCommand(EnginePath(), item.source, ThumbnailPath(item.target),
                                 ThumbnailTime(start > 0 ? start : 0));
}

} // namespace mvx
