/*
 * Implements the base of skinned panels. A skin load reads the panel's section for spacing and
 * picture name, loads the picture, derives the text colour from it and repaints. Painting clears
 * to the background colour, then either fills with the solid colour or passes the device context,
 * with its text colour already set, to DrawBackGround.
 */
#include "ui/CSkinPanel.h"

#include "ui/CSkinMgr.h"
#include "ui/TextOnPicture.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CSkinPanel, wxPanel)
    EVT_PAINT(CSkinPanel::OnPaint)
wxEND_EVENT_TABLE()

CSkinPanel::CSkinPanel()
{
    InitMembers();
}

CSkinPanel::CSkinPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    InitMembers();
    // The panel paints its entire background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE);
    m_skinInfo.SetLanguage(nullptr);  // the current language
    // Only the skin information is read here; the picture waits for the next LoadSkin.
    m_skinInfo.Load(g_skinMgr.GetCurrentSkinPath());
}

CSkinPanel::~CSkinPanel() = default;

void CSkinPanel::InitMembers()
{
    m_spacing = {2, 2, 2, 2, 2, 2};
    m_solidColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

bool CSkinPanel::LoadSkin(const wxString& folder)
{
    // The INI comes from g_skinMgr's current folder and the picture from folder. The picture name
    // must be read before CSkinItem::LoadSkin uses it, and the text colour set after, since it is
    // judged on the new picture.
    m_skinInfo.Load(g_skinMgr.GetCurrentSkinPath());
    const wxString section = GetIniSection();
    m_skinInfo.GetSpacingInfo(&m_spacing, section);
    m_strPicName = m_skinInfo.GetString(wxT("Background"), wxEmptyString, section);
    const bool result = CSkinItem::LoadSkin(folder);
    ApplyTextColour();
    // A panel built with the protected constructor may have no window yet.
    if (GetHandle())
        Refresh();
    return result;
}

void CSkinPanel::ApplyTextColour()
{
    wxImage picture;
    if (m_pBitmap && m_pBitmap->IsOk())
        picture = m_pBitmap->ConvertToImage();
    // The picture's inside: its frame lines are not what text is drawn on.
    wxRect inside(0, 0, picture.IsOk() ? picture.GetWidth() : 0, picture.IsOk() ? picture.GetHeight() : 0);
    // Example: a 100 by 100 picture gives the inside (3, 3, 94, 94). A picture 8 pixels or less on
    // a side is used whole, and no picture gives an empty rectangle.
    if (inside.width > 8 && inside.height > 8)
        inside.Deflate(3);
    m_textColour = mvx::TextColourOn(picture, inside, m_skinInfo.GetTextColour(GetIniSection()),
                                     GetBackgroundColour());
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<wxStaticText*>(child))
            child->SetForegroundColour(m_textColour);
}

void CSkinPanel::OnSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceChildren();
}

void CSkinPanel::OnErase(wxEraseEvent& event)
{
    // Without a DC, a repaint is requested and the paint event does the drawing.
    if (wxDC* dc = event.GetDC())
        PaintBackground(*dc);
    else
        Refresh();
}

void CSkinPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintBackground(dc);
}

void CSkinPanel::PaintBackground(wxDC& dc)
{
    // Whatever the painter leaves out (no picture, BgMode set, a picture
    // smaller than the panel's frame) shows the panel's own colour.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetTextForeground(m_textColour);
    if (m_bSolidColour && !m_pBitmap) {
        dc.SetBackground(wxBrush(m_solidColour));
        dc.Clear();
        return;
    }
    DrawBackGround(&dc);
}

void CSkinPanel::InitVars()
{
    // GetSkinBitmap returns null after this until the next skin load.
    m_pBitmap.reset();
    m_pSpareBitmap.reset();
}

void CSkinPanel::SetBackGround(const wxString& file)
{
    wxBitmap picture = mvx::LoadPicture(file, wxBITMAP_TYPE_BMP);
    // An unreadable or missing file leaves no spare picture.
    m_pSpareBitmap = picture.IsOk() ? std::make_unique<wxBitmap>(picture) : nullptr;
}
