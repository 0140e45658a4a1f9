/*
 * Reads a conversion profile from an INI file through wxFileConfig, parsing the file afresh for
 * each query. SetProfileFile does the one full load: it checks the display name, then reads each
 * option-table option from section "Parameter" with ParseParameter. InitVals then fills gaps from
 * the table's defaults and lists and hands the block to the base class. Log output is silenced
 * around each opening, so an unreadable file reads as empty.
 */
#include "app/CProfileFromFile.h"

#include "app/CArgOption.h"
#include "app/CQStringParser.h"
#include "app/QVOLanguage.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

CProfileFromFile::CProfileFromFile(const wxString& path)
{
    SetProfileFile(path);
}

bool CProfileFromFile::SetProfileFile(const wxString& path)
{
    m_path = path;
    // Options are cleared before reading, so a failed load leaves the profile with none.
    SetOptionVals({});
    // One reading of the file for the name and all options: the queue
    // clones a profile for every file added.
    wxLogNull quiet;
    const std::unique_ptr<wxFileConfig> config = OpenFile();
    // The display name comes from the localised key first, then "Name"; without one the file does
    // not count as a profile.
    if (!config || ProfileName(*config, false).empty())
        return false;
    ArgOptionValArray block;
    LoadVals(*config, block);
    InitVals(block);
    return true;
}

// The file is opened and parsed afresh for every query (a load of all the
// options is one query): profiles may be edited on disk while the program
// runs, and nothing but the option values is kept.
wxString CProfileFromFile::ReadKey(const wxString& section, const wxString& key) const
{
    wxLogNull quiet;  // a damaged file reads as empty, without a message box
    const std::unique_ptr<wxFileConfig> config = OpenFile();
    return config ? ReadKey(*config, section, key) : wxString();
}

