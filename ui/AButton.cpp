/*
 * Draws and drives a skinned picture button. The constructors create the window and record its
 * size as the drawing and hit area. The SetImages, SetPNGImages and Load* loaders fill a
 * four-picture set indexed by the State values and resize the window to the up picture, and
 * FitLabel can then widen it to fit the label. Mouse handling moves m_state between up, hover and
 * down, holds the mouse capture while a button is pressed, and on a release inside the hit area
 * queues a button command to the parent. Painting clears to the parent's colour, draws the present
 * state's picture widened and shifted by half the extra width, then draws the label in a colour
 * chosen against that picture.
 */
#include "ui/AButton.h"

#include "ui/CSkinItem.h"
#include "ui/CSkinInfo.h"
#include "ui/CSkinMgr.h"
#include "ui/TextOnPicture.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

// Mouse, paint and capture-lost events all go to this class's own handlers; wxWindow's default
// handling is not relied on for clicks.
wxBEGIN_EVENT_TABLE(AButton, wxWindow)
    EVT_MOUSE_EVENTS(AButton::OnMouseEvent)
    EVT_PAINT(AButton::OnPaint)
    EVT_MOUSE_CAPTURE_LOST(AButton::OnCaptureLost)
wxEND_EVENT_TABLE()

namespace {

// A null or unusable image becomes an empty bitmap, so every slot of a set still holds an object;
// ShownPicture treats such a bitmap as no picture.
wxBitmap FromImage(const wxImage* image)
{
    return image && image->IsOk() ? wxBitmap(*image) : wxBitmap();
}

// Skin-relative name to full path: the current skin folder, a slash, then the name.
wxString SkinFile(const wxString& name)
{
    return g_skinMgr.GetCurrentSkinPath() + wxT("/") + name;
}

} // namespace

// The paint background style tells wx that the paint handler covers every pixel, so no erase runs
// before OnPaint (DrawButton clears by itself). InitButton runs after Create so that GetSize
// returns the created size.
AButton::AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, bool toggle)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, 0);
    InitButton(toggle);
}

AButton::AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, wxImage* up,
                 wxImage* over, wxImage* down, wxImage* dis, bool toggle)
    : AButton(parent, id, pos, size, toggle)
{
    SetNormalSet(FromImage(up), FromImage(over), FromImage(down), FromImage(dis));
}

// Unlike the loaders, these constructors do not call FitToPicture: the window keeps the `size` it
// was given.
AButton::AButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, const wxString& up,
                 const wxString& over, const wxString& down, const wxString& dis, bool toggle)
    : AButton(parent, id, pos, size, toggle)
{
    SetNormalSet(mvx::LoadPicture(SkinFile(up), wxBITMAP_TYPE_BMP),
                 mvx::LoadPicture(SkinFile(over), wxBITMAP_TYPE_BMP),
                 mvx::LoadPicture(SkinFile(down), wxBITMAP_TYPE_BMP),
                 mvx::LoadPicture(SkinFile(dis), wxBITMAP_TYPE_BMP));
}

// A button destroyed in the middle of a press gives the mouse capture back instead of leaving it
// held.
AButton::~AButton()
{
    ReleaseCapture();
}

// m_width and m_height are set only here and, for the width, in FitLabel; resizing the window in
// FitToPicture does not move the hit or drawing area unless a label padding is set.
void AButton::InitButton(bool toggle)
{
    m_toggle = toggle;
    const wxSize size = GetSize();
    m_width = size.x;
    m_height = size.y;
}

// Slots follow the State values: up 0, hover 1, down 2, disabled 3. Each call replaces all four
// bitmaps with fresh copies.
void AButton::SetNormalSet(const wxBitmap& up, const wxBitmap& over, const wxBitmap& down,
                           const wxBitmap& dis)
{
    const wxBitmap* pictures[4] = {&up, &over, &down, &dis};
    for (int i = 0; i < 4; ++i)
        m_normal[i] = std::make_unique<wxBitmap>(*pictures[i]);
}

// Example: an 80x24 up picture with extra (10, 0) sizes the window to 90x24.
void AButton::FitToPicture(const wxBitmap& up, const wxSize& extra)
{
    // A missing up picture counts as -1 x -1; a resulting -1 keeps that side.
    const int w = (up.IsOk() ? up.GetWidth() : -1) + extra.x;
    const int h = (up.IsOk() ? up.GetHeight() : -1) + extra.y;
    const wxSize now = GetSize();
    SetSize(w == -1 ? now.x : w, h == -1 ? now.y : h);
    // The width actually taken after SetSize becomes FitLabel's base width.
    m_pictureWidth = GetSize().x;
    FitLabel();
}

void AButton::SetLabelPadding(int padding)
{
    m_labelPadding = padding;
    FitLabel();
}

