// The queues between a conversion's threads wake a thread only when it has a
// stretch of work before it. Whatever the packets' sizes and however the
// lanes fill their queues, the writer must still get every packet in reading
// order, and no thread may sleep while the run could go on: a missed wake
// shows as a writer whose (long) wait runs out, or as a run that never ends.
#include "engine/PipelineQueues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace mvx::engine;

namespace {

struct Case {
    const char* name;
    int packetBytes;     // of each encoded packet
    int packetsPerTag;   // encoded packets a lane makes of each input packet
};

PacketPtr PacketOf(int bytes)
{
    PacketPtr p = MakePacket();
    av_new_packet(p.get(), bytes);
    return p;
}

TEST(PipelineQueues, TheWriterTakesEveryPacketInReadingOrderAndNeverWaitsOut)
{
    // Large packets fill a lane's queue by bytes long before a batch is
    // queued; many small ones fill it by count.
    const Case cases[] = {{"megabyte packets", 1 << 20, 1}, {"small packets", 64, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineQueues q(2);
        // Lane 0 holds the first tag open until lane 1 has filled its
        // queue behind it; after that the lanes take packets by turns.
        constexpr int kPackets = 400;
        std::atomic<int> lane1Pushes{0};
        auto laneOf = [](int tag) { return tag == 0 || (tag > 200 && tag % 3 == 0) ? 0 : 1; };
        std::vector<std::thread> threads;
        threads.emplace_back([&] {
            PacketPtr in = PacketOf(100);
            for (int tag = 0; tag < kPackets; ++tag)
                if (!q.PushPacket(static_cast<size_t>(laneOf(tag)), in.get()))
                    return;
            q.CloseInputs(false);
        });
        for (size_t lane = 0; lane < 2; ++lane) {
            threads.emplace_back([&q, lane] {
                PipelineQueues::Input in;
                while (q.PopPacket(lane, in)) {
                    if (in.packet) {
                        FramePtr frame = MakeFrame();
                        if (!q.PushFrame(lane, in.tag, frame.get(), 1))
                            return;
                    }
                    q.EndPacket(lane, in.tag);
                    if (!in.packet)
                        return;
                }
            });
            threads.emplace_back([&, lane] {
                PipelineQueues::Decoded d;
                while (q.PopFrame(lane, d)) {
                    if (d.frame) {
                        for (int i = 0; i < c.packetsPerTag; ++i) {
                            if (lane == 1)
                                ++lane1Pushes;
                            PacketPtr out = PacketOf(c.packetBytes);
                            if (!q.PushEncoded(lane, d.tag, out.get(), AVRational{1, 25}))
                                return;
                        }
                        continue;
                    }
                    if (lane == 0 && d.tag == 0) {
                        // More than the lane's queue holds by bytes (8 MB) or by count (128).
                        const int fill = c.packetBytes > 1000 ? 9 : 129;
                        while (lane1Pushes < fill && !q.Aborted())
                            std::this_thread::yield();
                    }
                    q.CompleteTag(lane, d.tag);
                    if (PipelineQueues::IsEndTag(d.tag))
                        return;
                }
            });
        }

        std::vector<int64_t> tags;
        bool waitedOut = false;
        PipelineQueues::Encoded e;
        for (bool done = false; !done;) {
            switch (q.NextEncoded(e, std::chrono::seconds(60))) {
            case PipelineQueues::Next::Packet:
                tags.push_back(e.tag);
                e.packet.reset();
                break;
            case PipelineQueues::Next::Idle:
                waitedOut = true;
                q.Abort("the writer waited out");
                done = true;
                break;
            case PipelineQueues::Next::Done:
            case PipelineQueues::Next::Aborted:
                done = true;
                break;
            }
        }
        for (std::thread& t : threads)
            t.join();
        EXPECT_FALSE(waitedOut);
        EXPECT_FALSE(q.Aborted());
        EXPECT_EQ(tags.size(), static_cast<size_t>(kPackets * c.packetsPerTag));
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    }
}

} // namespace
