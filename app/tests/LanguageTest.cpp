/*
 * Tests QVOLanguage. It loads "<name>.lang" files from a base folder's lang subfolder into three
 * tables (menu, dialog and plain strings) keyed by hex ids, and picks a language by name with
 * fallbacks. It also maps menu text ids to command ids and relabels menu bars and windows.
 * LangFolder and Load build throwaway language folders. The id tables list the ids the windows
 * look up, and the last test checks that the shipped files carry all of them in every language.
 */
#include "app/CArgOption.h"
#include "app/QVOLanguage.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>
#include <set>

using mvx::test::TempDir;
using mvx::test::WriteFile;

namespace {

// A base folder whose "lang" folder holds the given files.
class LangFolder {
public:
    // The lang folder is made up front, so Init finds it even when no file was added.
    LangFolder() { std::filesystem::create_directories(m_dir / "lang"); }
    void Add(const std::string& name, const std::string& content)
    {
        // The file name without ".lang" is the language name that Init and SetLanguage match
        // against.
        WriteFile(m_dir / ("lang/" + name + ".lang"), content);
    }
    wxString Base() const { return wxString::FromUTF8(m_dir.Path()); }

private:
    TempDir m_dir;
};

// The folder is deleted when Load returns, so the tests using its result rely on Init having read
// the tables already.
QVOLanguage Load(const std::string& content)
{
    LangFolder folder;
    folder.Add("English", content);
    QVOLanguage lang;
    // An empty name picks English, as the Choosing test shows.
    lang.Init(folder.Base(), "");
    return lang;
}

// The ids the windows look up, by table. Option captions and comments come
// from the option table itself.
const unsigned kMenuIds[] = {0x7000, 0x6FFF, 0x7004, 0x7001, 0x7002, 0x8003, 0x8115, 0x8004, 0x8005,
                             0x8008, 0x8013, 0x800A, 0x8009, 0x80EE, 0x80EB, 0x8084, 0x808A, 0x8087};
const unsigned kDialogIds[] = {1002, 1003, 1004, 1009, 1012, 1021, 1023, 1031, 1033, 1034};
const unsigned kStringIds[] = {
    // queue list: columns, states, messages, trim button, open dialog
    106, 107, 108, 109, 110, 104, 105, 122, 123, 124, 125, 127, 33034, 128, 177, 178, 700, 781,
    // main window: closing question, log window title
    173, 174, 755,
    // file information
    735, 736, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 141, 142, 143, 144, 145,
    // profile panel and property grid
    703, 704, 705, 706, 711, 760, 780, 707, 708, 709, 710, 731, 732, 733, 734,
    // preferences dialog
    712, 713, 167, 168, 169, 714, 716, 717, 718, 719, 720, 757,
    // value-entry dialog, preview window, trim dialog
    752, 5002, 728, 701, 702, 721, 722, 723, 724, 725, 726, 727, 729, 730,
};

// A line starting with '#' is an entry; header lines are skipped. The second character picks 'M'
// or 'D', and anything else means a string entry whose id starts right after the '#'. stoul reads
// hex until the closing '#'. For example, "#M8003# ..." gives ('M', 0x8003) and "#12# ..." gives
// ('S', 0x12).
std::set<std::pair<char, unsigned>> IdsOf(const std::string& path)
{
    // Every entry line of the file, as (kind, id), read the way the tables
    // read it.
    std::set<std::pair<char, unsigned>> ids;
    std::istringstream in(mvx::test::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '#')
            continue;
        char kind = (line[1] == 'M' || line[1] == 'D') ? line[1] : 'S';
        ids.insert({kind, static_cast<unsigned>(std::stoul(line.substr(kind == 'S' ? 1 : 2), nullptr, 16))});
    }
    return ids;
}

} // namespace

