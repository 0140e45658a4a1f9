// The general page of the preferences: how many engine processes may run at
// once (1 to 10), and the overwrite choice, which is built but kept hidden.
//
// Threads: GUI thread only.
#pragma once

#include <wx/panel.h>

class wxComboBox;
class wxRadioBox;
class wxStaticText;

enum { ID_PREF_OVERWRITE = 1110, ID_PREF_PROCESS_COUNT = 1111 };

class CGeneralPanel : public wxPanel {
public:
    explicit CGeneralPanel(wxWindow* parent);

    void CreateChildren();
    void PlaceChildren();

    // True when the overwrite choice's first entry is selected.
    bool IsOverwrite() const;
    // The shown process count: a number is clamped to 1-10; anything else
    // gives the last good count.
    int GetProcessCount() const;
    // Stores the shown process count as "ProgressNum" and shows what was
    // stored.
    void StoreProcessCount();

    wxRadioBox* GetOverwriteBox() const { return m_overwrite; }
    wxComboBox* GetProcessCombo() const { return m_count; }

private:
    wxStaticText* m_caption = nullptr;  // child windows, owned by the page
    wxRadioBox* m_overwrite = nullptr;
    wxComboBox* m_count = nullptr;
    int m_lastGood = 2;
};
