// kovex: the conversion engine. One process converts one input into one
// target, as the application's queue asks on the command line.
#include "engine/EngineRun.h"
#include "engine/StopRequest.h"
#include "medialib/SafeExit.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A stop may be asked at any moment, the first one included: from here
    // on it is heard, and one that came before is taken now.
    mvx::engine::StopRequest::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Ends with "kovex success." or "kovex failed." and the exit code.
    mvx::safe_exit(mvx::engine::EngineRun::Run(args));
}
