/*
 * Holds the texts of one language file for the UI. Init lists the .lang files in the lang folder,
 * picks one by name and parses it into three tables (strings, menu texts, dialog texts) keyed by
 * hexadecimal ids. The getters and the menu and window relabelling then read those tables. It also
 * maps menu text ids to command ids and back, numbers the language menu items, and builds
 * language-suffixed keys and file names. SetLanguage clears the three tables before parsing, so a
 * later language replaces the earlier one's texts rather than merging with them.
 */
#include "app/QVOLanguage.h"

#include <wx/dir.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textfile.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

QVOLanguage g_language;

const wxString QVOLanguage::m_strLangFileExt = wxT(".lang");

namespace {

// The language chosen when no listed language matches; the file is then
// opened under exactly this name.
const wxString DEFAULT_LANG_SELECTION = wxT("english");

// The ids of the main frame's five menus, in the order the frame builds them.
const unsigned kMenuTitleIds[] = {0x7000, 0x6FFF, 0x7004, 0x7001, 0x7002};

// Text ids from here up to MENU_COMMAND_OFFSET beyond it map to command ids that are
// MENU_COMMAND_OFFSET lower.
constexpr unsigned kFirstMenuTextId = 0x8000;
// The language items: text ids 0x80EF to 0x80FC for the first 14, then
// command ids from kMoreLanguagesFirst, a block no menu text maps to.
constexpr unsigned kFirstLanguageText = 0x80EF;
constexpr size_t kLanguageTextSlots = 14;
constexpr int kMoreLanguagesFirst = 0x6000;
constexpr int kMoreLanguagesLast = 0x6FFF;

const wxString& Lookup(const ElementArray& table, unsigned id)
{
    // A missing id yields a reference to this static empty string, which outlives any caller.
    static const wxString none;
    for (const CLangElement& e : table) {
        if (e.id == id)
            return e.text;
    }
    return none;
}

} // namespace

// The row with lcid 0 ends the table, and GetLangTable stops there.
const tag_LangTable QVOLanguage::s_langTable[] = {
    {"us", 0x409, wxFONTENCODING_CP1252, "windows-1252", "", "enu"},
    {"hongkong", 0x404, wxFONTENCODING_CP950, "big5", "hk", "cht"},
    {"taiwan", 0x404, wxFONTENCODING_CP950, "big5", "tw", "cht"},
    {"china", 0x804, wxFONTENCODING_CP936, "bg2312", "cn", "chs"},
    {"france", 0x40C, wxFONTENCODING_CP1252, "windows-1252", "fr", "fra"},
    {"german", 0x407, wxFONTENCODING_CP1252, "windows-1252", "de", "deu"},
    {"italy", 0x410, wxFONTENCODING_CP1252, "windows-1252", "it", "ita"},
    {"japan", 0x411, wxFONTENCODING_CP932, "shift_jis", "jp", "jpn"},
    {"korea", 0x412, wxFONTENCODING_CP949, "ks_c_5601-1987", "kr", "kor"},
    {"spain", 0xC0A, wxFONTENCODING_CP1252, "windows-1252", "es", "esn"},
    {"russia", 0x419, wxFONTENCODING_CP1251, "windows-1251", "ru", "rus"},
    {"hungary", 0x40E, wxFONTENCODING_CP1250, "windows-1250", "hu", "hun"},
    {"esthonia", 0x425, wxFONTENCODING_CP1250, "windows-1250", "ee", "eti"},
    {"greece", 0x408, wxFONTENCODING_CP1253, "windows-1253", "gr", "ell"},
    {"", 0, wxFONTENCODING_DEFAULT, "", "", ""},
};

QVOLanguage::QVOLanguage() = default;
QVOLanguage::~QVOLanguage() = default;

bool QVOLanguage::Init(const wxString& baseFolder, const wxString& name)
{
    const wxString wanted = name.empty() ? wxString(wxT("English")) : name;
    m_baseFolder = baseFolder;
    m_langList.clear();
    // The list is cleared and rebuilt on every Init, so files added since the last call are found.
    SearchLanguageFiles();
    return SetLanguage(AutoSelectLang(wanted));
}

