// The media probe: opens a file through the media layer and fills its probe
// record (duration, bit rate, one record per video, audio and data stream).
#pragma once

#include "frame/_QVOFileInfo.h"

#include <atomic>
#include <cstdint>
#include <string>

struct AVCodecParameters;

// Probes `path` into `info`. False when the media library cannot open the
// file; the numbers then stay 0 and no stream record is added. A DVD title
// set (an ".ifo" file) is read in a process of its own (ChildProbe.h), so
// that a damaged one cannot take this process down and several can be read
// while one is open here (one title set is open per process); `failure`
// then says why one could not be read, when the reason is known.
// Only regular files are read (and title sets, through their IFO file): a
// pipe, socket or device is refused without a read, so that nothing named
// by the user can keep the probe waiting on a writer.
// When `stop` (may be null) is set from another thread, the probe gives up
// within a moment, whatever the file does: reads in this process end at the
// media layer's interrupt, a probe process is ended.
// Callable from any thread.
bool GetAVFileInfo(const wxString& path, _QVOFileInfo& info);
bool GetAVFileInfo(const wxString& path, _QVOFileInfo& info, wxString& failure,
                   const std::atomic<bool>* stop = nullptr);

namespace mvx {

// The probe itself, in this process (what the probe program runs).
bool ProbeInProcess(const std::string& path, _QVOFileInfo& info, const std::atomic<bool>* stop = nullptr);

// Splits a duration in microseconds into the record's hours, minutes,
// seconds and microseconds.
void SplitDuration(int64_t duration, _QVOFileInfo& info);

// The text naming a stream's codec: the decoder's name (MPEG audio named by
// its layer), else "mpeg2ts", the codec's own name, or its tag ("%c%c%c%c"
// for video, "0x%04x" otherwise).
wxString StreamCodecText(const AVCodecParameters* params);

// Bits per second of an audio stream: computed for 16- and 8-bit PCM, µ-law
// and A-law, else the stream's own bit rate.
int AudioBitRate(const AVCodecParameters* params);

} // namespace mvx
