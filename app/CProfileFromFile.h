// A conversion profile read from a ".pf" INI file. Names, format, extension
// and the system mark are read from the file on every query; only the option
// values are kept in memory.
//
// Section "Main": Name, name_<language code>, SName, Format, ExtName,
// IsSysProfile. Section "Parameter": one key per option of the option table,
// valued "flags,default,value" optionally followed by "{v1,v2,...}".
//
// Threads: GUI thread only.
#pragma once

#include "app/CProfile.h"

#include <memory>

class wxFileConfig;

class CProfileFromFile : public CProfile {
public:
    CProfileFromFile() = default;
    explicit CProfileFromFile(const wxString& path);

    // Stores the path and reads the options. False, with no options, when
    // the file gives no display name (missing, empty, not INI...).
    bool SetProfileFile(const wxString& path);

    wxString GetProfileName(bool plain) const override;
    wxString GetProfileShortName() const override;
    wxString GetFormatString() const override;
    wxString GetDefExt() const override;
    // A fresh profile read from the same file: edited values are not copied.
    std::unique_ptr<CProfile> Clone() const override;
    bool IsSysProfile() const override;
    wxString GetFilename() const override { return m_path; }
    bool Reload() override;

    // Reads section "Parameter" into `block`, in option-table order; an
    // option without a field part is left out.
    void LoadVals(ArgOptionValArray& block) const;
    // Completes the block from the option table (defaults, values, lists)
    // and makes it the profile's option values.
    void InitVals(ArgOptionValArray& block);

    // Parses one "Parameter" value for `name` into `out`; false when the
    // profile does not carry the option.
    // A list part always gives at least one item ("{}" one empty item), so
    // out.values is empty exactly when the text has no list part.
    static bool ParseParameter(const wxString& name, const wxString& text, _ArgOptionVal& out);

private:
    wxString ReadKey(const wxString& section, const wxString& key) const;
    // The profile file, parsed now; null when there is none.
    std::unique_ptr<wxFileConfig> OpenFile() const;
    static wxString ReadKey(wxFileConfig& config, const wxString& section, const wxString& key);
    static wxString ProfileName(wxFileConfig& config, bool plain);
    static void LoadVals(wxFileConfig& config, ArgOptionValArray& block);

    wxString m_path;
};
