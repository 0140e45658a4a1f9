/*
 * Stores one row's comment and key, and sets its kind, value and shown text together.
 */
#include "frame/wxDRMItemData.h"

namespace mvx {

wxDRMItemData::wxDRMItemData(const wxString& comment, const wxString& key)
    : m_comment(comment), m_key(key)
{
}

void wxDRMItemData::SetCtrl(wxCtrlStyle kind, const wxString& value, const wxString& text)
{
    m_kind = kind;
    m_value = value;
    // Keeps the shown text from being empty unless the value is.
    m_text = text.empty() ? value : text;
}

} // namespace mvx
