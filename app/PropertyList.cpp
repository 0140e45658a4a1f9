/*
 * Loads an XML property list into a document that CPropertyList owns, and hands out CPlistDict
 * views over its <dict> elements. The views look values up by walking key and value element pairs.
 */
#include "app/PropertyList.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

const wxXmlNode* NextElement(const wxXmlNode* node)
{
    // Nodes that are not elements are stepped over.
    while (node && node->GetType() != wxXML_ELEMENT_NODE)
        node = node->GetNext();
    return node;
}

const wxXmlNode* FirstElement(const wxXmlNode* parent)
{
    return parent ? NextElement(parent->GetChildren()) : nullptr;
}

} // namespace

const wxXmlNode* CPlistDict::Find(const wxString& key) const
{
    if (!m_dict)
        return nullptr;
    for (const wxXmlNode* n = FirstElement(m_dict); n; n = NextElement(n->GetNext())) {
        if (n->GetName() != wxT("key"))
            continue;
        // A value is the first element after its <key>. The value of a key that does not match is
        // skipped, so the walk resumes at the next key; a key with no value ends the search.
        const wxXmlNode* value = NextElement(n->GetNext());
        if (n->GetNodeContent() == key)
            return value;
        n = value;
        if (!n)
            break;
    }
    return nullptr;
}

bool CPlistDict::GetAscii(const wxString& key, wxString& out, size_t maxBytes) const
{
    const wxXmlNode* v = Find(key);
    if (!v || v->GetName() != wxT("string"))
        return false;
    const wxString text = v->GetNodeContent();
    // length() counts characters, which equal bytes once the text is known to be ASCII.
    if (text.length() > maxBytes || !text.IsAscii())
        return false;
    out = text;
    return true;
}

std::vector<CPlistDict> CPlistDict::GetDictArray(const wxString& key) const
{
    std::vector<CPlistDict> result;
    const wxXmlNode* v = Find(key);
    if (!v || v->GetName() != wxT("array"))
        return result;
    for (const wxXmlNode* n = FirstElement(v); n; n = NextElement(n->GetNext()))
        if (n->GetName() == wxT("dict"))
            result.emplace_back(n);
    return result;
}

bool CPropertyList::Load(const wxString& path)
{
    // State is reset first, so after a failed load Root() gives an invalid view.
    m_root = nullptr;
    m_doc.reset();
    if (!wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;  // a malformed file is a missing file, not a dialog
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(path) || !doc->GetRoot())
        return false;
    const wxXmlNode* top = doc->GetRoot();
    // Both <plist><dict> and a bare <dict> root are accepted.
    if (top->GetName() == wxT("plist"))
        top = FirstElement(top);
    if (!top || top->GetName() != wxT("dict"))
        return false;
    // m_root points into doc; moving the unique_ptr leaves that node where it is.
    m_root = top;
    m_doc = std::move(doc);
    return true;
}
