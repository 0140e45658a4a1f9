// mediaprobe: probes one media file and writes its probe record
// (ProbeRecordText.h) to the standard output. The queue runs it for the
// files it reads out of its own process (ChildProbe.h); a file that breaks
// the reading libraries ends this process, not the application.
//
//   mediaprobe <file>
//
// Exit status 0 with a record (also for a file that does not open: the
// record says so, and the reading libraries' reason is on the standard
// error stream), 2 for a wrong command line.
#include "frame/GetAVFileInfo.h"
#include "frame/ProbeRecordText.h"

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mediaprobe <file>\n");
        return 2;
    }
    // The reasons the queue shows are our inputs' own lines; the libraries'
    // notes on what they skipped would only bury them.
    av_log_set_level(AV_LOG_QUIET);
    _QVOFileInfo info;
    const bool opened = mvx::ProbeInProcess(argv[1], info);
    const std::string record = mvx::ProbeRecordToText(opened, info);
    std::fwrite(record.data(), 1, record.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
