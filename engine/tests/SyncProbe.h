// Test helper: reads a converted file back with libavformat, decodes it and
// finds the sync marks the generator puts at every whole second (a white
// picture, a loud burst), so that tests can tell whether sound and picture
// stay together and keep their length.
#pragma once

#include <string>
#include <vector>

namespace mvx::test {

struct TrackSpan {
    bool present = false;
    double start = 0;  // first frame, seconds from the file's start
    double end = 0;    // end of the last frame
    double Length() const { return end - start; }
};

struct SyncMarks {
    bool opened = false;
    TrackSpan video, audio;
    std::vector<double> flashes;  // onsets of white pictures, seconds from the file's start
    std::vector<double> bursts;   // onsets of bursts
    float peak = 0;               // the largest sample magnitude, full scale 1
};

// The file's start is the earliest timestamp of any of its streams.
SyncMarks MeasureSync(const std::string& path);

// Expects one mark `found` near each of the times `wanted`, in order;
// `what` names the marks in the failure.
void ExpectMarksAt(const std::vector<double>& found, const std::vector<double>& wanted, double tolerance,
                   const char* what);

} // namespace mvx::test
