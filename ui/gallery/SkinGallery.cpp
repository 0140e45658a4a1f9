// Shows every widget of the skinned toolkit in one window, takes a
// screenshot of the screen area it covers and saves it as a PNG, so a
// reviewer can look at a skin without running the whole application.
//
//   skin_gallery <Resources folder> <skin folder name> <output.png>
//
// Meant to run under Xvfb (scripts/with-display.sh); exits 0 when the PNG
// was written, and fails without writing it when the skin is unknown or a
// picture the gallery shows is missing from it.
#include "app/CProfileFromFile.h"
#include "app/QVOLanguage.h"
#include "frame/CAdvPropCtrl.h"
#include "frame/CDRMListCtrl.h"
#include "ui/AButton.h"
#include "ui/AColor.h"
#include "ui/ASlider.h"
#include "ui/AStatus.h"
#include "ui/ImageFunctions.h"
#include "ui/LWSlider.h"
#include "ui/TipPanel.h"
#include "ui/CLogWnd.h"
#include "ui/CSkinMgr.h"
#include "ui/CSkinInfo.h"
#include "ui/CSkinPanel.h"
#include "ui/CStatusBarWnd.h"
#include "ui/CTitleBar.h"
#include "ui/NineSlice.h"
#include "ui/wxInputDialog.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Selects which nine-slice painter DemoPanel::DrawBackGround calls.
enum class Form { Standard, Strip, Framed };

// A panel of a given skin section painted with one of the nine-slice forms.
class DemoPanel : public CSkinPanel {
public:
    DemoPanel(wxWindow* parent, const wxString& section, Form form, int corner, const wxRect& rect)
        : CSkinPanel(parent, wxID_ANY, rect.GetPosition(), rect.GetSize()),
          m_section(section), m_form(form), m_corner(corner)
    {
        // Registered with g_skinMgr; the section name that GetIniSection returns is m_section.
        g_skinMgr.AddItem(this);
    }
    wxString GetIniSection() override { return m_section; }
    // Missing() uses this to report the sections whose background picture the skin lacks.
    bool HasPicture() const { return GetSkinBitmap() && GetSkinBitmap()->IsOk(); }
    void DrawBackGround(wxDC* dc) override
    {
        // Nothing is painted, not even the label, without a bitmap or when the background mode is
        // not 0.
        if (!m_pBitmap || GetBgMode() != 0)
            return;
        const wxSize area = GetClientSize();
        if (m_form == Form::Strip)
            mvx::PaintNineSliceStrip(*dc, *m_pBitmap, area, m_corner);
        else if (m_form == Form::Framed)
            mvx::PaintNineSliceFramed(*dc, *m_pBitmap, area, m_corner);
        else
            mvx::PaintNineSlice(*dc, *m_pBitmap, area, m_corner);
        // Framed panels get white label text and the others black; the section name is drawn at
        // (10, 6).
        dc->SetTextForeground(m_form == Form::Framed ? *wxWHITE : *wxBLACK);
        dc->DrawText(m_section, 10, 6);
    }

private:
    wxString m_section;
    Form m_form;
    int m_corner;
};