void QVOLanguage::SearchLanguageFiles()
{
    const wxString folder = m_baseFolder + wxT("/lang");
    if (!wxDir::Exists(folder))
        return;
    wxLogNull quiet;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxT("*") + m_strLangFileExt, wxDIR_FILES);
    for (wxString path : files) {
        // GetAllFiles returns full paths ending in ".lang": e.g. "/base/lang/French.lang" becomes
        // "French" once the extension and the folder are removed.
        path.RemoveLast(m_strLangFileExt.length());
        m_langList.push_back(path.AfterLast(wxT('/')));
    }
    m_langList.Sort();
}

wxString QVOLanguage::AutoSelectLang(const wxString& name) const
{
    // Only the first word is matched. "Chinese Traditional" looks for "Chinese" and takes the
    // first sorted entry that contains it. With no match, or no files, the result is "English".
    const wxString word = name.BeforeFirst(wxT(' '));
    for (const wxString& entry : m_langList) {
        if (entry.Contains(word))
            return entry;
    }
    return wxT("English");
}

bool QVOLanguage::SetLanguage(const wxString& name)
{
    // Lowercase "english" is what stays when nothing matches, so english.lang is then opened.
    m_language = DEFAULT_LANG_SELECTION;
    // A listed name is taken as it stands, so choosing "Chinese Traditional"
    // never picks a "Chinese" listed before it.
    if (m_langList.Index(name) != wxNOT_FOUND) {
        m_language = name;
    } else {
        for (const wxString& entry : m_langList) {
            // Containment works either way: the name "French (Canada)" matches an entry "French",
            // and the name "Fren" matches "French".
            if (entry.Contains(name) || name.Contains(entry)) {
                m_language = entry;
                break;
            }
        }
    }
    // Tables are cleared even when the file then fails to open, which leaves every lookup empty.
    m_menuTable.clear();
    m_stringTable.clear();
    m_dialogTable.clear();
    ParseLanguageFile(m_language);
    return true;
}

void QVOLanguage::ParseLanguageFile(const wxString& language)
{
    const wxString path = m_baseFolder + wxT("/lang/") + language + m_strLangFileExt;
    wxLogNull quiet;  // a missing or undecodable file just leaves the tables empty
    wxTextFile file;
    if (!wxFileExists(path) || !file.Open(path, wxConvUTF8))
        return;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        wxString line = file.GetLine(i);
        if (i == 0 && line.StartsWith(wxString(wxUniChar(0xFEFF))))
            line.Remove(0, 1);  // a byte-order mark is not part of the first line
        // Escapes are translated over the whole line before parsing, so "/t" and "/n" in a text
        // arrive as real characters.
        ParseLine(TranslateTab(line));
    }
}

