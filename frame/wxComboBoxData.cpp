/*
 * Keeps a drop-down's entries in display order, each owned through a unique_ptr. Appending never
 * moves existing entries, so pointers handed out stay valid while the list lives. Lookups scan in
 * order and return the first entry that matches exactly, or null.
 */
#include "frame/wxComboBoxData.h"

namespace mvx {

size_t wxComboBoxData::AppendItemData(const wxString& name, const wxString& value, long number,
                                      long kind)
{
    m_entries.push_back(std::make_unique<wxEditComboBoxItemData>(name, value, number, kind));
    // The new entry is last, so its index is size - 1: the first append returns 0.
    return m_entries.size() - 1;
}

size_t wxComboBoxData::AppendItemData(const wxString& name, long value, long extra, long number,
                                      long kind)
{
    // The number is written in decimal (42 becomes "42"), and `extra` is set on the entry the
    // first overload just made.
    const size_t index = AppendItemData(name, wxString::Format(wxT("%ld"), value), number, kind);
    m_entries[index]->SetExtra(extra);
    return index;
}

wxEditComboBoxItemData* wxComboBoxData::GetItem(size_t index) const
{
    // A past-the-end index gives null rather than undefined access.
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

wxArrayString wxComboBoxData::GetNameArray() const
{
    wxArrayString names;
    for (const auto& entry : m_entries)
        names.Add(entry->GetName());
    return names;
}

wxArrayString wxComboBoxData::GetValueArray() const
{
    wxArrayString values;
    for (const auto& entry : m_entries)
        values.Add(entry->GetValue());
    return values;
}

wxEditComboBoxItemData* wxComboBoxData::FindItemByName(const wxString& name) const
{
    for (const auto& entry : m_entries) {
        // Exact, case-sensitive comparison; with duplicate names the earliest entry wins.
        if (entry->GetName() == name)
            return entry.get();
    }
    return nullptr;
}

wxEditComboBoxItemData* wxComboBoxData::FindItemByValue(const wxString& value) const
{
    // Same scan by value text, so 42 is found only as "42".
    for (const auto& entry : m_entries) {
        if (entry->GetValue() == value)
            return entry.get();
    }
    return nullptr;
}

} // namespace mvx
