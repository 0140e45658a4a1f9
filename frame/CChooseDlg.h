// The skin chooser: a modal dialog that lists the skins of the bundle's skin
// folder by name, shows the selected skin's preview picture, and applies a
// skin as soon as the user selects it, so every skinned panel changes at
// once. OK keeps it; Cancel goes back to the skin that was current when the
// dialog opened, the stored choice included. Its texts are fixed English
// words.
//
// Threads: GUI thread only.
#pragma once

#include "ui/CSkinInfo.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <vector>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticBitmap;
class wxStaticBox;

enum { ID_SKIN_LIST = 1063 };

class CChooseDlg : public wxDialog {
public:
    explicit CChooseDlg(wxWindow* parent);
    ~CChooseDlg() override;

    // Called after every skin the dialog applies or restores, so windows
    // that are no skinned panels (the main frame's layout) follow too.
    void SetOnSkinApplied(std::function<void()> hook) { m_onApplied = std::move(hook); }

    bool CreateChildren();
    void PlaceChildren();
    // Applies the selected row's skin and stores it as the choice; false
    // when the row has no folder.
    bool ApplySkin();

    // What a user's selection of `row` does: select it, show its preview
    // and apply its skin.
    void ChooseRow(long row);

    void OnSelected(wxListEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxListCtrl* GetList() const { return m_list; }
    wxStaticBitmap* GetPreview() const { return m_preview; }
    long GetSelectedRow() const;
    // The skin folder of a row; "" outside the list.
    wxString GetRowFolder(long row) const;
    const wxString& GetOpeningSkin() const { return m_openingSkin; }

private:
    void FillList();
    void ShowPreview(long row);

    wxListCtrl* m_list = nullptr;  // child windows
    wxButton* m_cancel = nullptr;
    wxButton* m_ok = nullptr;
    wxStaticBitmap* m_preview = nullptr;
    wxStaticBox* m_previewBox = nullptr;
    wxString m_openingSkin;
    wxString m_openingStored;       // the stored choice when the dialog opened
    bool m_stored = false;          // a choice was stored since
    bool m_selecting = false;       // the dialog itself is selecting a row
    int m_marginX = 10;
    int m_marginY = 10;
    std::vector<std::unique_ptr<CSkinInfo>> m_skins;  // one per row, by row
    std::function<void()> m_onApplied;

    wxDECLARE_EVENT_TABLE();
};