// Example: base 90, label 100 px wide, padding 6 gives need = max(90, 112) = 112; with extra (10,
// 0) the drawing width becomes 102.
void AButton::FitLabel()
{
    if (m_labelPadding < 0)
        return;
    const int base = m_pictureWidth > 0 ? m_pictureWidth : GetSize().x;
    int need = base;
    if (!m_label.empty()) {
        const wxFont font = LabelFont();
        int tw = 0, th = 0;
        GetTextExtent(m_label, &tw, &th, nullptr, nullptr, &font);
        need = std::max(base, tw + 2 * m_labelPadding);
    }
    const wxSize size(need, GetSize().y);
    // The drawing and hit size follow: the whole button shows and clicks.
    m_width = need - m_extra.x;
    // The minimum size keeps a sizer from shrinking the button below its label.
    SetMinSize(size);
    if (GetSize() != size) {
        SetSize(size);
        // The parent repaints the area the button has stopped covering or newly covers.
        if (GetParent())
            GetParent()->Refresh();
    }
    Refresh(false);
}

// Returns the picture unchanged when it is already at least as wide as the drawing width.
wxBitmap AButton::Widened(const wxBitmap& picture) const
{
    const int pw = picture.GetWidth();
    const int width = m_width;
    if (width <= pw)
        return picture;
    // The picture's middle stays whole in the middle; its sides are drawn
    // at the ends, and the columns beside the middle fill the gaps.
    const wxImage src = picture.ConvertToImage();
    const int ph = src.GetHeight();
    wxImage out(width, ph);
    // Example: pw 40, width 60 gives cap 8 and offset 10. Columns 0-7 copy 0-7 and columns 52-59
    // copy 32-39. Picture columns 8-31 land at 18-41, with column 8 repeated over 8-17 and column
    // 31 over 42-51.
    const int cap = std::min(8, pw / 4);
    const int offset = (width - pw) / 2;
    for (int x = 0; x < width; ++x) {
        int sx;
        if (x < cap) {
            sx = x;
        } else if (x >= width - cap) {
            sx = x - (width - pw);
        } else {
            const int m = x - offset;
            sx = m < cap ? cap : m >= pw - cap ? pw - cap - 1 : m;
        }
        for (int y = 0; y < ph; ++y)
            out.SetRGB(x, y, src.GetRed(sx, y), src.GetGreen(sx, y), src.GetBlue(sx, y));
    }
    return wxBitmap(out);
}

void AButton::SetImages(const wxString& up, const wxString& over, const wxString& down,
                        const wxString& dis, const wxSize& extra)
{
    const wxBitmap upPicture = mvx::LoadPicture(up, wxBITMAP_TYPE_BMP);
    SetNormalSet(upPicture, mvx::LoadPicture(over, wxBITMAP_TYPE_BMP),
                 mvx::LoadPicture(down, wxBITMAP_TYPE_BMP), mvx::LoadPicture(dis, wxBITMAP_TYPE_BMP));
    // m_extra must be stored before FitToPicture, because FitLabel subtracts it from the drawing
    // width. The wxImage and PNG overloads leave m_extra at its last value.
    m_extra = extra;
    FitToPicture(upPicture, extra);
    Refresh(false);
}

void AButton::SetImages(wxImage* up, wxImage* over, wxImage* down, wxImage* dis)
{
    const wxBitmap upPicture = FromImage(up);
    SetNormalSet(upPicture, FromImage(over), FromImage(down), FromImage(dis));
    FitToPicture(upPicture, wxSize(0, 0));
    Refresh(false);
}

void AButton::SetPNGImages(const wxString& up, const wxString& over, const wxString& down,
                           const wxString& dis)
{
    const wxBitmap upPicture = mvx::LoadPicture(up, wxBITMAP_TYPE_PNG);
    SetNormalSet(upPicture, mvx::LoadPicture(over, wxBITMAP_TYPE_PNG),
                 mvx::LoadPicture(down, wxBITMAP_TYPE_PNG), mvx::LoadPicture(dis, wxBITMAP_TYPE_PNG));
    FitToPicture(upPicture, wxSize(0, 0));
    Refresh(false);
}

void AButton::SetAlternateImages(wxImage* up, wxImage* over, wxImage* down, wxImage* dis)
{
    wxImage* images[4] = {up, over, down, dis};
    // Any call fills m_alt[0], even when the up image is null. From then on the mouse handler
    // follows Shift, and a missing alternate picture draws nothing.
    for (int i = 0; i < 4; ++i)
        m_alt[i] = std::make_unique<wxBitmap>(FromImage(images[i]));
}

void AButton::TakeSkinLabelColour()
{
    const wxColour skin = CSkinInfo(g_skinMgr.GetCurrentSkinPath()).GetTextColour(wxEmptyString);
    // An invalid colour from the skin leaves the label colour as it was.
    if (skin.IsOk())
        m_labelColour = skin;
}

