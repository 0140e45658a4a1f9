// The skin manager: knows the folder that holds the skins, lists it, holds the
// current skin folder, and keeps a registry of skinnable objects that reload
// their pictures whenever a skin is loaded. The process has one, g_skinMgr.
//
// Threads: GUI thread only; nothing is locked.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class CSkinItem;

class CSkinMgr {
public:
    CSkinMgr();
    virtual ~CSkinMgr();
    CSkinMgr(const CSkinMgr&) = delete;
    CSkinMgr& operator=(const CSkinMgr&) = delete;

    // Sets the library folder and empties the registry.
    void SetSkinLibPath(const wxString& folder);
    const wxString& GetSkinLibPath() const { return m_strLibPath; }

    // Appends the full path of every entry of the library folder that is not
    // hidden (files and folders alike) and returns the list's size.
    unsigned LoadSkinList();
    // The list entry at index, "" outside the list.
    wxString GetSkinPath(int index) const;
    // Empties the skin list (not the registry).
    void Clear();

    // Sets the current skin folder without reloading anything.
    void SetSkinPath(const wxString& folder) { m_strSkinPath = folder; }
    // The skin every skinned window reads its pictures from.
    const wxString& GetCurrentSkinPath() const { return m_strSkinPath; }

    // Makes folder current and asks the registered items to reload, in
    // registration order, until one returns false.
    bool LoadSkin(const wxString& folder);

    bool AddItem(CSkinItem* item);
    int FindItem(CSkinItem* item) const;
    bool RemoveItem(CSkinItem* item);

private:
    wxArrayString m_skinList;
    wxString m_strLibPath;
    wxString m_strSkinPath;
    std::vector<CSkinItem*> m_items;  // not owned
};

extern CSkinMgr g_skinMgr;
