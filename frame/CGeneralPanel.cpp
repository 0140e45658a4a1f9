/*
 * Builds the general preferences page: a two-choice overwrite box read from "Overwrite" and kept
 * hidden, and a read-only drop-down of process counts from kMinProcessCount to kMaxProcessCount.
 * m_lastGood starts as the stored count, is what GetProcessCount falls back to for text
 * ClampProcessCount cannot use, and is renewed by StoreProcessCount, which writes it to
 * "ProgressNum".
 */
#include "frame/CGeneralPanel.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"
#include "frame/InputRules.h"

#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CGeneralPanel::CGeneralPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    CreateChildren();
    PlaceChildren();
}

void CGeneralPanel::CreateChildren()
{
    const wxString choices[2] = {g_language.GetString(168), g_language.GetString(169)};
    m_overwrite = new wxRadioBox(this, ID_PREF_OVERWRITE, g_language.GetString(167), wxDefaultPosition,
                                 wxSize(440, -1), 2, choices, 2, wxRA_SPECIFY_ROWS);
    // A nonzero stored "Overwrite" selects the first choice, zero or nothing stored the second;
    // IsOverwrite reads the first choice as true.
    m_overwrite->SetSelection(g_pref.GetInt(wxT("Overwrite"), wxT("Preferences"), 0) != 0 ? 0 : 1);
    m_overwrite->Hide();

    m_caption = new wxStaticText(this, wxID_ANY, g_language.GetString(714));

    wxArrayString counts;
    for (int i = mvx::kMinProcessCount; i <= mvx::kMaxProcessCount; ++i)
        counts.Add(wxString::Format(wxT("%d"), i));
    // A stored count that is no number, or out of range, shows as the count
    // the queue will really use.
    m_lastGood = mvx::StoredProcessCount();
    m_count = new wxComboBox(this, ID_PREF_PROCESS_COUNT, wxString::Format(wxT("%d"), m_lastGood),
                             wxDefaultPosition, wxDefaultSize, counts, wxCB_READONLY);
    // The entry index is the count less the least count, e.g. a count of 3 with a least count of 1
    // selects index 2.
    m_count->SetSelection(m_lastGood - mvx::kMinProcessCount);
}

void CGeneralPanel::PlaceChildren()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(20);
    sizer->Add(m_overwrite);
    sizer->AddSpacer(10);
    sizer->Add(m_caption);
    sizer->AddSpacer(5);
    sizer->Add(m_count);
    sizer->AddSpacer(20);
    SetSizer(sizer);
}

bool CGeneralPanel::IsOverwrite() const
{
    return m_overwrite->GetSelection() == 0;
}

int CGeneralPanel::GetProcessCount() const
{
    return mvx::ClampProcessCount(m_count->GetValue(), m_lastGood);
}

void CGeneralPanel::StoreProcessCount()
{
    m_lastGood = GetProcessCount();
    const wxString text = wxString::Format(wxT("%d"), m_lastGood);
    g_pref.PutString(wxT("ProgressNum"), text, wxT("Preferences"));
    // Reselects only when the text shown differs from the count stored, e.g. after a clamp, so the
    // page ends showing what was written.
    if (m_count->GetValue() != text)
        m_count->SetSelection(m_lastGood - mvx::kMinProcessCount);
}