class GalleryFrame : public wxFrame {
public:
    // Placed at the screen origin; TakeScreenshot copies only 1280x940 from the origin, so every
    // window has to stay inside that area.
    GalleryFrame() : wxFrame(nullptr, wxID_ANY, wxT("Skin gallery"), wxPoint(0, 0), wxSize(900, 560))
    {
        SetBackgroundColour(wxColour(230, 232, 236));
        auto* title = new CTitleBar(this);
        title->SetSize(0, 0, 900, 24);

        // Queue buttons on the band, one per state of the first four.
        auto* queue = Panel(new DemoPanel(this, wxT("SideBar"), Form::Strip, 5, wxRect(8, 32, 540, 110)));
        // Text values are dialog string ids; 0 takes the label from GetString(700) instead.
        const struct { const char* stem; int text; } queueButtons[] = {
            {"add", 1002}, {"remove", 1003}, {"clear", 1004}, {"encode", 1034}, {"trim", 0},
            {"stop", 1012}, {"pause", 1009},
        };
        // Buttons are 65 wide with 10 pixels between them: seven end at 8 + 7 * 75 - 10 = 523,
        // inside the 540-wide panel.
        int x = 8;
        for (const auto& b : queueButtons) {
            auto* button = new AButton(queue, wxID_ANY, wxPoint(x, 28), wxSize(65, 75));
            LoadButtonSkin(button, wxString::FromUTF8(b.stem));
            button->SetLabel(b.text ? g_language.GetDialogString(b.text) : g_language.GetString(700), 0xD00);
            m_buttons.push_back(button);
            x += 65 + 10;
        }
        // States: add up, remove hover, clear down, encode disabled.
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        // Indices 1 to 3 are remove, clear and encode in queueButtons order, so reordering that
        // table changes which button shows which state.
        m_buttons[1]->GetEventHandler()->ProcessEvent(enter);
        m_buttons[2]->PushDown();
        m_buttons[3]->Enable(false);

        // Side bar tabs and preferences page buttons.
        auto* side = Panel(new DemoPanel(this, wxT("SideBar"), Form::Strip, 5, wxRect(556, 32, 336, 200)));
        // Of the two tab buttons only general is selected.
        auto* general = new AButton(side, wxID_ANY, wxPoint(20, 30), wxSize(112, 30));
        Load2Button(general, wxT("general"), true);
        general->SetLabel(g_language.GetString(711), 2304);
        auto* advance = new AButton(side, wxID_ANY, wxPoint(136, 30), wxSize(112, 30));
        Load2Button(advance, wxT("advance"), false);
        advance->SetLabel(g_language.GetString(760), 2304);
        const char* pages[] = {"s_general", "s_snap", "s_advance"};
        // The page buttons sit at x 20, 105 and 190; the first is selected, and their labels are
        // strings 711 to 713.
        for (int i = 0; i < 3; ++i) {
            auto* page = new AButton(side, wxID_ANY, wxPoint(20 + i * 85, 90), wxSize(80, 60));
            Load2Button(page, wxString::FromUTF8(pages[i]), i == 0);
            page->SetLabel(g_language.GetString(711 + i), 0x500);
        }

        // Output strip, preview panel with the player buttons.
        Panel(new DemoPanel(this, wxT("OutputPanel"), Form::Strip, 4, wxRect(8, 150, 540, 34)));
        auto* preview = Panel(new DemoPanel(this, wxT("PreviewPanel"), Form::Framed, 7, wxRect(556, 240, 336, 240)));
        const char* player[] = {"play", "playpause", "playstop", "playprevious", "playnext", "snap", "folder"};
        for (int i = 0; i < 7; ++i) {
            // Player buttons start at x = 10 + i * 45, so the seventh starts at 280.
            auto* button = new AButton(preview, wxID_ANY, wxPoint(10 + i * 45, 182), wxSize(48, 48));
            LoadButtonSkin(button, wxString::FromUTF8(player[i]));
        }

        // Nine-slice standard form at several sizes.
        Panel(new DemoPanel(this, wxT("StatusBar"), Form::Standard, 4, wxRect(8, 192, 260, 60)));
        Panel(new DemoPanel(this, wxT("StatusBar"), Form::Standard, 4, wxRect(276, 192, 272, 120)));
        // The TitleBar section is painted with corner size 0.
        Panel(new DemoPanel(this, wxT("TitleBar"), Form::Standard, 0, wxRect(8, 260, 260, 52)));

        // The status line with the log button at its right end.
        m_status = new CStatusBarWnd(this);
        // The log button sits 4 pixels right of the 500-wide status line, at x 512.
        m_status->SetSize(8, 500, 500, 20);
        auto* log = new AButton(this, 1038, wxPoint(512, 500), wxSize(37, 20));
        LoadButtonSkin(log, wxT("log"));
        new wxStaticText(this, wxID_ANY, g_skinMgr.GetCurrentSkinPath(), wxPoint(8, 530));

        // Loaded only after every panel and button is built and registered, then the queue buttons
        // are refreshed so that their simulated states repaint.
        g_skinMgr.LoadSkin(g_skinMgr.GetCurrentSkinPath());
        for (AButton* button : m_buttons)
            button->Refresh();
    }

