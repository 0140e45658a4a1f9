/*
 * Holds the global skin manager: a list of library entries, the current skin folder, and a
 * registry of item pointers that LoadSkin visits. Items join with AddItem and leave through
 * RemoveItem, which their destructors call.
 */
#include "ui/CSkinMgr.h"

#include "ui/CSkinItem.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <algorithm>

CSkinMgr g_skinMgr;

CSkinMgr::CSkinMgr() = default;

CSkinMgr::~CSkinMgr()
{
    m_items.clear();
}

void CSkinMgr::SetSkinLibPath(const wxString& folder)
{
    m_strLibPath = folder;
    // The items stay alive after this; their later RemoveItem calls find nothing and return false.
    m_items.clear();
}

unsigned CSkinMgr::LoadSkinList()
{
    // wxDir lists names with and without a dot alike; without wxDIR_HIDDEN
    // it skips names beginning with '.'.
    if (!m_strLibPath.empty() && wxDir::Exists(m_strLibPath)) {
        wxLogNull quiet;
        wxDir dir(m_strLibPath);
        wxString name;
        if (dir.IsOpened()) {
            // Entries are appended to any already listed, so calling this twice without Clear
            // lists them twice.
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS); more;
                 more = dir.GetNext(&name))
                m_skinList.Add(m_strLibPath + wxT("/") + name);
        }
    }
    return static_cast<unsigned>(m_skinList.size());
}

wxString CSkinMgr::GetSkinPath(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_skinList.size())
        return wxString();
    return m_skinList[index];
}

void CSkinMgr::Clear()
{
    m_skinList.clear();
}

bool CSkinMgr::LoadSkin(const wxString& folder)
{
    m_strSkinPath = folder;
    // An item may leave the registry while it reloads; walk a copy.
    const std::vector<CSkinItem*> items = m_items;
    bool result = true;
    for (CSkinItem* item : items) {
        if (!result)
            break;
        // Skips an item that left the registry during an earlier item's reload.
        if (FindItem(item) >= 0)
            result = item->LoadSkin(folder);
    }
    return result;
}

bool CSkinMgr::AddItem(CSkinItem* item)
{
    // Each pointer is registered once; a second AddItem for it returns false.
    if (FindItem(item) >= 0)
        return false;
    m_items.push_back(item);
    return true;
}

int CSkinMgr::FindItem(CSkinItem* item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CSkinMgr::RemoveItem(CSkinItem* item)
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}
