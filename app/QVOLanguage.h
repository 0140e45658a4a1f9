// The language tables: every text a window shows is looked up here by a
// numeric id. The tables are read from one UTF-8 file of the bundle's "lang"
// folder (see ParseLanguageFile for the line format) into three id-to-text
// tables: menu texts, plain strings and dialog-control texts.
//
// Threads: GUI thread only; nothing is locked.
#pragma once

#include <wx/arrstr.h>
#include <wx/fontenc.h>
#include <wx/object.h>
#include <wx/string.h>

#include <vector>

class wxMenu;
class wxMenuBar;
class wxWindow;

// One table entry.
struct CLangElement {
    unsigned id = 0;
    wxString text;
};
using ElementArray = std::vector<CLangElement>;
using myStringArray = wxArrayString;

// One row of the built-in table of languages.
struct tag_LangTable {
    char name[256];
    int lcid;                  // Windows locale id; 0 in the end row
    wxFontEncoding encoding;
    char charset[256];
    char region[256];
    char code[8];
};

// wxWidgets takes menu item ids only below 0x7FFF, while menu text ids run
// from 0x8000 up. A menu command therefore uses its text id less this offset
// (0x8003 becomes 0x4003), and SetLangMenu adds it back to find the text.
constexpr int MENU_COMMAND_OFFSET = 0x4000;

class QVOLanguage : public wxObject {
public:
    // The command id of the menu item whose text id is `textId`.
    static int MenuCommandId(unsigned textId);
    // The text id of the menu item with command id `commandId`.
    static unsigned MenuTextId(int commandId);
    // The command id of the language menu's item `index`: the first 14 take
    // the ids of the text ids 0x80EF to 0x80FC, the rest a block of their
    // own, so every listed language has an item and none takes the id of
    // another command.
    static int LanguageCommandId(size_t index);
    // The index of the language item with that command id; -1 when it is none.
    static int LanguageIndex(int commandId);

    QVOLanguage();
    ~QVOLanguage() override;

    // Finds the language files under `baseFolder`/lang, picks the one that
    // best matches `name` ("" means English) and loads it.
    bool Init(const wxString& baseFolder, const wxString& name);
    // Makes the listed language of that name current, else the first listed
    // one that contains or is contained in the name, and reads its file;
    // always true.
    bool SetLanguage(const wxString& name);

    wxString GetString(unsigned id) const;
    wxString GetSubMenuItem(unsigned id) const;
    // Matches the low 16 bits (the control id) of the stored ids; the high
    // 16 bits may hold a dialog number, which is not compared.
    wxString GetDialogString(unsigned id) const;

    const wxString& GetLangCode() const { return m_langCode; }
    const wxString& GetLanguage() const { return m_language; }
    // The caller keeps `index` below GetLanguageCount().
    wxString GetLanguageString(size_t index) const { return m_langList[index]; }
    size_t GetLanguageCount() const { return m_langList.size(); }
    const myStringArray& GetLanguageList() const { return m_langList; }

    int GetCodePage() const { return m_codePage; }
    int GetSubLanguage() const { return m_subLang; }
    int GetLanguageNumber() const { return m_langNumber; }

    // Retitles the bar's five menus and relabels their items.
    void SetMenuBar(wxMenuBar* bar) const;
    // Relabels one menu and its submenus (items keep their label when the
    // table has no text, and the language items always do); the two numbers
    // are not used.
    void SetLangMenu(wxMenu* menu, int unused1 = 0, int unused2 = 0) const;

    // key + "_" + language code, e.g. "name_enu".
    static wxString MakeLangString(const QVOLanguage* language, const wxString& key);
    // Inserts "_" + language code before the file name's last '.'.
    static wxString GetLangFilename(const QVOLanguage* language, const wxString& fileName, int flag = 0);
    // Copies the row whose code equals `code`; row 0 ("us") and false when
    // none does.
    static bool GetLangTable(const wxString& code, tag_LangTable& row);
    static const tag_LangTable s_langTable[];

    // "/t", "/n" and "/r" become tab, line feed and carriage return.
    static wxString TranslateTab(const wxString& text);
    // The inverse of TranslateTab.
    static wxString EncodeTab(const wxString& text);

    // Sets the label of `window` and of all its children to the string text
    // of the window's own id; windows without a text keep their labels.
    void InitDialogStrings(wxWindow* window, int id) const;
    // The n-th '#'-delimited piece of the menu text of `id`.
    wxString GetMainMenuItem(unsigned id, int n) const;
    wxString GetRevisionLevel(const wxString&) const { return wxT("0.0"); }
    bool TranslateMenu(wxMenu*, int, bool) const { return true; }
    void ReportMissingID(unsigned, const wxString&, int) const {}
    wxString AsciiToUnicode(const wxString& text) const { return text; }

    // The language file's extension.
    static const wxString m_strLangFileExt;

private:
    void SearchLanguageFiles();
    wxString AutoSelectLang(const wxString& name) const;
    void ParseLanguageFile(const wxString& language);
    void ParseLine(const wxString& line);

    wxString m_language;
    myStringArray m_langList;
    ElementArray m_menuTable;
    ElementArray m_stringTable;
    ElementArray m_dialogTable;
    wxString m_baseFolder;
    int m_codePage = 0;
    int m_subLang = 0;
    int m_langNumber = 0;
    wxString m_langCode;
};

extern QVOLanguage g_language;
