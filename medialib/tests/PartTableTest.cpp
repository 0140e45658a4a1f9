// The parts a file's packet times tell, in file order: a break is where the
// streams' clock steps back or leaps far ahead together; a hole in one
// stream, pictures decoded ahead of the sound, a late packet of the part
// before and single damaged times are no break.
#include "medialib/PartTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace mvx;

namespace {

constexpr int kVideo = 0, kAudio = 1;

// A stretch of a file: its clock's reading at the start, its seconds, which
// streams it has.
struct Stretch {
    double clock;
    double seconds;
    bool video = true;
    bool audio = true;
    int sound = kAudio;  // the stream its sound is carried in
};

int64_t Us(double seconds) { return static_cast<int64_t>(std::llround(seconds * kPartUnit)); }

// The packets of the stretches put one after the other in a file: pictures
// every 40 ms and sound every 26 ms, in time order, the sound `soundAhead`
// seconds earlier in the file than the pictures of its time.
std::vector<ClockStamp> Stamps(const std::vector<Stretch>& stretches, double soundAhead = 0.3)
{
    std::vector<ClockStamp> out;
    for (const Stretch& s : stretches) {
        std::vector<std::pair<double, ClockStamp>> items;
        for (int i = 0; s.video && i * 0.04 < s.seconds - 1e-9; ++i)
            items.push_back({i * 0.04, {0, kVideo, Us(s.clock + i * 0.04), Us(0.04), true}});
        for (int i = 0; s.audio && i * 0.026 < s.seconds - 1e-9; ++i)
            items.push_back({i * 0.026 - soundAhead, {0, s.sound, Us(s.clock + i * 0.026), Us(0.026)}});
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& item : items) {
            item.second.byte = static_cast<int64_t>(out.size()) * 1000;
            out.push_back(item.second);
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    std::vector<double> parts;  // each part's seconds
    double soundAhead = 0.3;    // how much earlier the sound lies in the file than the pictures of its time
};

TEST(PartTable, BreaksAreWhereTheStreamsClockStartsAgainTogether)
{
    const Case cases[] = {
        {"sound missing 10-50 s", {{1.4, 10}, {11.4, 40, true, false}, {51.4, 10}}, {60}},
        {"pictures missing 10-50 s", {{1.4, 10}, {11.4, 40, false, true}, {51.4, 10}}, {60}},
        {"a gap of 10 s in every stream", {{1.4, 10}, {21.4, 10}}, {30}},
        {"a middle part without sound", {{1.4, 5}, {1.4, 20, true, false}, {1.4, 5}}, {5, 20, 5}},
        {"a middle part without pictures", {{1.4, 5}, {1.4, 20, false, true}, {1.4, 5}}, {5, 20, 5}},
        {"ten parts of 1 s", std::vector<Stretch>(10, {1.4, 1}), std::vector<double>(10, 1)},
        {"five parts of 0.5 s", std::vector<Stretch>(5, {1.4, 0.5}), std::vector<double>(5, 0.5)},
        {"0.5 s and 60 s", {{1.4, 0.5}, {1.4, 60}}, {0.5, 60}},
        {"parts of 0.3 to 1.2 s", {{1.4, 0.3}, {1.4, 1.2}, {1.4, 0.7}, {1.4, 0.3}}, {0.3, 1.2, 0.7, 0.3}},
        {"2 s and 30 s", {{1.4, 2}, {1.4, 30}}, {2, 30}},
        {"a clock that ran on 100 s between two parts", {{1.4, 10}, {111.4, 10}}, {10, 10}},
        {"a signal lost for 40 s in every stream", {{1.4, 10}, {51.4, 10}}, {10, 10}},
        // A recording no longer than the time a stream may begin behind the
        // clock, the next one carrying its sound in a stream of its own.
        {"1.5 s, then sound in a new stream ahead of its pictures", {{1.4, 1.5}, {1.4, 8, true, true, 2}}, {1.5, 8}},
        {"2 s, then sound in a new stream with its pictures", {{1.4, 2}, {1.4, 30, true, true, 2}}, {2, 30}, 0},
        {"1 s, then sound in a new stream after its pictures", {{1.4, 1}, {1.4, 8, true, true, 2}}, {1, 8}, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PartTable t = PartTable::FromStamps(Stamps(c.stretches, c.soundAhead));
        EXPECT_EQ(t.Parts().size(), c.parts.size());
        if (t.Parts().size() != c.parts.size())
            continue;
        double joined = 0;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const FilePart& p = t.Parts()[i];
            EXPECT_NEAR(p.length / 1e6, c.parts[i], 0.05) << "part " << i;
            EXPECT_NEAR(p.joined / 1e6, joined, 0.05 * i + 1e-9) << "part " << i;
            joined += p.length / 1e6;
            EXPECT_EQ(p.Holds(kVideo), c.stretches[i].video) << "part " << i;
        }
        EXPECT_NEAR(t.Length() / 1e6, joined, 1e-6);
    }
}

TEST(PartTable, ALatePacketOfThePartBeforeBelongsToIt)
{
    std::vector<ClockStamp> s = Stamps({{1.4, 3}, {1.4, 3}});
    const size_t half = s.size() / 2;  // where the second part begins
    // The last sound packet of the first part comes after the second has
    // begun, from where it began in the file.
    const auto late = std::find_if(s.begin(), s.end(), [](const ClockStamp& x) {
        return x.stream == kAudio && x.time > Us(4.3);
    });
    ASSERT_NE(late, s.end());
    const ClockStamp moved = *late;
    s.erase(late);
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(half + 2), moved);
    const PartTable t = PartTable::FromStamps(s);
    ASSERT_EQ(t.Parts().size(), 2u);
    EXPECT_NEAR(t.Length() / 1e6, 6, 0.05);
    EXPECT_EQ(t.Locate(moved.byte, moved.time), 0);
    EXPECT_EQ(t.Locate(t.Parts()[1].byte, Us(1.4)), 1);
    EXPECT_EQ(t.Shift(1), Us(3));
}

// One recording of `seconds` whose clock, every `every` seconds, starts
// again from its first time (`alternate` false) or goes over to a second
// clock 1000 s ahead and back (true); the packets stay where they were.
std::vector<ClockStamp> Rewritten(double seconds, double every, bool alternate)
{
    std::vector<ClockStamp> s = Stamps({{1.4, seconds}}, 0.02);
    for (ClockStamp& x : s) {
        const int64_t k = (x.time - Us(1.4)) / Us(every);
        x.time += alternate ? (k % 2 ? Us(1000) : 0) : -k * Us(every);
    }
    return s;
}

TEST(PartTable, AClockSetAnewOftenMakesAPartOfEveryStretch)
{
    const struct {
        const char* name;
        double every;
        bool alternate;
    } cases[] = {
        {"starting again every 0.08 s", 0.08, false},
        {"starting again every 0.2 s", 0.2, false},
        {"two clocks taking turns every 0.5 s", 0.5, true},
        {"two clocks taking turns every 2 s", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PartTable t = PartTable::FromStamps(Rewritten(60, c.every, c.alternate));
        EXPECT_EQ(t.Parts().size(), static_cast<size_t>(std::lround(60 / c.every)));
        EXPECT_NEAR(t.Length() / 1e6, 60, 0.05);
    }
}

TEST(PartTable, DamagedTimesAreNoBreak)
{
    const struct {
        int every;
        // The next packet of the damaged one's stream carries no time of
        // its own: the media library counts on from the damaged one.
        bool countedOn;
    } cases[] = {{100, false}, {8, false}, {9, true}, {5, true}};
    for (const auto& c : cases) {
        const int every = c.every;
        SCOPED_TRACE("every " + std::to_string(every) + "th time damaged" + (c.countedOn ? ", counted on" : ""));
        std::vector<ClockStamp> s = Stamps({{1.4, 60}});
        std::mt19937_64 random(every);
        std::vector<ClockStamp> damaged;
        for (size_t i = every; i < s.size(); i += every) {
            s[i].time = static_cast<int64_t>(random() % (uint64_t(1) << 33)) * kPartUnit / 90000;
            damaged.push_back(s[i]);
            if (!c.countedOn)
                continue;
            for (size_t j = i + 1; j < s.size() && j < i + every; ++j)
                if (s[j].stream == s[i].stream) {
                    s[j].time = s[i].time + s[i].duration;
                    damaged.push_back(s[j]);
                    break;
                }
        }
        const PartTable t = PartTable::FromStamps(s);
        ASSERT_EQ(t.Parts().size(), 1u);
        EXPECT_NEAR(t.Length() / 1e6, 60, 0.05);
        int located = 0;
        for (const ClockStamp& d : damaged)
            located += t.Locate(d.byte, d.time) >= 0 && std::llabs(d.time - Us(31.4)) > Us(31);
        EXPECT_EQ(located, 0);
    }
}

// Sound whose codec changes on a running clock (a broadcast switching
// between MP2 and AC-3) begins a part on the same clock; two sound streams
// of other codecs that run together (two languages) do not.
TEST(PartTable, SoundOfAnotherCodecOnTheRunningClockIsAPartInItsPlace)
{
    constexpr int kMp2 = 1, kAc3 = 3, kOtherAudio = 2;
    const auto inMiddle = [](const ClockStamp& x) { return x.time >= Us(12) && x.time < Us(14); };
    const struct {
        const char* name;
        // Turns the sound of the file into the case's.
        void (*shape)(std::vector<ClockStamp>&, bool (*middle)(const ClockStamp&));
        size_t parts;
    } cases[] = {
        {"one stream, AC-3 between MP2",
         [](std::vector<ClockStamp>& s, bool (*middle)(const ClockStamp&)) {
             for (ClockStamp& x : s)
                 if (x.stream == kAudio)
                     x.codec = middle(x) ? kAc3 : kMp2;
         },
         3},
        {"an AC-3 stream between MP2",
         [](std::vector<ClockStamp>& s, bool (*middle)(const ClockStamp&)) {
             for (ClockStamp& x : s)
                 if (x.stream == kAudio) {
                     x.codec = middle(x) ? kAc3 : kMp2;
                     x.stream = middle(x) ? kOtherAudio : kAudio;
                 }
         },
         3},
        {"MP2 and AC-3 all along",
         [](std::vector<ClockStamp>& s, bool (*)(const ClockStamp&)) {
             std::vector<ClockStamp> both;
             for (ClockStamp x : s) {
                 if (x.stream == kAudio)
                     x.codec = kMp2;
                 both.push_back(x);
                 if (x.stream == kAudio) {
                     x.stream = kOtherAudio;
                     x.codec = kAc3;
                     both.push_back(x);
                 }
             }
             for (size_t i = 0; i < both.size(); ++i)
                 both[i].byte = static_cast<int64_t>(i) * 1000;
             s = both;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClockStamp> s = Stamps({{10, 2}, {12, 2}, {14, 2}});
        c.shape(s, +inMiddle);
        const PartTable t = PartTable::FromStamps(s);
        ASSERT_EQ(t.Parts().size(), c.parts);
        EXPECT_NEAR(t.Length() / 1e6, 6, 0.05);
        for (size_t i = 0; i < t.Parts().size(); ++i) {
            // Every part lies where its clock says.
            EXPECT_EQ(t.Shift(i), 0) << "part " << i;
            EXPECT_TRUE(t.Parts()[i].Holds(kVideo)) << "part " << i;
        }
        if (c.parts == 3) {
            EXPECT_NEAR(t.Parts()[1].start / 1e6, 12, 0.05);
            EXPECT_NEAR(t.Parts()[2].start / 1e6, 14, 0.05);
        }
    }
}

// A recording read by program tables of its own (its sound where the one
// before carried pictures) is a part of its own from where its tables
// begin, whether its clock starts again or runs on.
TEST(PartTable, ARecordingReadByItsOwnTablesIsAPartFromWhereTheyBegin)
{
    const struct {
        const char* name;
        std::vector<Stretch> stretches;
        std::vector<double> joined;  // where each part begins on the joined timeline
    } cases[] = {
        {"clocks that start again", {{1.4, 4}, {1.4, 6, false, true, 65}, {1.4, 4}}, {0, 4, 10}},
        {"a clock that runs on", {{1.4, 4}, {5.4, 6, false, true, 65}, {11.4, 4}}, {0, 4, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClockStamp> s;
        std::vector<int64_t> tables = {0};
        for (size_t k = 0; k < c.stretches.size(); ++k) {
            std::vector<ClockStamp> part = Stamps({c.stretches[k]});
            const int64_t from = s.empty() ? 0 : s.back().byte + 1000;
            if (k > 0)
                tables.push_back(from + 500);  // its tables lie a little before its first packet
            for (ClockStamp& x : part) {
                x.byte += from + 1000;
                x.tables = tables.back();
            }
            s.insert(s.end(), part.begin(), part.end());
        }
        const PartTable t = PartTable::FromStamps(s);
        ASSERT_EQ(t.Parts().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(t.Parts()[i].joined / 1e6, c.joined[i], 0.05) << "part " << i;
            EXPECT_EQ(t.Parts()[i].tables, tables[i]) << "part " << i;
            if (i > 0) {
                EXPECT_EQ(t.Parts()[i].byte, tables[i]) << "part " << i;
            }
        }
        EXPECT_NEAR(t.Length() / 1e6, 14, 0.05);
    }
}

} // namespace
