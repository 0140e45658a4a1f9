#include "app/CAppPref.h"

#include "app/FileReplacement.h"
#include "app/WholeFile.h"
#include "app/SettingsFiles.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

CAppPref g_pref;

namespace {

// A file that is not valid UTF-8 would read as empty and the next write
// would replace it with that single key. Read such a file byte for byte
// instead, so writing one key gives back every other byte unchanged.
const wxMBConv& ConversionFor(const std::string& bytes)
{
    if (bytes.empty() || !wxString::FromUTF8(bytes.data(), bytes.size()).empty())
        return wxConvUTF8;
    return wxConvISO8859_1;
}

// wxFileConfig asserts on some malformed lines (a key-less "=value"); a bad
// settings file must not stop the application, the line is just skipped.
class AssertsOff {
public:
    AssertsOff() : m_old(wxSetAssertHandler(nullptr)) {}
    ~AssertsOff() { wxSetAssertHandler(m_old); }

private:
    wxAssertHandler_t m_old;
};

// One configuration object per call. The library never writes the file
// the settings are read from: for a change it works on a new version made
// beside the file (FileReplacement), which then replaces the file in one
// step, so the settings are never half written. A save that fails keeps the
// old file and says so on stderr; the library's own box is never shown.
class ConfigFile {
public:
    enum class Use { Read, Change };

    ConfigFile(const wxString& path, const wxString& section, Use use = Use::Read) : m_path(path)
    {
        mvx::ReadWholeFile(path, m_old);
        wxString file = path;
        if (use == Use::Change) {
            m_new.emplace(path);
            if (m_new->Write(m_old))
                file = wxString(m_new->NewFile().c_str(), *wxConvFileName);
        }
        {
            wxLogNull quiet;  // unparsable lines are skipped, not reported
            AssertsOff noAsserts;
            m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, file, wxEmptyString,
                                                      wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                                                      ConversionFor(m_old));
        }
        m_config->DisableAutoSave();
        m_config->SetPath(wxT("/") + section);
    }
    wxFileConfig* operator->() { return m_config.get(); }

    // Puts the settings as they now stand in the file's place, unless the
    // file holds them already.
    void Save()
    {
        if (!m_new || !m_new->IsOpen()) {
            mvx::ReportUnsaved(m_path, std::strerror(m_new ? m_new->Error() : EBADF));
            return;
        }
        bool flushed = false;
        {
            wxLogNull quiet;
            flushed = m_config->Flush();
        }
        std::string now;
        if (!flushed || !mvx::ReadWholeFile(m_new->NewFile(), now)) {
            mvx::ReportUnsaved(m_path, "the new settings could not be written");
            return;
        }
        if (now == m_old && wxFileExists(m_path))
            return;
        if (!m_new->Commit())
            mvx::ReportUnsaved(m_path, std::strerror(m_new->Error()));
    }

private:
    wxString m_path;
    std::string m_old;
    std::optional<mvx::FileReplacement> m_new;
    std::unique_ptr<wxFileConfig> m_config;
};

} // namespace

CAppPref::CAppPref()
{
    CurrentWorkDir();
}

CAppPref::~CAppPref() = default;

wxString CAppPref::CurrentWorkDir() const
{
    char buf[260];
    m_workDir = getcwd(buf, sizeof buf) ? wxString::FromUTF8(buf) : wxString();
    return m_workDir;
}

wxString CAppPref::GetAppBuddleDir() const
{
    return CurrentWorkDir() + wxT("/") + m_appName + wxT(".app/Contents/Resources");
}

wxString CAppPref::GetAppRunDir() const
{
    return CurrentWorkDir() + wxT("/") + m_appName + wxT(".app/Contents/MacOS");
}

wxString CAppPref::GetAppHelpDir() const { return GetAppBuddleDir() + wxT("/help"); }
wxString CAppPref::GetAppSkinDir() const { return GetAppBuddleDir() + wxT("/skin"); }
wxString CAppPref::GetAppProfileDir() const { return GetAppBuddleDir() + wxT("/profile"); }
wxString CAppPref::GetAppLangDir() const { return GetAppBuddleDir() + wxT("/lang"); }
wxString CAppPref::GetConfigPath() const { return GetAppBuddleDir() + wxT("/config.ini"); }

wxString CAppPref::ReadPath() const
{
    return mvx::SettingsFileToRead(GetConfigPath(), m_appName);
}

wxString CAppPref::WritePath() const
{
    return mvx::SettingsFileToWrite(GetConfigPath(), m_appName);
}

wxString CAppPref::GetString(const wxString& key, const wxString& section, const wxString& def) const
{
    ConfigFile config(ReadPath(), section);
    wxString value = config->Read(key, def);
    return value.empty() ? def : value;
}

int CAppPref::GetInt(const wxString& key, const wxString& section, int def) const
{
    return static_cast<int>(GetDWord(key, section, def));
}

long CAppPref::GetDWord(const wxString& key, const wxString& section, long def) const
{
    ConfigFile config(ReadPath(), section);
    long value = def;
    return config->Read(key, &value) ? value : def;
}

double CAppPref::GetDouble(const wxString& key, const wxString& section, double def) const
{
    ConfigFile config(ReadPath(), section);
    double value = def;
    return config->Read(key, &value) ? value : def;
}

void CAppPref::PutString(const wxString& key, const wxString& value, const wxString& section)
{
    ConfigFile config(WritePath(), section, ConfigFile::Use::Change);
    config->Write(key, value);
    config.Save();
}

void CAppPref::PutInt(const wxString& key, int value, const wxString& section)
{
    PutDWord(key, value, section);
}

void CAppPref::PutDWord(const wxString& key, long value, const wxString& section)
{
    ConfigFile config(WritePath(), section, ConfigFile::Use::Change);
    config->Write(key, value);
    config.Save();
}

void CAppPref::PutDouble(const wxString& key, double value, const wxString& section)
{
    ConfigFile config(WritePath(), section, ConfigFile::Use::Change);
    config->Write(key, value);
    config.Save();
}

void CAppPref::PutBinary(const wxString& key, const char* buffer, int /*length*/, const wxString& section)
{
    ConfigFile config(WritePath(), section, ConfigFile::Use::Change);
    config->Write(key, wxString::FromUTF8(buffer ? buffer : ""));
    config.Save();
}

int CAppPref::GetBinary(const wxString& /*key*/, const wxString& section, char* /*out*/) const
{
    ConfigFile config(ReadPath(), section);
    return 0;
}

char* CAppPref::AllocBinary(int n)
{
    return new char[n > 0 ? n : 1];
}

void CAppPref::ReleaseBinay(char* p)
{
    delete[] p;
}