// An entry line: '#', an optional 'M' (menu) or 'D' (dialog), the id in
// hexadecimal, '#', and the text between the line's first and last double
// quotes. Lines without '#' may be header lines; anything else is skipped.
void QVOLanguage::ParseLine(const wxString& line)
{
    const size_t hash = line.find(wxT('#'));
    if (hash == wxString::npos) {
        wxString rest;
        // atoi gives 0 for text that is not a number.
        if (line.StartsWith(wxT("CODEPAGE="), &rest))
            m_codePage = std::atoi(rest.utf8_str());
        else if (line.StartsWith(wxT("LANGUAGE="), &rest))
            m_langNumber = std::atoi(rest.utf8_str());
        else if (line.StartsWith(wxT("SUBLANG="), &rest))
            m_subLang = std::atoi(rest.utf8_str());
        else if (line.StartsWith(wxT("LANGCODE="), &rest))
            m_langCode = rest;
        return;
    }

    ElementArray* table = &m_stringTable;
    size_t idStart = hash + 1;
    if (hash + 1 < line.length()) {
        const wxUniChar marker = line[hash + 1];
        // The marker counts only when no earlier 'M' (or 'D') is on the line, since find must land
        // right after the '#'. Otherwise idStart stays at the marker. An 'M' then fails the
        // hexadecimal parse, while a 'D' is read as a hex digit of a string-table id.
        if (marker == wxT('M') && line.find(wxT('M')) == hash + 1) {
            table = &m_menuTable;
            idStart = hash + 2;
        } else if (marker == wxT('D') && line.find(wxT('D')) == hash + 1) {
            table = &m_dialogTable;
            idStart = hash + 2;
        }
    }

    const size_t lastHash = line.rfind(wxT('#'));
    // At least one character must lie between the id's start and the closing '#'.
    if (lastHash < 3 || lastHash <= idStart)
        return;
    unsigned id = 0;
    const std::string idText(line.Mid(idStart, lastHash - idStart).utf8_str());
    // %x skips leading blanks and stops at the first character that is not hex, so "8001 " reads
    // 0x8001.
    if (std::sscanf(idText.c_str(), "%x", &id) != 1)
        return;  // no hexadecimal number where the id should be

    const size_t firstQuote = line.find(wxT('"'));
    const size_t lastQuote = line.rfind(wxT('"'));
    // Both quotes are needed, and inner quotes stay: #M8001# "Open "recent"" stores Open "recent".
    if (firstQuote == wxString::npos || lastQuote < 3 || lastQuote == firstQuote)
        return;
    table->push_back({id, line.Mid(firstQuote + 1, lastQuote - firstQuote - 1)});
}

wxString QVOLanguage::GetString(unsigned id) const { return Lookup(m_stringTable, id); }

wxString QVOLanguage::GetSubMenuItem(unsigned id) const { return Lookup(m_menuTable, id); }

wxString QVOLanguage::GetDialogString(unsigned id) const
{
    for (const CLangElement& e : m_dialogTable) {
        // Only the low 16 bits of a stored id are compared, so a stored 0x10064 answers a request
        // for 0x64.
        if ((e.id & 0xFFFF) == id)
            return e.text;
    }
    return wxString();
}

void QVOLanguage::SetMenuBar(wxMenuBar* bar) const
{
    if (!bar)
        return;
    // At most five menus are relabelled, and menu i takes its title from kMenuTitleIds[i].
    const size_t count = std::min<size_t>(bar->GetMenuCount(), WXSIZEOF(kMenuTitleIds));
    for (size_t i = 0; i < count; ++i) {
        bar->SetMenuLabel(i, GetSubMenuItem(kMenuTitleIds[i]));
        SetLangMenu(bar->GetMenu(i));
    }
}

void QVOLanguage::SetLangMenu(wxMenu* menu, int, int) const
{
    if (!menu)
        return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetId() < 0)
            continue;  // separators
        // The language items keep their labels: they show the language names.
        const wxString text = GetSubMenuItem(MenuTextId(item->GetId()));
        // The command id is mapped back to its text id for the lookup, and an item with no text
        // keeps its label.
        if (!text.empty() && LanguageIndex(item->GetId()) < 0)
            item->SetItemLabel(text);
        // Submenus are relabelled recursively by the same rules.
        if (item->GetSubMenu())
            SetLangMenu(item->GetSubMenu());
    }
}

int QVOLanguage::MenuCommandId(unsigned textId)
{
    return textId >= kFirstMenuTextId && textId < kFirstMenuTextId + MENU_COMMAND_OFFSET
               ? static_cast<int>(textId) - MENU_COMMAND_OFFSET
               : static_cast<int>(textId);
}

unsigned QVOLanguage::MenuTextId(int commandId)
{
    const int first = static_cast<int>(kFirstMenuTextId) - MENU_COMMAND_OFFSET;
    return commandId >= first && commandId < static_cast<int>(kFirstMenuTextId)
               ? static_cast<unsigned>(commandId + MENU_COMMAND_OFFSET)
               : static_cast<unsigned>(commandId);
}

