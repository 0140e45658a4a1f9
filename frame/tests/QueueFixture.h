// A staged bundle for queue tests: the working directory is its parent, the
// output folder is a fresh folder, and the engine in Contents/MacOS can be a
// small script that behaves by the source's name ("fail" fails, "slow" runs
// long) and records the arguments it was given.
#pragma once

#include "app/CAppPref.h"
#include "app/CProfileFromFile.h"
#include "frame/CMediaListCtrl.h"
#include "frame/CMediaListWnd.h"
#include "frame/MediaItemData.h"
#include "tests/support/TestEnv.h"

#include <wx/filename.h>

#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace mvx::test {

class QueueFixture {
public:
    QueueFixture() : m_bundle(StageBundle(m_dir.Path())), m_cwd(m_dir.Path())
    {
        m_oldName = g_pref.GetAppName();
        g_pref.SetAppName(wxT("Movadrix"));
        wxFileName::Mkdir(Out(), 0777, wxPATH_MKDIR_FULL);
        g_pref.PutString(wxT("OutputDir"), Out(), wxT("Preferences"));
        g_pref.PutString(wxT("Overwrite"), wxT("0"), wxT("Preferences"));
        g_pref.PutString(wxT("ProgressNum"), wxT("2"), wxT("Preferences"));
    }
    // Windows save their settings into the staged bundle when they close, so
    // they close before it goes, whatever became of the test.
    ~QueueFixture()
    {
        CloseAllWindows();
        g_pref.SetAppName(m_oldName);
    }

    wxString Dir() const { return wxString::FromUTF8(m_dir.Path()); }
    wxString Out() const { return Dir() + wxT("/out"); }
    std::string Engine() const { return m_bundle + "/Contents/MacOS/kovex"; }
    std::string CallLog() const { return m_dir / "engine-calls.log"; }

    // Replaces the engine with a script: it writes the target a byte per
    // step, one "|Time>>> " line per step of 0.2 s (8 steps, "slow" sources
    // 40, "long" ones 600: they run until the test stops them), fails for
    // "fail" sources after writing part of the target, writes a thumbnail
    // at once (fails to for "nothumb" sources, hangs for "hangthumb" ones,
    // writes it and then hangs for "stuckthumb" ones; for "gatethumb" ones
    // it makes "<thumbnail>.started", waits until "<thumbnail>.go" exists,
    // writes the picture and appends "thumbnail|<thumbnail>" to the call
    // log), and appends "source|target" to the call log. Every
    // run shows the engine's path in its command line, so the process table
    // tells whether one is left.
    void UseScriptEngine()
    {
        const std::string script =
            "#!/bin/bash\n"
            "src=''; prev=''; for a in \"$@\"; do [ \"$prev\" = '-i' ] && src=\"$a\"; prev=\"$a\"; done\n"
            "target=\"${@: -1}\"\n"
            "case \" $* \" in *' -ifo '*) case \"$src\" in *nothumb*) exit 1;; *hangthumb*) exec -a \"$0\" sleep 60;; "
            "*stuckthumb*) printf thm > \"$target\"; exec -a \"$0\" sleep 60;; "
            "*gatethumb*) : > \"$target.started\"; for i in $(seq 1 1200); do [ -e \"$target.go\" ] && break; "
            "sleep 0.05; done; printf thm > \"$target\"; printf 'thumbnail|%s\\n' \"$target\" >> '" + CallLog() + "'; "
            "exit 0;; esac; printf thm > \"$target\"; exit 0;; esac\n"
            "printf '%s|%s\\n' \"$src\" \"$target\" >> '" + CallLog() + "'\n"
            ": > \"$target\"\n"
            "case \"$src\" in *fail*) printf part > \"$target\"; echo '|Error>>> cannot convert' >&2; "
            "sleep 0.3; exit 1;; esac\n"
            "steps=8; case \"$src\" in *slow*) steps=40;; *long*) steps=600;; esac\n"
            "for i in $(seq 1 $steps); do echo \"|Time>>> $i\"; echo \"frame $i\"; printf x >> \"$target\"; "
            "sleep 0.2; done\n"
            "exit 0\n";
        WriteFile(Engine(), script);
        ::chmod(Engine().c_str(), 0755);
    }

    // A profile file with the given format and extension.
    std::unique_ptr<CProfile> Profile(const std::string& format = "mp4", const std::string& ext = "mp4")
    {
        const std::string path = m_dir / ("p_" + format + "_" + ext + ".pf");
        WriteFile(path, "[Main]\nName=Test " + format + "\nFormat=" + format + "\nExtName=" + ext +
                            "\n[Parameter]\nss=0,00:00:00,00:00:00\nt=0,Full,Full\n");
        auto profile = std::make_unique<CProfileFromFile>();
        profile->SetProfileFile(wxString::FromUTF8(path));
        return profile;
    }

    // An item for a source file made here (its content does not matter to
    // the script engine), `seconds` long.
    std::unique_ptr<MediaItemData> Item(const wxString& name, const CProfile& profile, int seconds = 8)
    {
        const wxString source = Dir() + wxT("/") + name;
        WriteFile(std::string(source.utf8_str()), "source");
        auto item = std::make_unique<MediaItemData>(source);
        std::unique_ptr<CProfile> clone = profile.Clone();
        wxString base = name.BeforeLast(wxT('.'));
        clone->SetOutputName(base.empty() ? name : base);
        item->SetProfile(std::move(clone));
        item->duration = seconds;
        item->fileInfo.seconds = seconds;
        return item;
    }

private:
    TempDir m_dir;
    std::string m_bundle;
    ScopedCwd m_cwd;
    wxString m_oldName;
};

// Waits until the queue has read every row added so far (rows are read in
// the background).
inline bool WaitUntilRead(const CMediaListWnd* queue, int timeoutMs = 60000)
{
    return PumpEventsUntil([queue] { return queue->GetReadingCount() == 0; }, timeoutMs);
}

// The queue's rows, top to bottom.
inline std::vector<wxTreeItemId> QueueRows(CMediaListCtrl* list)
{
    std::vector<wxTreeItemId> rows;
    long cookie = 0;
    for (wxTreeItemId row = list->GetFirstChild(list->GetRootItem(), cookie); row.IsOk();
         row = list->GetNextChild(list->GetRootItem(), cookie))
        rows.push_back(row);
    return rows;
}

} // namespace mvx::test
