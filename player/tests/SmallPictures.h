// Test helper: the pictures of a media file, decoded and scaled down to a
// small grey picture each, with their times, to tell which picture of a
// source a converted file starts with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvx::player::test {

struct SmallPicture {
    double seconds = 0;          // from the file's start
    std::vector<uint8_t> grey;   // kSmallWidth x kSmallHeight
};

constexpr int kSmallWidth = 64;
constexpr int kSmallHeight = 48;

// Up to `count` pictures from the start; empty when the file has none.
std::vector<SmallPicture> ReadSmallPictures(const std::string& path, int count);

// The file's duration in seconds from its container (0 when unknown).
double ContainerSeconds(const std::string& path);

// Mean absolute difference of two small pictures.
double Difference(const SmallPicture& a, const SmallPicture& b);

} // namespace mvx::player::test
