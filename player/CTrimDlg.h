// The trim dialog: cuts a queue item to a start and a length in whole
// seconds with the help of its own preview (the trim panel). The main
// window's preview is stopped when the dialog is built, since there is one
// player per process; the dialog's own preview is stopped and its player
// thread joined whenever the dialog ends, whichever way.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dialog.h>

class CTrimPanel;
class MediaItemData;
class wxButton;

enum { ID_TRIM_PANEL = 1090, ID_TRIM_RESET = 1091 };

class CTrimDlg : public wxDialog {
public:
    // `start` and `duration` in seconds (duration 0: to the item's end).
    CTrimDlg(long start, long duration, MediaItemData* item, wxWindow* parent);
    ~CTrimDlg() override;

    // Valid after OK: the begin and the length from it, never negative.
    int GetStartTime() const { return static_cast<int>(m_start); }
    int GetDuration() const { return static_cast<int>(m_duration); }
    // Valid after OK: the trim cuts something off the item.
    bool IsTrimmed() const { return m_trimmed; }

    void PlaceChildren();
    void OnBnClickedOK(wxCommandEvent& event);
    void OnBnClickedReset(wxCommandEvent& event);
    // OK only for a trim that keeps something (an empty one would convert
    // the whole item).
    void OnUpdateOK(wxUpdateUIEvent& event);
    // Every way out of the modal loop passes here.
    void EndModal(int code) override;

    CTrimPanel* GetPanel() const { return m_panel; }

private:
    CTrimPanel* m_panel = nullptr;  // child windows, owned by the dialog
    wxButton* m_reset = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    long m_start = 0;
    long m_duration = 0;
    bool m_trimmed = false;

    wxDECLARE_EVENT_TABLE();
};