    // The pictures shown that the skin lacks: button pictures by file name,
    // panel backgrounds by section.
    wxArrayString Missing() const
    {
        // Duplicates are dropped through Index: the SideBar and StatusBar sections each appear on
        // two panels.
        wxArrayString missing;
        const wxString folder = g_skinMgr.GetCurrentSkinPath();
        // Button pictures are checked as files in the skin folder; panel backgrounds are checked
        // through HasPicture.
        for (const wxString& file : m_pictures)
            if (!wxFileName::FileExists(folder + wxT("/") + file) && missing.Index(file) == wxNOT_FOUND)
                missing.Add(file);
        for (DemoPanel* panel : m_panels)
            if (!panel->HasPicture() && missing.Index(panel->GetIniSection() + wxT(" background")) == wxNOT_FOUND)
                missing.Add(panel->GetIniSection() + wxT(" background"));
        return missing;
    }

    CStatusBarWnd* m_status = nullptr;
    std::vector<AButton*> m_buttons;

private:
    // Records the panel for Missing and returns it, so the calls above can create and register it
    // in one expression.
    DemoPanel* Panel(DemoPanel* panel)
    {
        m_panels.push_back(panel);
        return panel;
    }
    // Records the four state file names that Missing checks, then loads them.
    void LoadButtonSkin(AButton* button, const wxString& stem)
    {
        for (const wxChar* state : {wxT("_normal"), wxT("_hover"), wxT("_down"), wxT("_disable")})
            m_pictures.push_back(stem + state + wxT(".bmp"));
        button->LoadButtonSkin(stem);
    }
    // Records the plain and _sel file names, then loads with the given selection.
    void Load2Button(AButton* button, const wxString& name, bool selected)
    {
        m_pictures.push_back(name + wxT(".bmp"));
        m_pictures.push_back(name + wxT("_sel.bmp"));
        button->Load2Button(name, selected);
    }

    std::vector<wxString> m_pictures;
    std::vector<DemoPanel*> m_panels;
};

// The profile property grid with a shipped profile, a row selected so its
// comment shows, and the value-entry dialog beside it.
class GridFrame : public wxFrame {
public:
    // The profile is read from resources/profile/mp4.pf into a member, and the grid is given its
    // address, so it lives as long as the frame.
    explicit GridFrame(const wxString& resources)
        : wxFrame(nullptr, wxID_ANY, wxT("Property grid"), wxPoint(0, 590), wxSize(330, 340)),
          m_profile(resources + wxT("/profile/mp4.pf"))
    {
        auto* grid = new CAdvPropCtrl(this);
        grid->SetProfile(&m_profile);
        CDRMListCtrl* list = grid->GetListCtrl();
        // Selects the option row "s" only when it exists, so its comment shows.
        const wxTreeItemId row = list->FindOptionRow(wxT("s"));
        if (row.IsOk())
            list->SelectItem(row);
        // The value-entry dialog starts with "768" and is moved beside the grid, at x 340, the
        // grid's 330 width plus 10.
        m_dialog = new mvx::wxInputDialog(this, g_language.GetString(328), wxT("768"),
                                          g_language.GetString(528));
        m_dialog->Move(340, 590);
    }
    mvx::wxInputDialog* m_dialog = nullptr;

private:
    CProfileFromFile m_profile;
};

// The small widgets: the two-line rate status bar, the window slider, two
// window-less sliders (gain and pan) with the pan slider's tip shown, the
// colour scheme and the picture helpers.
class WidgetsFrame : public wxFrame {
public:
    // Placed at x 910, y 330, directly below the log window that OnInit sets to 910, 0, 360x300.
    WidgetsFrame() : wxFrame(nullptr, wxID_ANY, wxT("Widgets"), wxPoint(910, 330), wxSize(360, 330))
    {
        // LWSlider is not a window: the gain and pan sliders are drawn by Paint on this panel.
        m_panel = new wxWindow(this, wxID_ANY);
        m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        // Created with a rate of 44100.
        m_status = new AStatus(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(360, AStatus::GetStatusHeight()), 44100,
                               nullptr);
        m_status->SetField("Playing clip.mov", 0);
        m_status->SetField("Selection 00:00:01.5", 1);
        auto* slider = new ASlider(m_panel, wxID_ANY, wxPoint(10, 64), wxSize(150, 28), wxT("Level"));
        slider->SetValue(0.6f);
        // Held by unique_ptr and freed with this frame.
        m_gain = std::make_unique<LWSlider>(m_panel, wxPoint(180, 64), wxSize(150, 28), wxT("Gain"), LWSlider::kGain);
        m_gain->SetValue(2.0f);
        m_pan = std::make_unique<LWSlider>(m_panel, wxPoint(180, 100), wxSize(150, 28), wxT("Pan"), LWSlider::kPan);
        m_pan->SetValue(-0.3f);
        m_pictures = MakePictures();
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }

