// One queue item, held by its list row: the source, the target of the last
// start, the probe of the source, the engine driver of the last start, the
// item's own profile clone, and its progress and state.
//
// Threads: GUI thread only.
#pragma once

#include "frame/CProbePool.h"
#include "frame/FileStamp.h"
#include "frame/MediaItemState.h"
#include "frame/ProbeOutcome.h"
#include "frame/_QVOFileInfo.h"

#include <wx/treebase.h>

#include <memory>
#include <vector>

class CProfile;
class QVORedir;
namespace mvx {
class ThumbnailRun;
} // namespace mvx

class MediaItemData : public wxTreeItemData {
public:
    explicit MediaItemData(const wxString& source = wxString());
    ~MediaItemData() override;
    MediaItemData(const MediaItemData&) = delete;
    MediaItemData& operator=(const MediaItemData&) = delete;

    // Probes the source into `fileInfo`, sets `duration` to its whole
    // seconds and the state to ITEM_UNUSABLE when the probe failed or found
    // no duration, else ITEM_IDLE. Returns whether the item is usable.
    bool Probe();
    // Takes what a probe of the source found, as Probe does; an item queued
    // while it was being read stays queued when it is usable.
    bool ApplyProbe(mvx::ProbeOutcome outcome);
    // Whether the source is still being probed in the background: until
    // then the item has no duration or streams and is not started.
    bool IsReading() const { return reading.Active(); }
    // Whether the item is converting but its engine waits for the
    // thumbnail run before it (a PSP target).
    bool IsStarting() const { return thumbnail != nullptr; }
    // Whether the preview may open the source in this process. A DVD title
    // set is read here only once its probe process found it usable: the
    // reading libraries follow a damaged one's tables wherever they point,
    // and would take the application down with them.
    bool MayPreview() const;

    // The item's own profile clone; setting one releases the previous one.
    CProfile* GetProfile() const { return m_profile.get(); }
    void SetProfile(std::unique_ptr<CProfile> profile);

    // The engine driver of the last start (null before the first). The item
    // owns it: a new start's driver releases the previous one, and releasing
    // the item releases its driver (which kills an engine still running).
    QVORedir* GetDriver() const { return m_driver.get(); }
    void SetDriver(std::unique_ptr<QVORedir> driver);

    wxString source;       // full path of the added file
    wxString target;       // path chosen at the last start
    _QVOFileInfo fileInfo; // the probe of the source
    int duration = 0;      // whole seconds of the source
    int startOffset = 0;   // seconds added to the profile's start time
    int percent = 0;       // progress last shown, 0 to 100
    MediaItemState state = ITEM_IDLE;

    // The target as it was just before the last start, so a failed or
    // broken run removes only what it wrote itself.
    mvx::FileStamp targetBefore;
    // The files the last start writes beside its target (a PSP target's
    // thumbnail), each as its path was just before that start: they go with
    // a target the run does not leave, and only when the run wrote them.
    struct Companion {
        wxString path;
        mvx::FileStamp before;
    };
    std::vector<Companion> companions;
    // Why the item cannot be converted or failed before any engine ran (no
    // such file, no streams, ...); shown in the log when the row is selected.
    wxString problem;
    // Taken into the queue's current run by Encode; the overall progress
    // counts only these.
    bool inSession = false;
    // The background probe asked for the source; releasing it (the row is
    // removed) withdraws the probe.
    mvx::CProbePool::Ticket reading;
    // The thumbnail run of a start whose engine has not started yet;
    // releasing it (the start is ended, the row removed) ends that run.
    std::unique_ptr<mvx::ThumbnailRun> thumbnail;

private:
    std::unique_ptr<QVORedir> m_driver;
    std::unique_ptr<CProfile> m_profile;
};
