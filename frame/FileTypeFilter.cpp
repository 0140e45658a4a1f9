/*
 * Holds the add dialog's wildcard text and builds from it, once, the set of extensions that
 * dropped paths are checked against. DropRefusal runs the checks in order (folder, bundle path, no
 * extension, unlisted extension) and returns the first reason found. Lookups lower the dropped
 * extension, which matches the list's lowercase patterns.
 */
#include "frame/FileTypeFilter.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <set>

namespace mvx {

const wxString& GetFileFilter()
{
    static const wxString filter = wxT(
        "Supported Files|*.wav;*.au;*.mp1;*.mp2;*.mp3;*.mp4;*.m4a;*m4v;*.avi;*.mpg;*.mpa;*.dat;*.mpeg;"
        "*.mpa;*.mjpg;*.mjpeg;*.vob;*.ifo;*.ac3;*.yuv;*.mov;*.qt;*.3gp;*.3g2;*.ogg;*.aac;*.wma;*.wmv;*.asf|"
        "3GPP Files(*.3gp)|*.3gp|3GPP2 Files(*.3g2)|*.3g2|AVI Files(*.avi)|*.avi|"
        "QuickTime Files(*.mov;*.qt)|*.mov;*.qt|MP2 Files(*.mp2)|*.mp2|MP3 Files(*.mp3)|*.mp3|"
        "AAC Files(*.aac)|*.aac|MPEG-4 Audio Files(*.m4a;*.mp4)|*.m4a;*.mp4|MPEG-4 Files(*.mp4)|*.mp4|"
        "Raw AC3 Files(*.ac3)|*.ac3|Raw MPEG4 Video Files(*.m4v)|*.m4v|Raw Video Files(*.yuv)|*.yuv|"
        "WAV Files(*.wav;*.au)|*.wav;*.au|Windows Media Files(*.wma;*.wmv;*.asf)|*.wma;*.wmv;*.asf|"
        "MPEG Files(*.mpg;*.mpeg;*.mpa;*.dat;*.vob)|*.mpg;*.mpeg;*.mpa;*.dat;*.vob|"
        "DVD Title Sets(*.ifo)|*.ifo|All Files(*.*)|*.*");
    return filter;
}

namespace {

// The extensions named by the list's "*.ext" patterns ("*.*" names none).
const std::set<wxString>& ListedExtensions()
{
    // A function-local static, so the list is parsed on the first call only and the same set is
    // returned afterwards.
    static const std::set<wxString> extensions = [] {
        std::set<wxString> out;
        wxStringTokenizer parts(GetFileFilter(), wxT("|"));
        // Tokens alternate description, patterns, description, ...; the flag flips after each
        // token, so "Supported Files" is skipped and the token after it is read as patterns.
        for (bool pattern = false; parts.HasMoreTokens(); pattern = !pattern) {
            const wxString part = parts.GetNextToken();
            if (!pattern)
                continue;  // a description
            wxStringTokenizer patterns(part, wxT(";"));
            while (patterns.HasMoreTokens()) {
                const wxString p = patterns.GetNextToken();
                // Patterns named more than once (".mpa", ".mp4") become one set entry; a token not
                // starting with "*." and the catch-all "*.*" add nothing.
                if (p.StartsWith(wxT("*.")) && p != wxT("*.*"))
                    out.insert(p.Mid(2));
            }
        }
        return out;
    }();
    return extensions;
}

} // namespace

wxString DropExtension(const wxString& path)
{
    const wxString name = path.AfterLast(wxT('/'));
    // Searched from the end, so "/v/clip.tar.MOV" gives "MOV"; "/a.b/clip" gives empty because
    // only the text after the last "/" is searched.
    const int dot = name.Find(wxT('.'), true);
    return dot == wxNOT_FOUND ? wxString() : name.Mid(dot + 1);
}

bool IsListedExtension(const wxString& extension)
{
    return !extension.empty() && ListedExtensions().count(extension.Lower()) != 0;
}

wxString DropRefusal(const wxString& path)
{
    // Tested before IsRefusedSource, which also refuses folders, so a plain folder gets the folder
    // reason rather than the bundle one.
    if (wxFileName::DirExists(path))
        return wxT("a folder is not a media file");
    if (IsRefusedSource(path))
        return wxT("an application bundle is not a media file");
    const wxString extension = DropExtension(path);
    if (extension.empty())
        return wxT("the file has no extension to tell its type");
    if (!IsListedExtension(extension))
        return wxString::Format(wxT("files of type \"%s\" are not supported"), extension);
    return wxString();
}

bool IsRefusedSource(const wxString& path)
{
    if (wxFileName::DirExists(path))
        return true;
    wxStringTokenizer parts(path, wxT("/"));
    while (parts.HasMoreTokens()) {
        // Every component is tested, the last included, so "/x/Tool.app/Contents/a.mp3" and a file
        // named "a.app" are both refused.
        if (parts.GetNextToken().EndsWith(wxT(".app")))
            return true;
    }
    return false;
}

} // namespace mvx
