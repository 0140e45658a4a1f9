/*
 * Runs the preferences dialog modally, then pushes its overwrite and process-limit settings into
 * the main frame's queue. The profile panel is reloaded only when the shown profiles changed.
 */
#include "frame/PreferencesCommand.h"

#include "frame/CMainFrame.h"
#include "frame/CMediaListWnd.h"
#include "frame/CPropertyDlg.h"
#include "frame/CPropfileSet.h"

namespace mvx {

bool ShowPreferences(wxWindow* parent, int page)
{
    CPropertyDlg dialog(parent, page);
    dialog.ShowModal();
    CMainFrame* frame = GetMainFrm();
    // The settings are read whatever button closed the dialog. Without a main frame or queue panel
    // they are dropped.
    if (CMediaListWnd* queue = frame ? frame->GetQueuePanel() : nullptr) {
        queue->GetQueue().Starter().SetOverwrite(dialog.IsOverwrite());
        queue->SetMaxProgressNum(dialog.GetMaxProgressNum());
    }
    const bool changed = dialog.IsProfileChanged();
    if (CPropfileSet* panel = frame ? frame->GetProfilePanel() : nullptr; panel && changed)
        panel->InitProfile();
    return changed;
}

} // namespace mvx
