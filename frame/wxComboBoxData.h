// The choices of one property-grid drop-down, in display order. The list
// owns its entries.
#pragma once

#include "frame/wxEditComboBoxItemData.h"

#include <wx/arrstr.h>

#include <memory>
#include <vector>

namespace mvx {

class wxComboBoxData {
public:
    wxComboBoxData() = default;
    wxComboBoxData(const wxComboBoxData&) = delete;
    wxComboBoxData& operator=(const wxComboBoxData&) = delete;

    // Appends an entry; returns its index.
    size_t AppendItemData(const wxString& name, const wxString& value, long number, long kind);
    // As above with the value written as a decimal number, keeping `extra`.
    size_t AppendItemData(const wxString& name, long value, long extra, long number, long kind);

    size_t GetCount() const { return m_entries.size(); }
    // The entry at `index`, or null past the end.
    wxEditComboBoxItemData* GetItem(size_t index) const;
    wxArrayString GetNameArray() const;
    wxArrayString GetValueArray() const;
    // The first entry whose name (value) equals the text exactly, or null.
    wxEditComboBoxItemData* FindItemByName(const wxString& name) const;
    wxEditComboBoxItemData* FindItemByValue(const wxString& value) const;

    const wxString& GetName() const { return m_name; }

private:
    std::vector<std::unique_ptr<wxEditComboBoxItemData>> m_entries;
    wxString m_name;
};

} // namespace mvx
