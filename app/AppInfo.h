// The product record: the texts that describe the shipped product, read at
// start-up from the bundle's Info.plist (config.ini as the fallback).
#pragma once

#include <wx/string.h>

struct _AppInfo {
    wxString feedback;         // feedback address opened from the Help menu
    wxString rights_notice;    // shown in the about box
    wxString company_name;     // the about box's link label text
    wxString company_url;      // the about box's link target
    wxString product_version;  // shown in the about box
    wxString user_language;    // the language the bundle was built for
};

// The record filled once at start-up.
extern _AppInfo appinfo;

// Fills `record` from the bundle's Info.plist; true when a selected product
// entry was found.
bool GetProductInfo(_AppInfo& record);

// Fills `appinfo` (Info.plist first, config.ini section LinkParams as the
// fallback) and stores a copy in the preferences store.
void InitAppInfo();

// The name used as the main window's title: the Info.plist's display name on
// a Japanese system, the application's name elsewhere.
wxString GetDisplayName();

// True for the library's language ids of Japanese (`wxLanguage` values).
bool IsJapanese(int language);