int QVOLanguage::LanguageCommandId(size_t index)
{
    // Index 3 gives MenuCommandId(0x80F2); index 15, past the 14 text slots, gives 0x6001.
    if (index < kLanguageTextSlots)
        return MenuCommandId(kFirstLanguageText + static_cast<unsigned>(index));
    return kMoreLanguagesFirst + static_cast<int>(index - kLanguageTextSlots);
}

int QVOLanguage::LanguageIndex(int commandId)
{
    // The inverse of LanguageCommandId: 0x6001 gives 14 + 1 = 15. Ids outside both ranges give -1,
    // which SetLangMenu treats as not a language item.
    const int first = MenuCommandId(kFirstLanguageText);
    if (commandId >= first && commandId < first + static_cast<int>(kLanguageTextSlots))
        return commandId - first;
    if (commandId >= kMoreLanguagesFirst && commandId <= kMoreLanguagesLast)
        return static_cast<int>(kLanguageTextSlots) + commandId - kMoreLanguagesFirst;
    return -1;
}

wxString QVOLanguage::MakeLangString(const QVOLanguage* language, const wxString& key)
{
    // E.g. key "help" with code "fr" gives "help_fr"; a null language gives "help_".
    return key + wxT("_") + (language ? language->GetLangCode() : wxString());
}

wxString QVOLanguage::GetLangFilename(const QVOLanguage* language, const wxString& fileName, int)
{
    if (!language || language->GetLangCode().empty())
        return fileName;
    const wxString suffix = wxT("_") + language->GetLangCode();
    // The suffix goes before the last dot: "manual.pdf" with code "de" gives "manual_de.pdf", and
    // "readme" gives "readme_de".
    const size_t dot = fileName.rfind(wxT('.'));
    if (dot == wxString::npos)
        return fileName + suffix;
    return fileName.Left(dot) + suffix + fileName.Mid(dot);
}

bool QVOLanguage::GetLangTable(const wxString& code, tag_LangTable& row)
{
    for (const tag_LangTable* r = s_langTable; r->lcid != 0; ++r) {
        if (code == r->code) {
            row = *r;
            return true;
        }
    }
    // An unknown code fills row with the first row and returns false.
    row = s_langTable[0];
    return false;
}

namespace {

// The escapes of a language file's texts, replaced in this order.
const struct {
    const wxChar* escape;
    const wxChar* character;
} kEscapes[] = {{wxT("/t"), wxT("\t")}, {wxT("/n"), wxT("\n")}, {wxT("/r"), wxT("\r")}};

} // namespace

wxString QVOLanguage::TranslateTab(const wxString& text)
{
    wxString out = text;
    // The escapes use forward slashes, not backslashes: "a/nb" becomes a, a newline, then b.
    for (const auto& e : kEscapes)
        out.Replace(e.escape, e.character);
    return out;
}

wxString QVOLanguage::EncodeTab(const wxString& text)
{
    wxString out = text;
    // The reverse mapping turns tab, newline and carriage return back into their slash forms.
    for (const auto& e : kEscapes)
        out.Replace(e.character, e.escape);
    return out;
}

void QVOLanguage::InitDialogStrings(wxWindow* window, int id) const
{
    if (!window)
        return;
    // A window whose id has no string keeps its label, and each child is then relabelled by its
    // own id, down the whole tree.
    const wxString text = GetString(static_cast<unsigned>(id));
    if (!text.empty())
        window->SetLabel(text);
    for (wxWindow* child : window->GetChildren())
        InitDialogStrings(child, child->GetId());
}

wxString QVOLanguage::GetMainMenuItem(unsigned id, int n) const
{
    // The menu text is split at '#' with no escape character: "File#Edit" gives "Edit" for n = 1,
    // and an n out of range gives an empty string.
    const wxArrayString pieces = wxSplit(GetSubMenuItem(id), wxT('#'), wxT('\0'));
    if (n < 0 || static_cast<size_t>(n) >= pieces.size())
        return wxString();
    return pieces[n];
}
