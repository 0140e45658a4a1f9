// The settings store and the only place that knows where the bundle's folders
// are. Every read or write opens config.ini afresh, works on one key and
// closes it again: there is no cache and no explicit save. When the bundle's
// config.ini cannot be written (a bundle installed for all users), settings
// go to a per-user copy in the XDG config folder (see SettingsFiles.h).
//
// Threads: GUI thread only (settings are read at start-up and on user actions).
#pragma once

#include "app/AppInfo.h"

#include <wx/string.h>

class CAppPref {
public:
    CAppPref();
    virtual ~CAppPref();

    // Settings. The key comes first; the section is always named.
    wxString GetString(const wxString& key, const wxString& section, const wxString& def) const;
    int GetInt(const wxString& key, const wxString& section, int def) const;
    long GetDWord(const wxString& key, const wxString& section, long def) const;
    double GetDouble(const wxString& key, const wxString& section, double def) const;
    void PutString(const wxString& key, const wxString& value, const wxString& section);
    void PutInt(const wxString& key, int value, const wxString& section);
    void PutDWord(const wxString& key, long value, const wxString& section);
    void PutDouble(const wxString& key, double value, const wxString& section);
    // Writes the buffer as a zero-terminated text; `length` is not used.
    void PutBinary(const wxString& key, const char* buffer, int length, const wxString& section);
    // Opens the file and returns 0 without reading.
    int GetBinary(const wxString& key, const wxString& section, char* out) const;
    static char* AllocBinary(int n);
    static void ReleaseBinay(char* p);
    void PutAppDir() {}
    void GetInstallDir() {}

    // The product record held by the store.
    const _AppInfo& GetAppInfo() const { return m_appInfo; }
    void SetAppInfo(const _AppInfo& record) { m_appInfo = record; }

    // Application and display names, set at start-up.
    void SetAppName(const wxString& name) { m_appName = name; }
    const wxString& GetAppName() const { return m_appName; }
    void SetDisplayName(const wxString& name) { m_displayName = name; }
    const wxString& GetDisplayName() const { return m_displayName; }

    // Folders, rebuilt on every call from the current working directory.
    wxString GetAppBuddleDir() const;   // <cwd>/<app>.app/Contents/Resources
    wxString GetAppRunDir() const;      // <cwd>/<app>.app/Contents/MacOS
    wxString GetAppHelpDir() const;
    wxString GetAppSkinDir() const;
    wxString GetAppProfileDir() const;
    wxString GetAppLangDir() const;
    wxString GetAppDir() const { return m_workDir; }

    // The shipped settings file: the Resources folder + "/config.ini".
    wxString GetConfigPath() const;
    // The file settings are read from and written to: the shipped one, or
    // the per-user copy when the shipped one cannot be written.
    wxString ReadPath() const;
    wxString WritePath() const;

private:
    wxString CurrentWorkDir() const;

    mutable wxString m_workDir;  // refreshed by every folder getter
    _AppInfo m_appInfo;
    wxString m_appName;
    wxString m_displayName;
};

extern CAppPref g_pref;