TEST(Language, EntryLines)
{
    const QVOLanguage lang = Load(
        "#M8003# \"Menu text\"\n"
        "#8003# \"Plain text\"\n"
        "#D8003# \"Dialog text\"\n"
        "#1# \"too short\"\n"
        "#12# \"twelve\"\n"
        "#20# \"has # inside\"\n"
        "#21# \"say \"hi\" now\"\n"
        "#22# \"a/tb/nc/rd\"\n"
        "#D850409# \"dialog 0x409\"\n"
        "#30# \"first\"\n"
        "#30# \"second\"\n"
        "#31# no text\n"
        "#xyz# \"no id\"\n"
        "#32# \"\"\n"
        "#33# \"one quote\n"
        "#DEAD# \"a string id read as a dialog id\"\n");
    // A one-digit id is not stored, and menu text 0x12 shows the tables are separate. The text
    // runs from the first to the last quote, so inner quotes and '#' stay, and /t, /n and /r
    // become tab, newline and carriage return. The first of two equal ids wins. A line without a
    // closed quoted text stores nothing. "#DEAD#" begins with D, so it lands in the dialog table
    // as 0xEAD, and "#D850409#" is found under 0x409, not 0x850409.
    const struct {
        char table;
        unsigned id;
        const char* text;
    } cases[] = {
        {'M', 0x8003, "Menu text"},   {'S', 0x8003, "Plain text"},    {'D', 0x8003, "Dialog text"},
        {'S', 0x1, ""},               {'S', 0x12, "twelve"},          {'S', 0x20, "has # inside"},
        {'S', 0x21, "say \"hi\" now"}, {'S', 0x22, "a\tb\nc\rd"},     {'D', 0x409, "dialog 0x409"},
        {'D', 0x850409, ""},          {'S', 0x30, "first"},           {'S', 0x31, ""},
        {'S', 0x32, ""},              {'S', 0x33, ""},                {'S', 0xDEAD, ""},
        {'D', 0xEAD, "a string id read as a dialog id"},               {'M', 0x12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << std::hex << c.id);
        // The letter picks which of the three lookups is asked.
        const wxString got = c.table == 'M'   ? lang.GetSubMenuItem(c.id)
                             : c.table == 'D' ? lang.GetDialogString(c.id)
                                              : lang.GetString(c.id);
        EXPECT_EQ(got, wxString::FromUTF8(c.text));
    }
}

TEST(Language, HeaderLines)
{
    LangFolder folder;
    // Header lines set the code page, language and sublanguage numbers, and the code. The code is
    // joined with an underscore: before the last extension when there is one, and at the end
    // otherwise.
    folder.Add("English", "CODEPAGE=932\nLANGUAGE=17\nSUBLANG=1\nLANGCODE=jpn\nREVISION=2.0\n#1F# \"x\"\n");
    // This file starts with a UTF-8 byte order mark, yet CODEPAGE is still read. The LANGCODE text
    // inside the REVISION value is not taken as a header, so the code stays "jpn".
    folder.Add("Second", "\xEF\xBB\xBF" "CODEPAGE=1252\nREVISION=LANGCODE=zzz\n");
    QVOLanguage lang;
    lang.Init(folder.Base(), "English");
    EXPECT_EQ(lang.GetCodePage(), 932);
    EXPECT_EQ(lang.GetLanguageNumber(), 17);
    EXPECT_EQ(lang.GetSubLanguage(), 1);
    EXPECT_EQ(lang.GetLangCode(), "jpn");
    EXPECT_EQ(QVOLanguage::MakeLangString(&lang, "name"), "name_jpn");
    EXPECT_EQ(QVOLanguage::GetLangFilename(&lang, "skin_imac.ini"), "skin_imac_jpn.ini");
    EXPECT_EQ(QVOLanguage::GetLangFilename(&lang, "readme"), "readme_jpn");

    // A file without a header line keeps the values of the file before it;
    // the tables themselves are replaced.
    lang.SetLanguage("Second");
    EXPECT_EQ(lang.GetLanguage(), "Second");
    EXPECT_EQ(lang.GetCodePage(), 1252);
    EXPECT_EQ(lang.GetLangCode(), "jpn");
    EXPECT_EQ(lang.GetString(0x1F), "");
}