    // Shows the pan slider's tip as a drag does.
    void ShowTip()
    {
        TipPanel* tip = m_pan->GetTip();
        const wxRect r = m_pan->GetRect();
        tip->SetText(m_pan->GetTipText());
        // SetPos takes screen coordinates: the point is centred under the slider, 1 pixel below
        // its bottom, in m_panel's client space, then converted.
        tip->SetPos(m_panel->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height + 1)));
        tip->Show();
    }

private:
    // Builds five 40x24 pictures side by side, 46 pixels apart, on white: a strip 230 pixels wide.
    static wxBitmap MakePictures()
    {
        wxImage thumb(40, 24);
        thumb.SetRGB(wxRect(0, 0, 40, 24), 200, 200, 200);
        thumb.SetRGB(wxRect(8, 6, 24, 12), 90, 90, 90);
        wxImage mask(40, 24);
        for (int x = 0; x < 40; ++x)
            mask.SetRGB(wxRect(x, 0, 1, 24), static_cast<unsigned char>(x * 255 / 39), 0, 0);
        const auto aqua = CreateAquaBackground(40, 24, 0);
        const wxImage pictures[] = {
            *CreateBackground(40, 24, wxColour(110, 110, 220)),
            *aqua,
            *OverlayImage(*aqua, *CreateBackground(40, 24, wxColour(176, 0, 28)), mask, 0, 0),
            *ChangeImageColour(thumb, wxColour(28, 171, 51)),
            *ChangeImageColour(thumb, wxColour(200, 200, 200), wxColour(255, 117, 23)),
        };
        wxBitmap strip(5 * 46, 24);
        wxMemoryDC dc(strip);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        for (int i = 0; i < 5; ++i)
            dc.DrawBitmap(wxBitmap(pictures[i]), i * 46, 0);
        // Deselecting releases the bitmap from the DC before it is returned.
        dc.SelectObject(wxNullBitmap);
        return strip;
    }

    void Paint()
    {
        wxPaintDC dc(m_panel);
        AColor::Medium(&dc, false);
        const wxSize size = m_panel->GetClientSize();
        // Fills the whole client area before anything else is drawn.
        dc.DrawRectangle(0, 0, size.x, size.y);
        m_gain->OnPaint(dc, false);
        m_pan->OnPaint(dc, true);
        // Sixteen channel swatches 20 pixels apart, each in three bands 10, 6 and 6 pixels tall,
        // from y 170 to 192.
        for (int channel = 1; channel <= 16; ++channel) {
            AColor::MIDIChannel(&dc, channel);
            dc.DrawRectangle(10 + (channel - 1) * 20, 170, 18, 10);
            AColor::LightMIDIChannel(&dc, channel);
            dc.DrawRectangle(10 + (channel - 1) * 20, 180, 18, 6);
            AColor::DarkMIDIChannel(&dc, channel);
            dc.DrawRectangle(10 + (channel - 1) * 20, 186, 18, 6);
        }
        // x / 319 runs from 0 to exactly 1 across the 320 columns; each column draws a 12-pixel
        // band above an 8-pixel band, for two calls that differ in their second argument.
        for (int x = 0; x < 320; ++x) {
            unsigned char r, g, b;
            GetColorGradient(x / 319.0f, false, false, &r, &g, &b);
            dc.SetPen(wxPen(wxColour(r, g, b)));
            dc.DrawLine(10 + x, 200, 10 + x, 212);
            GetColorGradient(x / 319.0f, true, false, &r, &g, &b);
            dc.SetPen(wxPen(wxColour(r, g, b)));
            dc.DrawLine(10 + x, 212, 10 + x, 220);
        }
        AColor::Bevel(dc, true, wxRect(10, 230, 60, 20));
        AColor::Bevel(dc, false, wxRect(80, 230, 60, 20));
        m_status->DrawDragHandle(dc, 170, 250);
        // The picture strip ends at y 284, inside the frame's 330 height.
        dc.DrawBitmap(m_pictures, 10, 260);
    }

    wxWindow* m_panel = nullptr;
    AStatus* m_status = nullptr;
    std::unique_ptr<LWSlider> m_gain;
    std::unique_ptr<LWSlider> m_pan;
    wxBitmap m_pictures;
};