void AButton::LoadButtonSkin(const wxString& name, bool latchedLook, const wxSize& extra)
{
    TakeSkinLabelColour();
    const wxString stem = SkinFile(name);
    const wxString down = stem + wxT("_down.bmp");
    // With latchedLook the up and down slots load the same file, so the button looks pressed even
    // when it is not.
    SetImages(latchedLook ? down : stem + wxT("_normal.bmp"), stem + wxT("_hover.bmp"), down,
              stem + wxT("_disable.bmp"), extra);
}

void AButton::Load2Button(const wxString& name, bool selected)
{
    TakeSkinLabelColour();
    const wxString base = SkinFile(name);
    const wxString sel = base + wxT("_sel.bmp");
    const wxString look = selected ? sel : base + wxT(".bmp");
    // Example: name "tab", not selected: up, hover and disabled use tab.bmp, and down uses
    // tab_sel.bmp.
    SetImages(look, look, sel, look, wxSize(0, 0));
}

// Unlike the BMP loaders, this does not take the skin's label colour.
void AButton::LoadPNGButton(const wxString& name, bool latchedLook)
{
    const wxString stem = SkinFile(name);
    const wxString down = stem + wxT("_down.png");
    SetPNGImages(latchedLook ? down : stem + wxT("_normal.png"), stem + wxT("_hover.png"), down,
                 stem + wxT("_disable.png"));
}

void AButton::SetLabel(const wxString& label)
{
    m_label = label;
    // Refits first, because a new label can change the width used by the repaint.
    FitLabel();
    Refresh(false);
}

void AButton::SetLabel(const wxString& label, int alignment)
{
    // The alignment is stored before SetLabel so that its single repaint already uses it.
    m_labelAlign = alignment;
    SetLabel(label);
}

void AButton::SetLabelColour(const wxColour& colour)
{
    m_labelColour = colour;
    Refresh(false);
}

// Alignment does not change the label's width, so no refit is needed.
void AButton::SetLabelAlignment(int alignment)
{
    m_labelAlign = alignment;
    Refresh(false);
}

// wxWindow::Enable is not called. Re-enabling shows down when latched, else up, never hover.
// Disabling drops any press and the capture, so a later release queues no click.
bool AButton::Enable(bool enable)
{
    if (enable && !m_enabled) {
        m_enabled = true;
        m_state = m_latched ? StateDown : StateUp;
        Refresh(false);
    } else if (!enable && m_enabled) {
        m_enabled = false;
        m_state = StateDisabled;
        m_held = false;
        ReleaseCapture();
        Refresh(false);
    }
    return true;
}

void AButton::PushDown()
{
    m_latched = true;
    m_state = StateDown;
    Refresh(false);
}

void AButton::PopUp()
{
    m_latched = false;
    m_state = m_enabled ? StateUp : StateDisabled;
    ReleaseCapture();
    Refresh(false);
}

void AButton::SetAlternate(bool alternate)
{
    m_alternate = alternate;
    Refresh(false);
}

// The queued command event carries no modifier state, so the parent's handler reads Shift here.
bool AButton::WasShiftDown()
{
    return m_shiftAtClick;
}

void AButton::ReleaseCapture()
{
    // wxWidgets asserts on releasing a capture the window does not hold.
    if (HasCapture())
        ReleaseMouse();
}

// Hit testing uses the drawing size, not the window size. Example: with m_width 102 in a 112-wide
// window, x = 105 counts as outside.
bool AButton::Inside(const wxMouseEvent& event) const
{
    return event.GetX() >= 0 && event.GetX() < m_width && event.GetY() >= 0 && event.GetY() < m_height;
}

void AButton::QueueClick(bool shift)
{
    // Shift is recorded even when there is no parent and no event is queued.
    m_shiftAtClick = shift;
    if (wxWindow* parent = GetParent())
        wxQueueEvent(parent, new wxCommandEvent(wxEVT_BUTTON, GetId()));
}