TEST(Language, Choosing)
{
    LangFolder folder;
    for (const char* name : {"English", "Japanese", "Chinese Traditional", "Chinese Simplified", "english"})
        folder.Add(name, std::string("#1# \"x\"\n#10# \"") + name + "\"\n");
    const struct {
        const char* init;     // name given to Init
        const char* chosen;   // language made current
    } cases[] = {
        {"", "English"},
        {"Japanese (Japan)", "Japanese"},
        {"Klingon", "English"},
        {"Chinese", "Chinese Simplified"},  // first in list order
        {"english", "english"},
    };
    // A fresh object for each case, so one case's choice cannot carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.init);
        QVOLanguage lang;
        EXPECT_TRUE(lang.Init(folder.Base(), c.init));
        EXPECT_EQ(lang.GetLanguage(), c.chosen);
        EXPECT_EQ(lang.GetString(0x10), c.chosen);
    }
    QVOLanguage lang;
    lang.Init(folder.Base(), "");
    // Five files give five entries: "English" and "english" stay separate, with "Chinese
    // Simplified" first and "english" last.
    ASSERT_EQ(lang.GetLanguageCount(), 5u);
    EXPECT_EQ(lang.GetLanguageString(0), "Chinese Simplified");
    EXPECT_EQ(lang.GetLanguageString(4), "english");
    // SetLanguage also takes a name that contains a listed one.
    EXPECT_TRUE(lang.SetLanguage("Japanese (Japan)"));
    EXPECT_EQ(lang.GetLanguage(), "Japanese");

    // A listed name is taken as it stands, even when a name listed before it
    // is part of it.
    LangFolder nested;
    nested.Add("Deutsch", "#10# \"de\"\n");
    nested.Add("Deutsch Schweiz", "#10# \"ch\"\n");
    QVOLanguage swiss;
    swiss.Init(nested.Base(), "Deutsch");
    // An exact listed name wins over "Deutsch", which it contains and which comes before it in the
    // list.
    EXPECT_TRUE(swiss.SetLanguage("Deutsch Schweiz"));
    EXPECT_EQ(swiss.GetLanguage(), "Deutsch Schweiz");
    EXPECT_EQ(swiss.GetString(0x10), "ch");
}

TEST(Language, EveryLanguageItemHasAnIdOfItsOwn)
{
    // The first 14 take the ids of their menu texts; the rest follow in a
    // block no other command uses, and the language items keep their names
    // when the menus are relabelled.
    EXPECT_EQ(QVOLanguage::LanguageCommandId(0), QVOLanguage::MenuCommandId(0x80EF));
    // Languages 0 to 13 take the commands of menu texts 0x80EF to 0x80FC.
    EXPECT_EQ(QVOLanguage::LanguageCommandId(13), QVOLanguage::MenuCommandId(0x80FC));
    std::set<int> ids;
    // For 40 languages, checks that each id maps back to its index, is unique, stays below 0x7FFF,
    // and matches no command of a menu text the windows use.
    for (size_t i = 0; i < 40; ++i) {
        const int id = QVOLanguage::LanguageCommandId(i);
        EXPECT_EQ(QVOLanguage::LanguageIndex(id), static_cast<int>(i));
        EXPECT_TRUE(ids.insert(id).second);
        EXPECT_LT(id, 0x7FFF);
        for (unsigned text : kMenuIds)
            EXPECT_NE(id, QVOLanguage::MenuCommandId(text)) << "language " << i << " takes the command of " << text;
        for (unsigned text : {0x8107u, 0x8011u, 0x800Bu, 0x800Cu, 0x800Du, 0x8010u})
            EXPECT_NE(id, QVOLanguage::MenuCommandId(text)) << "language " << i << " takes the command of " << text;
    }
    // Commands that are not language items give -1.
    EXPECT_EQ(QVOLanguage::LanguageIndex(QVOLanguage::MenuCommandId(0x8107)), -1);
    EXPECT_EQ(QVOLanguage::LanguageIndex(QVOLanguage::MenuCommandId(0x80EE)), -1);
}

