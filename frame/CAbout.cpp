#include "frame/CAbout.h"

#include "app/CAppPref.h"
#include "ui/CSkinItem.h"
#include "ui/CStaticLink.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 285;
// The height the box is centred for; it sits 20 pixels lower than centred.
constexpr int kCentringHeight = 245;

// Dark text on the picture's light band, whatever the desktop's theme.
const wxColour kTextColour(30, 36, 48);
const wxColour kLinkColour(20, 70, 160);

} // namespace

wxBEGIN_EVENT_TABLE(CAbout, wxDialog)
    EVT_ERASE_BACKGROUND(CAbout::OnErase)
    EVT_PAINT(CAbout::OnPaint)
wxEND_EVENT_TABLE()

CAbout::CAbout(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 500),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateChildren();
    PlaceChildren();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    Move((screen.GetWidth() - kWidth) / 2, (screen.GetHeight() - kCentringHeight) / 2);
}

wxString CAbout::ProductLine()
{
    return g_pref.GetDisplayName() + wxT(" ") + g_pref.GetAppInfo().product_version;
}

void CAbout::CreateChildren()
{
    m_picture = mvx::LoadPicture(g_pref.GetAppBuddleDir() + wxT("/bg_about.png"), wxBITMAP_TYPE_PNG);
    const _AppInfo& info = g_pref.GetAppInfo();
    m_product = new wxStaticText(this, wxID_ANY, ProductLine());
    m_rights = new wxStaticText(this, wxID_ANY, info.rights_notice);
    m_link = new CStaticLink(this, wxID_ANY, info.company_name, info.company_url, false);
    m_product->SetForegroundColour(kTextColour);
    m_rights->SetForegroundColour(kTextColour);
    m_link->SetForegroundColour(kLinkColour);
    SetClientSize(kWidth, kHeight);
}

void CAbout::PlaceChildren()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(150);
    column->Add(m_product);
    column->AddSpacer(5);
    column->Add(m_rights);
    column->AddSpacer(5);
    column->Add(m_link);
    column->AddSpacer(20);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(20);
    row->Add(column);
    row->AddSpacer(20);
    SetSizer(row);
    Layout();
    // The link draws its own background: it takes the picture's colour
    // under it so it sits on the picture like the other two lines.
    if (m_picture.IsOk()) {
        const wxImage img = m_picture.ConvertToImage();
        const wxPoint at = m_link->GetPosition();
        if (at.x >= 0 && at.y >= 0 && at.x < img.GetWidth() && at.y < img.GetHeight())
            m_link->SetBackgroundColour(wxColour(img.GetRed(at.x, at.y), img.GetGreen(at.x, at.y),
                                                 img.GetBlue(at.x, at.y)));
    }
}

void CAbout::OnErase(wxEraseEvent&)
{
    // The paint handler draws the whole box.
}

void CAbout::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_picture.IsOk())
        dc.DrawBitmap(m_picture, 0, 0, false);
}
