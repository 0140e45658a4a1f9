/*
 * Sets up a wxWidgets session for benchmarks. The members are built in declaration order: the
 * temporary folder, the staged bundle, the working folder, then wxWidgets itself, so the bundle
 * exists before the GUI starts. They are destroyed in the reverse order.
 */
#include "bench/support/BenchSession.h"

#include "app/CAppPref.h"
#include "app/QVOLanguage.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>

namespace mvx::bench {

namespace {

class BenchApp : public wxApp {
public:
    // Returning true with no window lets CallOnInit succeed.
    bool OnInit() override { return true; }
};

// A copy of the bundle the build lays out (unless MVX_BUNDLE_DIR names
// another) under `parent`.
std::string StageBuiltBundle(const std::string& parent)
{
    // Overwrite flag 0 keeps an MVX_BUNDLE_DIR already set in the environment.
    setenv("MVX_BUNDLE_DIR", MVX_BENCH_BUNDLE_DIR, 0);
    return test::StageBundle(parent);
}

} // namespace

BenchSession::Entry::Entry(int& argc, char** argv)
{
    // Must precede wxEntryStart so that this app object is the one started.
    wxApp::SetInstance(new BenchApp);
    started = wxEntryStart(argc, argv);
    if (started)
        wxTheApp->CallOnInit();
}

BenchSession::Entry::~Entry()
{
    if (started)
        wxEntryCleanup();
}

BenchSession::BenchSession(int& argc, char** argv)
    : m_dir(), m_bundle(StageBuiltBundle(m_dir.Path())), m_cwd(m_dir.Path()), m_entry(argc, argv)
{
    // Without a display no loop is made, and Started reports false.
    if (!m_entry.started)
        return;
    wxInitAllImageHandlers();
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_active = std::make_unique<wxEventLoopActivator>(m_loop.get());
    g_pref.SetAppName(wxT("Movadrix"));
    g_language.Init(g_pref.GetAppBuddleDir(), wxT("English"));
}

BenchSession::~BenchSession()
{
    // The loop goes while wxWidgets still runs.
    m_active.reset();
    // The activator goes first because it restores the previous active loop and refers to m_loop.
    m_loop.reset();
}

} // namespace mvx::bench