TEST(Language, FallbacksWhenFilesAreMissing)
{
    // No language file at all: "english" is chosen and nothing is found.
    TempDir empty;
    QVOLanguage none;
    // Init still returns true with no file, and falls back to the lower-case name.
    EXPECT_TRUE(none.Init(wxString::FromUTF8(empty.Path()), "English"));
    EXPECT_EQ(none.GetLanguage(), "english");
    EXPECT_EQ(none.GetString(0x10), "");
    EXPECT_EQ(none.GetLangCode(), "");

    // No match: the lower-case fallback file is read when it exists.
    LangFolder folder;
    folder.Add("Francais", "#10# \"fr\"\n");
    folder.Add("english", "#10# \"fallback\"\n");
    QVOLanguage lang;
    lang.Init(folder.Base(), "Francais");
    // SetLanguage returns true even when it can only fall back.
    EXPECT_TRUE(lang.SetLanguage("Deutsch"));
    EXPECT_EQ(lang.GetLanguage(), "english");
    EXPECT_EQ(lang.GetString(0x10), "fallback");

    // A file that is not UTF-8 text reads as empty.
    LangFolder binary;
    // The length 15 takes in the literal's own terminating NUL, so invalid UTF-8 bytes are
    // followed by four NUL bytes.
    binary.Add("English", std::string("#10# \"\xff\xfe\x80\" \0\0\0", 15));
    QVOLanguage bad;
    bad.Init(binary.Base(), "");
    EXPECT_EQ(bad.GetString(0x10), "");
}

TEST(Language, LangTable)
{
    // Zeroed, so the name check after a failed lookup shows what the lookup wrote.
    tag_LangTable row{};
    EXPECT_TRUE(QVOLanguage::GetLangTable("jpn", row));
    EXPECT_STREQ(row.name, "japan");
    EXPECT_EQ(row.lcid, 0x411);
    EXPECT_EQ(row.encoding, wxFONTENCODING_CP932);
    // Lookup is case-sensitive, and a miss still fills the row with the "us" entry.
    EXPECT_FALSE(QVOLanguage::GetLangTable("JPN", row));
    EXPECT_STREQ(row.name, "us");
    EXPECT_TRUE(QVOLanguage::GetLangTable("ell", row));
    EXPECT_STREQ(row.charset, "windows-1253");
    // EncodeTab is the reverse of the /t, /n and /r decoding.
    EXPECT_EQ(QVOLanguage::EncodeTab("a\tb\nc\rd"), "a/tb/nc/rd");
}

TEST(Language, MenuBarIsRelabelled)
{
    const QVOLanguage lang = Load("#M7000# \"Fichier\"\n#M6FFF# \"Edition\"\n#M8003# \"Ajouter\"\n"
                                  "#M80EF# \"not a language name\"\n#M8005# \"Vider\"\n");
    auto cmd = [](unsigned textId) { return QVOLanguage::MenuCommandId(textId); };
    // Text 0x8003 maps to command 0x4003, an id outside the text range such as 5014 passes
    // through, and MenuTextId maps back.
    EXPECT_EQ(cmd(0x8003), 0x4003);
    EXPECT_EQ(cmd(5014), 5014);
    EXPECT_EQ(QVOLanguage::MenuTextId(0x4003), 0x8003u);
    EXPECT_EQ(QVOLanguage::MenuTextId(5014), 5014u);

    // The bar owns its menus, and the menus own their submenus, so deleting the bar frees them
    // all.
    wxMenuBar* bar = new wxMenuBar;
    wxMenu* file = new wxMenu;
    file->Append(cmd(0x8003), "Add");
    file->AppendSeparator();
    file->Append(cmd(0x8115), "Info");
    wxMenu* edit = new wxMenu;
    wxMenu* languages = new wxMenu;
    languages->AppendRadioItem(cmd(0x80EF), "English");
    edit->AppendSubMenu(languages, "Language");
    edit->Append(cmd(0x8005), "Clear");
    bar->Append(file, "File");
    bar->Append(edit, "Edit");

    // The first two menu titles take texts 0x7000 and 0x6FFF. Items are matched through their
    // commands' text ids, and the 0x80EF text is not applied to the language item.
    lang.SetMenuBar(bar);
    EXPECT_EQ(bar->GetMenuLabel(0), "Fichier");
    EXPECT_EQ(bar->GetMenuLabel(1), "Edition");
    EXPECT_EQ(bar->GetLabel(cmd(0x8003)), "Ajouter");
    EXPECT_EQ(bar->GetLabel(cmd(0x8115)), "Info");       // no text: label kept
    EXPECT_EQ(bar->GetLabel(cmd(0x80EF)), "English");    // language items keep their names
    EXPECT_EQ(bar->GetLabel(cmd(0x8005)), "Vider");      // after a submenu
    delete bar;
}

