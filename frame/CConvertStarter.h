// Starts the conversion of one queue item: gives it a fresh engine driver,
// picks a target in the output folder that clashes with nothing, neither
// itself nor the thumbnail it brings, builds the engine's
// command line from the item's profile clone and probe, has a PSP target's
// thumbnail written first, and starts the engine.
//
// Threads: GUI thread. m_mutex is held from the choice of the target until
// the engine (or, for a PSP target, the thumbnail run) has started, and
// again while the engine of a start that waited for its thumbnail starts;
// the chosen target belongs to the converting item from the first moment,
// so no two starts can pick the same name.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <functional>
#include <memory>
#include <vector>

class CProfile;
class MediaItemData;
class QVORedir;

namespace mvx {

class CConvertStarter {
public:
    CConvertStarter();

    // Overwrite setting (from "Overwrite" at construction).
    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool GetOverwrite() const { return m_overwrite; }

    // Starts `item` with a new driver, which replaces the item's previous
    // one. The item must hold a profile clone. The driver is started even when the
    // output folder could not be made: the engine then fails and reports it.
    // `taken` tells the paths no target may take whatever the overwrite
    // setting (what other conversions write, the queue's sources).
    // `beforeStart` sees the item with its new driver just before the
    // engine starts (to connect it to windows, to watch its end).
    // For a PSP target only the thumbnail run starts here: the item is then
    // converting with its target chosen, and starting (IsStarting) until
    // Continue starts its engine. `onThumbnailEnded` hears of that run's
    // end on the thread that reports it; it must only post the news.
    void Start(MediaItemData& item, const std::function<bool(const wxString&)>& taken = {},
               const std::function<void(MediaItemData&)>& beforeStart = {},
               const std::function<void()>& onThumbnailEnded = {});
    // Starts the engine of a starting item once its thumbnail run is over
    // (see ThumbnailRun); true when it started now.
    bool Continue(MediaItemData& item, const std::function<void(MediaItemData&)>& beforeStart = {});

    // The files a conversion with `profile` to `target` writes beside the
    // target: a PSP target's thumbnail.
    static std::vector<wxString> CompanionsOf(const CProfile& profile, const wxString& target);

    // The output folder: "OutputDir", else ~/Movies/<application name>.
    static wxString OutputFolder();
    static wxString EnginePath();

    // The command line of an item's conversion to `target` (the option pass
    // of the clone runs here).
    static wxString ConvertCommand(MediaItemData& item, const wxString& target);

private:
    // The thumbnail command line of an item whose target is chosen.
    static wxString ThumbnailCommand(MediaItemData& item);
    void StartEngine(MediaItemData& item, const wxString& command, const wxString& arch,
                     const std::function<void(MediaItemData&)>& beforeStart);

    bool m_overwrite = false;
    wxMutex m_mutex;
};

} // namespace mvx
