// Checks the tables of a title set's IFO file before libdvdread reads them.
//
// libdvdread trusts the counts and offsets the file states: a chain table
// that claims more program chains than it holds makes it write through a
// null pointer. A title set is a file users get from anywhere, so every
// count and offset the library follows is held against the table it lies in
// and against the file's size first, and a file that fails is refused with
// a sentence saying what is wrong.
//
// Threads: any thread (reads the file, keeps no state).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvx::dah {

// The IFO file of title set `titleSet` in `folder` ("VTS_nn_0.IFO" in any
// case); empty when there is none.
std::string FindIfoFile(const std::string& folder, int titleSet);
// Its backup copy ("VTS_nn_0.BUP" in any case), which libdvdread reads in
// place of an IFO file it refuses; empty when there is none.
std::string FindBackupFile(const std::string& folder, int titleSet);

// True when the IFO file's tables hold what they claim and its title chains
// can be played from (the first chain has cells, every cell list lies after
// its chain's own fields, no cell ends before it starts); else false with
// `error` naming the first fault found.
bool CheckIfoTables(const std::vector<uint8_t>& file, std::string& error);

// Reads `path` whole into `bytes` and checks it; false with `error` set
// when it cannot be read or fails the check.
bool CheckIfoFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Where libdvdread is to read a title set's information from. It reads the
// IFO file, and the backup copy in place of an IFO file it refuses itself,
// so it may read the folder only while every copy there passes the check;
// else it gets the one copy that passes, alone.
struct CheckedInfo {
    bool inFolder = false;       // every copy in the folder passes
    std::vector<uint8_t> alone;  // else the checked copy it is to read
    std::string ifoFault;        // what the check found in the IFO file, if anything
    std::string backupFault;     // ... and in the backup copy
    std::string backupName;      // the backup copy's file name, when there is one
};

// Checks the IFO file of title set `titleSet` in `folder` and its backup
// copy; false with `error` set when neither passes.
bool ChooseInfoCopy(const std::string& folder, int titleSet, CheckedInfo& out, std::string& error);

} // namespace mvx::dah
