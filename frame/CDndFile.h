// The drop target of the queue list: hands the dropped paths to the queue
// panel, which keeps those of the listed file types.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dnd.h>

class CMediaListWnd;

class CDndFile : public wxFileDropTarget {
public:
    explicit CDndFile(CMediaListWnd* owner) : m_owner(owner) {}

    // True when at least one file was added; a drop without owner, or of
    // nothing the queue takes, is refused.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    CMediaListWnd* m_owner;  // not owned
};
