// The engine driver leaves no thread behind: its reader and waiting threads
// are joined when it goes, whether its engine ended by itself or was ended.
#include "app/QVORedirect.h"
#include "app/tests/EngineTestKit.h"
#include "tests/support/ThreadCount.h"

#include <gtest/gtest.h>


using namespace mvx::test;

namespace {

void RunOnce(EngineStage& stage, const std::string& args, bool endItFirst)
{
    QVORedirect driver;
    ASSERT_EQ(driver.StartChildProcess(stage.Command(args), wxT("ppc")), 1);
    if (endItFirst)
        driver.TerminateChildProcess();
    else
        ASSERT_TRUE(PumpEventsUntil([&] { return !driver.IsChildRunning(); }, 10000));
}

} // namespace

TEST(DriverThreads, NoneOutlivesItsDriver)
{
    EngineStage stage;
    for (EndMode mode : {EndMode::Library, EndMode::Manual}) {
        stage.UseMode(mode);
        RunOnce(stage, "--exit=0", false);  // the library's own threads start here, if any
        const int before = ThreadCount();
        RunOnce(stage, "--exit=3", false);
        RunOnce(stage, "--out=ready --idle", true);
        EXPECT_EQ(SettledThreadCount(before), before) << (mode == EndMode::Manual ? "manual" : "library") << " mode";
    }
}
