#include "frame/OpenDialogs.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <glib-object.h>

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

// GTK's own dialogs (the message boxes) run a loop of their own that
// EndModal does not reach. Answering them as the window manager's close
// button does ends that loop; the box then returns Cancel.
bool EndNativeDialog(wxDialog& dialog)
{
    auto* widget = static_cast<GObject*>(static_cast<gpointer>(dialog.GetHandle()));
    const GType gtkDialog = g_type_from_name("GtkDialog");
    if (!widget || gtkDialog == 0 || !g_type_is_a(G_OBJECT_TYPE(widget), gtkDialog))
        return false;
    constexpr gint kResponseDeleteEvent = -4;  // GTK_RESPONSE_DELETE_EVENT
    g_signal_emit_by_name(widget, "response", kResponseDeleteEvent);
    return true;
}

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
        else
            EndNativeDialog(**it);
    }
}

} // namespace mvx
