#include "ui/CSkinPanel.h"

#include "ui/CSkinMgr.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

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
    m_skinInfo.Load(g_skinMgr.GetCurrentSkinPath());
    const wxString section = GetIniSection();
    m_skinInfo.GetSpacingInfo(&m_spacing, section);
    m_strPicName = m_skinInfo.GetString(wxT("Background"), wxEmptyString, section);
    const bool result = CSkinItem::LoadSkin(folder);
    if (GetHandle())
        Refresh();
    return result;
}

void CSkinPanel::OnSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceChildren();
}

void CSkinPanel::OnErase(wxEraseEvent& event)
{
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
    if (m_bSolidColour && !m_pBitmap) {
        dc.SetBackground(wxBrush(m_solidColour));
        dc.Clear();
        return;
    }
    DrawBackGround(&dc);
}

void CSkinPanel::InitVars()
{
    m_pBitmap.reset();
    m_pSpareBitmap.reset();
}

void CSkinPanel::SetBackGround(const wxString& file)
{
    wxBitmap picture = mvx::LoadPicture(file, wxBITMAP_TYPE_BMP);
    m_pSpareBitmap = picture.IsOk() ? std::make_unique<wxBitmap>(picture) : nullptr;
}
