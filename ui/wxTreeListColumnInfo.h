// One column of the tree-list control: title, width, alignment, header
// picture, shown and editable flags. Held by value in the header window.
#pragma once

#include <vector>
#include <wx/object.h>
#include <wx/string.h>

namespace mvx {

class wxTreeListColumnInfo : public wxObject {
public:
    enum Align { ALIGN_LEFT = 0, ALIGN_RIGHT = 0x200, ALIGN_CENTER = 0x900 };

    explicit wxTreeListColumnInfo(const wxString& text = wxEmptyString, int width = 100,
                                  int alignment = ALIGN_LEFT, int image = -1,
                                  bool shown = true, bool editable = false)
        : m_text(text), m_width(width), m_alignment(alignment), m_image(image),
          m_shown(shown), m_editable(editable) {}

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    int GetImage() const { return m_image; }
    void SetImage(int image) { m_image = image; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }

private:
    wxString m_text;
    int m_width;
    int m_alignment;
    int m_image;
    bool m_shown;
    bool m_editable;
};

using wxArrayTreeListColumnInfo = std::vector<wxTreeListColumnInfo>;

// Stands for every column index that does not exist.
extern const wxTreeListColumnInfo wxInvalidTreeListColumnInfo;

} // namespace mvx