void AButton::OnMouseEvent(wxMouseEvent& event)
{
    // This runs before the enabled check, so a disabled button also switches its picture set with
    // Shift. It is frozen while the button shows down.
    if (m_alt[0] && m_state != StateDown && m_alternate != event.ShiftDown()) {
        m_alternate = event.ShiftDown();
        Refresh(false);
    }
    if (!m_enabled) {
        Refresh(false);
        return;
    }
    const bool inside = Inside(event);
    // Any mouse button's release ends the press. A release outside clicks nothing: a toggle keeps
    // the state its drag left it in, and a plain button goes back up.
    if (event.ButtonUp()) {
        m_held = false;
        ReleaseCapture();
        if (inside) {
            // A toggle flips its latch on each click inside: latched goes to hover, unlatched goes
            // to down.
            if (m_toggle) {
                if (m_latched) {
                    m_latched = false;
                    m_state = StateHover;
                } else {
                    m_state = StateDown;
                    m_latched = true;
                }
            } else {
                m_latched = false;
                m_state = StateUp;
            }
            QueueClick(event.ShiftDown());
        } else if (!m_toggle) {
            m_latched = false;
            m_state = StateUp;
        }
        Refresh(false);
        return;
    }
    if (event.ButtonDown()) {
        m_held = true;
        // A second button pressed while one is held must not capture again:
        // one release would then leave the capture behind.
        if (!HasCapture())
            CaptureMouse();
    }
    // While a button is held, the state shows whether a release would click: down inside, the
    // resting look outside.
    const int rest = m_toggle && m_latched ? StateDown : StateUp;
    if (m_held)
        m_state = inside ? StateDown : rest;
    else if (event.Entering())
        m_state = m_toggle && m_latched ? StateDown : StateHover;
    else if (event.Leaving())
        m_state = rest;
    Refresh(false);
}

void AButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse (a dialog, the window manager): the
    // press is over without a click.
    m_held = false;
    if (m_enabled)
        m_state = m_latched ? StateDown : StateUp;
    Refresh(false);
}

void AButton::OnPaint(wxPaintEvent&)
{
    // The buffered DC keeps the clear-then-draw sequence from flickering.
    wxAutoBufferedPaintDC dc(this);
    DrawButton(dc);
}

const wxBitmap* AButton::ShownPicture() const
{
    // The alternate set is used only when the flag is set and SetAlternateImages has filled it.
    const PictureSet& set = m_alternate && m_alt[0] ? m_alt : m_normal;
    const wxBitmap* picture = set[m_state].get();
    return picture && picture->IsOk() ? picture : nullptr;
}

// The same font measures the label in FitLabel and GetLabelRect and draws it in DrawButton, so
// size and placement agree.
wxFont AButton::LabelFont() const
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(11);
    return font;
}

wxRect AButton::GetLabelRect() const
{
    if (m_label.empty())
        return wxRect();
    const wxFont font = LabelFont();
    int tw = 0, th = 0;
    GetTextExtent(m_label, &tw, &th, nullptr, nullptr, &font);
    const wxSize size = GetSize();
    int x = 0, y = 0;
    // Horizontal centre wins over right, and bottom over vertical centre; with no flag the label
    // sits at 0, 0. Example: a 100x30 window with a 40x14 label centred both ways gives (30, 8).
    // Positions use the window size, not m_width.
    if (m_labelAlign & wxALIGN_CENTRE_HORIZONTAL)
        x = (size.x - tw) / 2;
    else if (m_labelAlign & wxALIGN_RIGHT)
        x = size.x - tw;
    if (m_labelAlign & wxALIGN_BOTTOM)
        y = size.y - th - 4;
    else if (m_labelAlign & wxALIGN_CENTRE_VERTICAL)
        y = (size.y - th) / 2;
    return wxRect(x, y, tw, th);
}

wxColour AButton::GetDrawnLabelColour() const
{
    // The parent's colour is what DrawButton clears to, so it is the colour showing wherever no
    // picture covers.
    const wxColour parentBack = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    const wxBitmap* picture = ShownPicture();
    if (!picture)
        return mvx::TextColourOn(wxImage(), wxRect(), m_labelColour, parentBack);
    // The label's place on the picture, which is drawn half the extra width in.
    wxRect area = GetLabelRect();
    // Example: extra (10, 0) and a label at x 30 in the window means x 25 on the picture.
    area.Offset(-(m_extra.x / 2), 0);
    return mvx::TextColourOn(Widened(*picture).ConvertToImage(), area, m_labelColour, parentBack);
}

void AButton::DrawButton(wxDC& dc)
{
    // Clearing to the parent's colour makes the margins around a narrower picture match the
    // surrounding skin.
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();

    if (const wxBitmap* shown = ShownPicture()) {
        const wxBitmap picture = Widened(*shown);
        wxMemoryDC src;
        src.SelectObjectAsSource(picture);
        const int w = std::min(m_width, picture.GetWidth());
        const int h = std::min(m_height, picture.GetHeight());
        // Blitted at half the extra width and clipped to the drawing area; useMask is false, so
        // the picture's mask is not applied.
        dc.Blit(m_extra.x / 2, 0, w, h, &src, 0, 0, wxCOPY, false);
        src.SelectObject(wxNullBitmap);
    }

    if (m_label.empty())
        return;
    dc.SetFont(LabelFont());
    dc.SetTextForeground(GetDrawnLabelColour());
    const wxRect at = GetLabelRect();
    dc.DrawText(m_label, at.x, at.y);
}
