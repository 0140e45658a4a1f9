// A skinnable object: owns one background picture and reloads it from a skin
// folder when the skin manager asks. A destroyed item leaves the manager's
// registry by itself, so a later skin load never reaches it.
//
// Threads: GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <memory>

class CSkinItem {
public:
    CSkinItem();
    virtual ~CSkinItem();
    CSkinItem(const CSkinItem&) = delete;
    CSkinItem& operator=(const CSkinItem&) = delete;

    // Loads folder + "/" + picture name as a BMP file, replacing the held
    // picture; a file that cannot be read gives a plain 100 x 100 picture.
    // Always true.
    virtual bool LoadSkin(const wxString& folder);

    const wxString& GetPictureName() const { return m_strPicName; }
    // The loaded picture; null until the first LoadSkin.
    const wxBitmap* GetSkinBitmap() const { return m_pBitmap.get(); }

protected:
    wxString m_strPicName;
    std::unique_ptr<wxBitmap> m_pBitmap;
};

namespace mvx {
// Reads a picture file of the given type without logging when it is missing
// or unreadable; returns an invalid bitmap then.
wxBitmap LoadPicture(const wxString& path, wxBitmapType type);
// The plain picture that stands in for a missing one.
wxBitmap BlankPicture(int width, int height);
} // namespace mvx
