/*
 * Loads a skinnable item's picture using two helpers: LoadPicture reads a file quietly, and
 * BlankPicture makes a filler in the button-face colour. The destructor takes the item out of
 * g_skinMgr's registry.
 */
#include "ui/CSkinItem.h"

#include "ui/CSkinMgr.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

namespace mvx {

wxBitmap LoadPicture(const wxString& path, wxBitmapType type)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return wxBitmap();
    wxLogNull quiet;  // a damaged picture is treated like a missing one
    wxImage image;
    if (!image.LoadFile(path, type) || !image.IsOk())
        return wxBitmap();
    return wxBitmap(image);
}

wxBitmap BlankPicture(int width, int height)
{
    wxBitmap blank(width, height);
    wxMemoryDC dc(blank);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // Deselects the bitmap so the returned copy is no longer held by the DC.
    dc.SelectObject(wxNullBitmap);
    return blank;
}

} // namespace mvx

CSkinItem::CSkinItem() = default;

CSkinItem::~CSkinItem()
{
    g_skinMgr.RemoveItem(this);
}

bool CSkinItem::LoadSkin(const wxString& folder)
{
    // An empty picture name makes the path the folder plus a slash, which is not a file, so the
    // blank picture is used.
    wxBitmap picture = mvx::LoadPicture(folder + wxT("/") + m_strPicName, wxBITMAP_TYPE_BMP);
    if (!picture.IsOk())
        picture = mvx::BlankPicture(100, 100);
    m_pBitmap = std::make_unique<wxBitmap>(picture);
    return true;
}
