// A reader of XML property lists (the bundle's Info.plist): the top-level
// dictionary's values by key, as texts, arrays and dictionaries.
#pragma once

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

// A view of one <dict> element; valid while its CPropertyList lives.
class CPlistDict {
public:
    explicit CPlistDict(const wxXmlNode* dict = nullptr) : m_dict(dict) {}

    bool IsValid() const { return m_dict != nullptr; }
    // The value element of `key`, or null when the key is missing.
    const wxXmlNode* Find(const wxString& key) const;
    bool Has(const wxString& key) const { return Find(key) != nullptr; }
    // A <string> value that is plain ASCII and at most `maxBytes` long.
    bool GetAscii(const wxString& key, wxString& out, size_t maxBytes = 255) const;
    // The <dict> entries of an <array> value; empty when missing or not an array.
    std::vector<CPlistDict> GetDictArray(const wxString& key) const;

private:
    const wxXmlNode* m_dict;
};

class CPropertyList {
public:
    // Loads `path`; false when the file is missing or not a property list.
    bool Load(const wxString& path);
    CPlistDict Root() const { return CPlistDict(m_root); }

private:
    std::unique_ptr<wxXmlDocument> m_doc;
    const wxXmlNode* m_root = nullptr;
};