TEST(Language, MembersWithoutCallers)
{
    // A menu text holds its parts separated by '#'. Ids 0x64 and 0x65 are the frame's and the
    // button's ids below.
    const QVOLanguage lang = Load("#M7100# \"File#Open#Save\"\n#64# \"Dialog title\"\n#65# \"Button\"\n");
    EXPECT_EQ(lang.GetMainMenuItem(0x7100, 0), "File");
    EXPECT_EQ(lang.GetMainMenuItem(0x7100, 2), "Save");
    EXPECT_EQ(lang.GetMainMenuItem(0x7100, 3), "");
    // A language file without a REVISION line reports "0.0".
    EXPECT_EQ(lang.GetRevisionLevel("English"), "0.0");

    wxFrame* frame = new wxFrame(nullptr, 0x64, "old title");
    wxButton* button = new wxButton(frame, 0x65, "old");
    wxButton* other = new wxButton(frame, 0x66, "kept");
    // The window and each child whose id has a string text are relabelled, while the child with id
    // 0x66 has none and keeps its label.
    lang.InitDialogStrings(frame, frame->GetId());
    EXPECT_EQ(frame->GetLabel(), "Dialog title");
    EXPECT_EQ(button->GetLabel(), "Button");
    EXPECT_EQ(other->GetLabel(), "kept");
    // A top-level window is destroyed with Destroy rather than delete.
    frame->Destroy();
}

TEST(Language, ShippedFilesHoldEveryIdInEveryLanguage)
{
    // Reads the language files shipped in the source tree.
    const std::string langDir = mvx::test::SourceDir() + "/resources/lang";
    QVOLanguage english;
    english.Init(wxString::FromUTF8(mvx::test::SourceDir() + "/resources"), "English");
    ASSERT_EQ(english.GetLanguage(), "English");
    EXPECT_EQ(english.GetLangCode(), "enu");
    ASSERT_GE(english.GetLanguageCount(), 2u);

    for (unsigned id : kMenuIds)
        EXPECT_NE(english.GetSubMenuItem(id), "") << "menu id 0x" << std::hex << id;
    for (unsigned id : kDialogIds)
        EXPECT_NE(english.GetDialogString(id), "") << "dialog id " << id;
    for (unsigned id : kStringIds)
        EXPECT_NE(english.GetString(id), "") << "string id " << id;
    // Stops at the first nullptr row. A comment id of 0 means the row has no comment.
    for (int i = 0; CArgOption::GetArgOption(i); ++i) {
        const _ArgOption* row = CArgOption::GetArgOption(i);
        EXPECT_NE(english.GetString(row->title), "") << row->name << " title";
        if (row->comment) {
            EXPECT_NE(english.GetString(row->comment), "") << row->name << " comment";
        }
    }

    // Every language carries the same ids, each with a text, and a code of
    // the built-in table.
    const auto englishIds = IdsOf(langDir + "/English.lang");
    for (size_t i = 0; i < english.GetLanguageCount(); ++i) {
        const wxString name = english.GetLanguageString(i);
        SCOPED_TRACE(name.ToStdString());
        // Every language file holds exactly the same set of entry ids as English.
        EXPECT_EQ(IdsOf(langDir + "/" + name.ToStdString() + ".lang"), englishIds);
        QVOLanguage other;
        other.Init(wxString::FromUTF8(mvx::test::SourceDir() + "/resources"), name);
        EXPECT_EQ(other.GetLanguage(), name);
        tag_LangTable row{};
        // The file's code must be one the built-in table knows.
        EXPECT_TRUE(QVOLanguage::GetLangTable(other.GetLangCode(), row)) << other.GetLangCode();
        for (const auto& [kind, id] : englishIds) {
            const wxString text = kind == 'M' ? other.GetSubMenuItem(id)
                                  : kind == 'D' ? other.GetDialogString(id)
                                                : other.GetString(id);
            EXPECT_NE(text, "") << kind << " 0x" << std::hex << id;
        }
    }
}
