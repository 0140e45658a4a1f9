// The in-place rename timer of the tree-list row area. A click on the current
// row's editable cell starts it; its expiry opens no editor.
#pragma once

#include <wx/timer.h>

namespace mvx {

class wxTreeListMainWindow;

class wxTreeListRenameTimer : public wxTimer {
public:
    explicit wxTreeListRenameTimer(wxTreeListMainWindow* owner) : m_owner(owner) {}
    void Notify() override {}

private:
    wxTreeListMainWindow* m_owner;
};

} // namespace mvx
