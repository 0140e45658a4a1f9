/*
 * Decides how one encoder option appears in the property grid. CategoryOf sorts the option by its
 * table flags. MakePropertyRowValue picks the editor, fills the choices from the listed profiles'
 * allowed values and normalises the shown value. Switches get a fixed True/False list, choice
 * options a fixed list, and custom options an editable list that ends in the custom entry. A
 * read-only flag on any listed profile then removes the editor, whatever was chosen before.
 */
#include "frame/PropertyRowValue.h"

#include "app/CArgOption.h"
#include "app/CProfile.h"
#include "app/QVOLanguage.h"

namespace mvx {

PropertyCategory CategoryOf(unsigned flags)
{
    // Video is tested first, so an option flagged both video and audio lands under video. A hidden
    // video option falls through to the later tests.
    if ((flags & ARGOPT_VIDEO) && !(flags & ARGOPT_HIDDEN))
        return PropertyCategory::Video;
    if (flags & ARGOPT_AUDIO)
        return PropertyCategory::Audio;
    if (flags & ARGOPT_GENERAL)
        return PropertyCategory::General;
    if (flags & ARGOPT_TAG)
        return PropertyCategory::Tag;
    if (flags & ARGOPT_HIDDEN)
        return PropertyCategory::Hidden;
    return PropertyCategory::General;
}

bool MatchesWholeValue(const wxString& entry, const wxString& value)
{
    // The " (" suffix keeps a mere prefix from matching; "176" does not match "176x144 (qcif)".
    return entry == value || entry.StartsWith(value + wxT(" ("));
}

wxString SwitchText(const wxString& value)
{
    const bool set = value.IsSameAs(wxT("true"), false) || value.IsSameAs(wxT("yes"), false);
    return set ? wxT("True") : wxT("False");
}

wxString CustomEntryName()
{
    const wxString custom = g_language.GetString(780);
    return (custom.empty() ? wxString(wxT("Custom")) : custom) + wxT(" (...)");
}

wxString CustomEntryNameFor(const wxString& name, const wxString& value)
{
    // Example: name "Custom (...)" and value 123 give "Custom (123)".
    return name.BeforeFirst(wxT('(')) + wxT("(") + value + wxT(")");
}

PropertyRowValue MakePropertyRowValue(const ProfileList& listed, const CProfile& shown,
                                      const wxString& name, unsigned flags)
{
    PropertyRowValue row;
    row.value = shown.GetVal(name);
    if (flags & ARGOPT_SWITCH) {
        row.choices = std::make_unique<wxComboBoxData>();
        row.choices->AppendItemData(wxT("True"), wxEmptyString, 0, wxEditComboBoxItemData::kFixed);
        row.choices->AppendItemData(wxT("False"), wxEmptyString, 0, wxEditComboBoxItemData::kFixed);
        row.value = SwitchText(row.value);
        row.kind = wxCTRL_COMBOBOX;
    } else if (flags & (ARGOPT_CUSTOM | ARGOPT_CHOICE)) {
        row.choices = std::make_unique<wxComboBoxData>();
        wxStringLst allowed;
        CProfile::ListGetListVal(listed, name, allowed);
        for (const wxString& value : allowed) {
            if (!value.empty())
                row.choices->AppendItemData(value, wxEmptyString, 0, wxEditComboBoxItemData::kFixed);
        }
        // An empty value falls back to the profile's default before it is matched against the
        // list.
        if (row.value.empty())
            row.value = shown.GetDefVal(name);
        if (flags & ARGOPT_CUSTOM) {
            if (!row.value.empty()) {
                // A bare value such as 176x144 is replaced by its described entry "176x144
                // (qcif)", so the box shows an entry that is in its list.
                for (const wxString& value : allowed) {
                    if (!value.empty() && MatchesWholeValue(value, row.value)) {
                        row.value = value;
                        break;
                    }
                }
            }
            row.choices->AppendItemData(CustomEntryName(), wxEmptyString, 0,
                                        wxEditComboBoxItemData::kCustom);
            row.kind = wxCTRL_EDIT_COMBOBOX;
        } else {
            row.kind = wxCTRL_COMBOBOX;
        }
    }
    if (CProfile::ListHasFlag(listed, name, ARGOPT_READONLY, false))
        row.kind = wxCTRL_NONE;
    return row;
}

} // namespace mvx
