// Loads libDiscAccessHelper.so, the DVD title-set back end, with dlopen
// from the folder of the executable, and finds its functions, operation
// pointers and program-chain data.
//
// Threads: any thread may call these; a loaded library stays loaded for the
// process.
#pragma once

#include "medialib/DiscAccessHelper/DiscAccessHelper.h"

#include <string>

namespace mvx {

// The exported symbols of the back end. The operation pointers are the
// addresses of the library's pointer variables: LoadDVDLibs fills them,
// FreeDVDLibs clears them.
struct DiscAccessSymbols {
    int (*LoadDVDLibs)(const char*);
    void (*FreeDVDLibs)();
    decltype(dvd_set_pass)* setPass;
    decltype(dvd_init_decoding)* initDecoding;
    decltype(dvd_sample_frequency)* sampleFrequency;
    decltype(dvd_aspect)* aspect;
    decltype(dvd_fetch_frame)* fetchFrame;
    decltype(dvd_current_time)* currentTime;
    decltype(dvd_reinit)* reinit;
    decltype(dvd_seek_sector)* seekSector;
    decltype(dvd_end_decoding)* endDecoding;
    decltype(dvd_set_volume)* setVolume;
    decltype(dvd_set_preview)* setPreview;
    DAH_PGC_INFO** pgcInfo;
};

class DiscAccessLibrary {
public:
    // The library's symbols, loaded on the first call (and again after a
    // failure or a change of folder); null when the library is missing from
    // the folder or lacks a symbol (the reason goes to the standard error
    // stream).
    static const DiscAccessSymbols* Get();

    // The folder the library is loaded from: the executable's folder unless
    // SetFolder named another (test programs, which do not live in the bundle).
    static std::string Folder();
    static void SetFolder(const std::string& folder);
};

} // namespace mvx
