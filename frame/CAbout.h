// The modal about box: the bundle's about picture with three lines over its
// lower part: the product line (display name and version), the rights
// notice, and the company name as a link to the company's web address. The
// picture comes from the bundle, not from the skin.
//
// Threads: GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class CStaticLink;
class wxStaticText;

class CAbout : public wxDialog {
public:
    explicit CAbout(wxWindow* parent);

    wxStaticText* GetProductLine() const { return m_product; }
    wxStaticText* GetRightsLine() const { return m_rights; }
    CStaticLink* GetCompanyLink() const { return m_link; }
    const wxBitmap& GetPicture() const { return m_picture; }

    // The display name, one blank and the version.
    static wxString ProductLine();

    void OnPaint(wxPaintEvent& event);
    void OnErase(wxEraseEvent& event);

private:
    void CreateChildren();
    void PlaceChildren();

    wxStaticText* m_product = nullptr;  // child windows
    wxStaticText* m_rights = nullptr;
    CStaticLink* m_link = nullptr;
    wxBitmap m_picture;

    wxDECLARE_EVENT_TABLE();
};
