// Starts the conversion of one queue item: gives it a fresh engine driver,
// picks a clash-free target in the output folder, builds the engine's
// command line from the item's profile clone and probe, has a PSP target's
// thumbnail written first, and starts the engine.
//
// Threads: GUI thread. Start holds m_mutex from the choice of the target
// until the engine has started, so no two starts can pick the same name.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <functional>
#include <memory>

class MediaItemData;
class QVORedir;

namespace mvx {

class CConvertStarter {
public:
    // How long a thumbnail run may take before it is killed.
    static constexpr int kThumbnailTimeoutMs = 5500;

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
    void Start(MediaItemData& item, const std::function<bool(const wxString&)>& taken = {},
               const std::function<void(MediaItemData&)>& beforeStart = {});

    // The output folder: "OutputDir", else ~/Movies/<application name>.
    static wxString OutputFolder();
    static wxString EnginePath();

    // The command line of an item's conversion to `target` (the option pass
    // of the clone runs here).
    static wxString ConvertCommand(MediaItemData& item, const wxString& target);

private:
    void WriteThumbnail(MediaItemData& item, const wxString& arch);

    bool m_overwrite = false;
    wxMutex m_mutex;
};

} // namespace mvx