std::unique_ptr<wxFileConfig> CProfileFromFile::OpenFile() const
{
    // No path or no file gives null, which the callers turn into empty values.
    if (m_path.empty() || !wxFileExists(m_path))
        return nullptr;
    // No escape processing and no environment expansion: values are read as
    // written, quotes included, for our own field splitter.
    // wxFileConfig would look for a relative name in the home folder.
    wxFileName file(m_path);
    file.MakeAbsolute();
    auto config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, file.GetFullPath(), wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS,
                                                 wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

wxString CProfileFromFile::ReadKey(wxFileConfig& config, const wxString& section, const wxString& key)
{
    // Absolute path to the section; Read leaves value empty when the key is absent.
    config.SetPath(wxT("/") + section);
    wxString value;
    config.Read(key, &value);
    return value;
}

wxString CProfileFromFile::GetProfileName(bool plain) const
{
    wxLogNull quiet;
    const std::unique_ptr<wxFileConfig> config = OpenFile();
    return config ? ProfileName(*config, plain) : wxString();
}

wxString CProfileFromFile::ProfileName(wxFileConfig& config, bool plain)
{
    if (!plain) {
        const wxString local = ReadKey(config, wxT("Main"), QVOLanguage::MakeLangString(&g_language, wxT("name")));
        if (!local.empty())
            return local;
    }
    return ReadKey(config, wxT("Main"), wxT("Name"));
}

wxString CProfileFromFile::GetProfileShortName() const
{
    const wxString shortName = ReadKey(wxT("Main"), wxT("SName"));
    return shortName.empty() ? GetFormatString().Upper() : shortName;
}

wxString CProfileFromFile::GetFormatString() const { return ReadKey(wxT("Main"), wxT("Format")); }

wxString CProfileFromFile::GetDefExt() const { return ReadKey(wxT("Main"), wxT("ExtName")); }

std::unique_ptr<CProfile> CProfileFromFile::Clone() const
{
    return std::make_unique<CProfileFromFile>(m_path);
}

bool CProfileFromFile::IsSysProfile() const
{
    const wxString mark = ReadKey(wxT("Main"), wxT("IsSysProfile"));
    // Only "yes" or "true", in any case, mark a system profile; a missing key gives false, unlike
    // the base class.
    return mark.IsSameAs(wxT("yes"), false) || mark.IsSameAs(wxT("true"), false);
}

bool CProfileFromFile::Reload()
{
    return SetProfileFile(m_path);
}

bool CProfileFromFile::ParseParameter(const wxString& name, const wxString& text, _ArgOptionVal& out)
{
    wxString fieldPart = text;
    wxString listPart;
    bool hasList = false;
    // The list part runs from the last '{' to the next '}', or to the end. E.g.
    // "readonly|x",128,192{96,128,192} gives fields readonly|x, 128, 192 and list 96, 128, 192.
    const size_t brace = text.rfind(wxT('{'));
    if (brace != wxString::npos) {
        fieldPart = text.Left(brace);
        listPart = text.Mid(brace + 1).BeforeFirst(wxT('}'));
        hasList = true;
    }
    // An absent key or a text that is only a list part means the option is absent.
    if (fieldPart.empty())
        return false;

    out = _ArgOptionVal();
    out.name = name;
    CQStringParser fields(fieldPart, wxT(','), wxT('"'));
    wxString parts[3];
    // Missing fields stay empty and fields past the third are ignored; strip removes the quotes.
    for (size_t i = 0; i < 3 && i < fields.GetCount(); ++i) {
        parts[i] = fields.GetField(i + 1, true);
        parts[i].Trim(true).Trim(false);
    }
    // Words are split at '|' and only "readonly", in any case, sets a flag; a word is trimmed only
    // on its right.
    wxStringTokenizer words(parts[0], wxT("|"), wxTOKEN_RET_EMPTY_ALL);
    while (words.HasMoreTokens()) {
        wxString word = words.GetNextToken();
        if (word.Trim(true).IsSameAs(wxT("readonly"), false))
            out.flags |= ARGOPT_READONLY;
    }
    out.defval = parts[1];
    out.value = parts[2];

    if (hasList) {
        CQStringParser items(listPart, wxT(','), wxT('"'));
        // Stops at ARGOPT_MAX_VALUES items; each item is unquoted and trimmed.
        for (size_t i = 1; i <= items.GetCount() && out.values.size() < ARGOPT_MAX_VALUES; ++i) {
            wxString item = items.GetField(i, true);
            out.values.push_back(item.Trim(true).Trim(false));
        }
    }
    return true;
}

void CProfileFromFile::LoadVals(ArgOptionValArray& block) const
{
    wxLogNull quiet;
    if (const std::unique_ptr<wxFileConfig> config = OpenFile())
        LoadVals(*config, block);
}

void CProfileFromFile::LoadVals(wxFileConfig& config, ArgOptionValArray& block)
{
    // The option table ends at its first empty name; options absent from the file are left out, so
    // the block keeps table order with gaps.
    for (int i = 0;; ++i) {
        const wxString name = CArgOption::GetOptionName(i);
        if (name.empty())
            break;
        _ArgOptionVal val;
        if (ParseParameter(name, ReadKey(config, wxT("Parameter"), name), val))
            block.push_back(std::move(val));
    }
}

void CProfileFromFile::InitVals(ArgOptionValArray& block)
{
    for (_ArgOptionVal& v : block) {
        const wxString tableDefault = CArgOption::GetOptionDefVal(v.name);
        // A default from the file beats the table's; the value falls back to the default, so an
        // option with neither stays empty.
        if (v.defval.empty() && !tableDefault.empty())
            v.defval = tableDefault;
        if (v.value.empty())
            v.value = v.defval;
        if (v.values.empty()) {
            const char* const* list = CArgOption::GetListVal(v.name);
            for (int i = 0; list && list[i] && i < ARGOPT_MAX_VALUES; ++i)
                v.values.push_back(wxString::FromUTF8(list[i]));
        }
    }
    SetOptionVals(std::move(block));
    // Zeroes the cached times, size and rate, which came from the previous options.
    CProfile::InitVals();
}
