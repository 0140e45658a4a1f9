#include "frame/OpenDialogs.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <vector>

namespace mvx {

namespace {

class DialogTracker : public wxModalDialogHook {
public:
    std::vector<wxDialog*> open;

protected:
    int Enter(wxDialog* dialog) override
    {
        open.push_back(dialog);
        return wxID_NONE;  // the dialog is shown as usual
    }
    void Exit(wxDialog* dialog) override
    {
        open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
    }
};

DialogTracker* g_tracker = nullptr;

} // namespace

void TrackOpenDialogs()
{
    if (g_tracker)
        return;
    // Lives as long as the process; the hook list holds it.
    g_tracker = new DialogTracker;
    g_tracker->Register();
}

void EndOpenDialogs()
{
    if (!g_tracker)
        return;
    const std::vector<wxDialog*> open = g_tracker->open;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->IsModal())
            (*it)->EndModal(wxID_CANCEL);
    }
}

} // namespace mvx
