/*
 * Builds the main frame's menu bar from the current language's menu texts and relabels it after a
 * language change. Each command item is appended by its text id, and QVOLanguage::MenuCommandId
 * derives its command id. Quit, Preferences and About carry the toolkit's ids instead, so they are
 * labelled directly here and again by LabelStockItems. The returned bar owns its five menus, the
 * settings menu owns the language submenu, and the caller takes the bar.
 */
#include "frame/MainMenuBar.h"

#include "frame/CMediaListWnd.h"

#include <wx/menu.h>

namespace {

constexpr unsigned kAboutText = 0x8087;
constexpr unsigned kPreferencesText = 0x80EB;
constexpr unsigned kQuitText = 0x8011;
// Title text ids in the same order as the menus array in BuildMainMenuBar; the two must stay
// aligned position for position.
const unsigned kMenuTitles[] = {0x7000, 0x6FFF, 0x7004, 0x7001, 0x7002};

void Append(wxMenu* menu, const QVOLanguage& language, unsigned text)
{
    menu->Append(QVOLanguage::MenuCommandId(text), language.GetSubMenuItem(text));
}

// A language's name shown as it stands: '&' would mark a mnemonic.
wxString MenuLabel(wxString name)
{
    name.Replace(wxT("&"), wxT("&&"));
    return name;
}

// The items with the toolkit's ids have no menu text of their own id.
void LabelStockItems(wxMenuBar* bar, const QVOLanguage& language, const wxString& displayName)
{
    const struct {
        int id;
        wxString label;
    } items[] = {
        {wxID_EXIT, language.GetSubMenuItem(kQuitText)},
        {wxID_PREFERENCES, language.GetSubMenuItem(kPreferencesText)},
        {wxID_ABOUT, mvx::AboutLabel(language, displayName)},
    };
    for (const auto& item : items) {
        // FindItem searches every menu of the bar; an id the bar lacks is skipped.
        if (wxMenuItem* found = bar->FindItem(item.id))
            found->SetItemLabel(item.label);
    }
}

} // namespace

namespace mvx {

wxString AboutLabel(const QVOLanguage& language, const wxString& displayName)
{
    return language.GetSubMenuItem(kAboutText) + displayName;
}

wxMenuBar* BuildMainMenuBar(const QVOLanguage& language, const wxString& displayName)
{
    auto* languages = new wxMenu;
    for (size_t i = 0; i < language.GetLanguageCount(); ++i) {
        const wxString name = language.GetLanguageString(i);
        // The radio items form one group; the item whose name equals the current language is
        // checked. MenuLabel keeps a '&' in a name from being read as a mnemonic.
        wxMenuItem* item = languages->AppendRadioItem(QVOLanguage::LanguageCommandId(i), MenuLabel(name));
        if (name == language.GetLanguage())
            item->Check(true);
    }

    auto* file = new wxMenu;
    Append(file, language, 0x8003);
    file->AppendSeparator();
    Append(file, language, 0x8115);
    file->AppendSeparator();
    file->Append(wxID_EXIT, language.GetSubMenuItem(kQuitText));

    auto* edit = new wxMenu;
    Append(edit, language, 0x8004);
    Append(edit, language, 0x8005);

    auto* convert = new wxMenu;
    Append(convert, language, kEncodeText);
    Append(convert, language, 0x800A);
    convert->AppendSeparator();
    Append(convert, language, 0x8009);

    auto* settings = new wxMenu;
    settings->Append(ID_LANGUAGE_MENU, language.GetSubMenuItem(0x80EE), languages);
    Append(settings, language, 0x8107);
    settings->Append(wxID_PREFERENCES, language.GetSubMenuItem(kPreferencesText));

    auto* help = new wxMenu;
    Append(help, language, 0x8084);
    help->AppendSeparator();
    Append(help, language, 0x808A);
    help->Append(wxID_ABOUT, AboutLabel(language, displayName));

    auto* bar = new wxMenuBar;
    wxMenu* menus[] = {file, edit, convert, settings, help};
    for (size_t i = 0; i < WXSIZEOF(menus); ++i)
        bar->Append(menus[i], language.GetSubMenuItem(kMenuTitles[i]));
    return bar;
}

void RetextMainMenuBar(wxMenuBar* bar, const QVOLanguage& language, const wxString& displayName)
{
    if (!bar)
        return;
    language.SetMenuBar(bar);
    LabelStockItems(bar, language, displayName);
}

} // namespace mvx