class GalleryApp : public wxApp {
public:
    bool OnInit() override
    {
        // Every failure returns false before a timer is started, so the program ends without a
        // PNG.
        if (argc != 4) {
            fprintf(stderr, "usage: skin_gallery <Resources folder> <skin> <output.png>\n");
            return false;
        }
        // Image handlers are installed before any picture or skin is loaded.
        wxInitAllImageHandlers();
        const wxString resources = argv[1];
        m_output = argv[3];
        g_language.Init(resources, wxT("English"));
        g_skinMgr.SetSkinLibPath(resources + wxT("/skin"));
        const wxString skin = resources + wxT("/skin/") + argv[2];
        CSkinInfo info;
        // The skin has to be an existing folder that CSkinInfo can load.
        if (!wxFileName::DirExists(skin) || !info.Load(skin)) {
            fprintf(stderr, "unknown skin: %s\n", static_cast<const char*>(skin.utf8_str()));
            return false;
        }
        g_skinMgr.SetSkinPath(skin);

        // The frame is built before the check, because it records the pictures it uses while it is
        // constructed.
        m_frame = new GalleryFrame;
        const wxArrayString missing = m_frame->Missing();
        if (!missing.empty()) {
            fprintf(stderr, "the skin %s lacks: %s\n", static_cast<const char*>(skin.utf8_str()),
                    static_cast<const char*>(wxJoin(missing, wxT(',')).utf8_str()));
            // The frame is destroyed before the failure return.
            m_frame->Destroy();
            return false;
        }
        m_frame->Show();
        m_grid = new GridFrame(resources);
        m_grid->Show();
        m_grid->m_dialog->Show();
        m_log = new CLogWnd(m_frame);
        m_log->SetSize(910, 0, 360, 300);
        m_log->Show();
        m_widgets = new WidgetsFrame;
        m_widgets->Show();
        // The status line and the log are written from another thread, as
        // the engine's reader thread does.
        std::thread([status = m_frame->m_status->GetStatusLine(), buffer = m_log->GetBuffer()] {
            status->Set(wxT("Converting clip.mov  42%"));
            for (int i = 1; i <= 40; ++i)
                buffer->Append(wxString::Format(wxT("frame=%4d fps= 25 q=28.0 size=%5dkB\n"), i * 25, i * 64));
        }).join();

        // A one-shot 1.5 s timer lets all the windows show and paint before the screen is read.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TakeScreenshot(); });
        m_timer.StartOnce(1500);
        return true;
    }
    // The exit code is 0 only when the PNG was saved.
    int OnExit() override { return m_ok ? 0 : 1; }

private:
    void TakeScreenshot()
    {
        // The log and the pan tip are shown last, and wxYield processes their paints before the
        // screen is copied.
        m_log->ShowLog();
        m_widgets->ShowTip();
        wxYield();
        // 1280x940 covers every window: the widgets frame reaches x 1270, and the grid reaches y
        // 590 + 340 = 930.
        wxBitmap shot(1280, 940);
        {
            wxScreenDC screen;
            wxMemoryDC dc(shot);
            dc.Blit(0, 0, 1280, 940, &screen, 0, 0);
            // Deselected before ConvertToImage reads the bitmap.
            dc.SelectObject(wxNullBitmap);
        }
        m_ok = shot.ConvertToImage().SaveFile(m_output, wxBITMAP_TYPE_PNG);
        if (!m_ok)
            fprintf(stderr, "could not write %s\n", static_cast<const char*>(m_output.utf8_str()));
        // All four top-level windows are destroyed before the main loop ends, after which OnExit
        // turns m_ok into the exit code.
        m_log->Destroy();
        m_grid->Destroy();
        m_widgets->Destroy();
        m_frame->Destroy();
        ExitMainLoop();
    }

    wxString m_output;
    GalleryFrame* m_frame = nullptr;
    GridFrame* m_grid = nullptr;
    CLogWnd* m_log = nullptr;
    WidgetsFrame* m_widgets = nullptr;
    wxTimer m_timer;
    bool m_ok = false;
};

} // namespace

wxIMPLEMENT_APP(GalleryApp);
