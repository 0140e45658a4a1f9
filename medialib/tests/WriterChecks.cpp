/*
 * Checks a written MP4-family file two ways against the EncodedStreams that went into it.
 * ParseFile parses the file's boxes and can also return its raw bytes. ExpectTablesMatch walks one
 * track's sample tables and compares every chunk with a packet, using those bytes because chunk
 * offsets are positions in the file. ExpectReadsBack compares what libavformat demuxes and decodes
 * with the same streams.
 */
#include "WriterChecks.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

namespace mvx::test {

Mp4Box ParseFile(const std::string& path, std::string* data)
{
    const std::string bytes = ReadFile(path);
    Mp4Box root;
    // A parse failure is only an EXPECT, so the root, possibly empty, is still returned and the
    // caller goes on.
    EXPECT_TRUE(ReadMp4Boxes(bytes, root)) << path;
    if (data)
        *data = bytes;
    return root;
}

void ExpectTablesMatch(const std::string& file, const Mp4Box& trak, const EncodedStream& s,
                       unsigned sampleDuration, unsigned samplesPerPacket)
{
    const Mp4Box* stbl = trak.Find("mdia/minf/stbl");
    ASSERT_NE(stbl, nullptr);
    const Mp4Box* stts = stbl->Find("stts");
    const Mp4Box* stsz = stbl->Find("stsz");
    const Mp4Box* stsc = stbl->Find("stsc");
    const Mp4Box* stco = stbl->Find("stco");
    const Mp4Box* co64 = stbl->Find("co64");
    // Either 32-bit or 64-bit chunk offsets are accepted; every other table must be present.
    ASSERT_TRUE(stts && stsz && stsc && (stco || co64));
    const size_t packets = s.packets.size();
    const size_t samples = packets * samplesPerPacket;

    // Each table is a full box: bytes 0 to 3 hold version and flags, so the entry count sits at
    // offset 4. One stts entry means one duration for every sample.
    ASSERT_EQ(BE32(stts->payload, 4), 1u);
    EXPECT_EQ(BE32(stts->payload, 8), samples);
    EXPECT_EQ(BE32(stts->payload, 12), sampleDuration);

    // Sample sizes, then chunk sizes.
    const uint32_t fixed = BE32(stsz->payload, 4);
    ASSERT_EQ(BE32(stsz->payload, 8), samples);
    // A nonzero size at offset 4 means all samples share it and no per-sample table follows; zero
    // means the per-sample sizes start at offset 12.
    std::vector<uint32_t> sizes(samples);
    for (size_t i = 0; i < samples; ++i)
        sizes[i] = fixed ? fixed : BE32(stsz->payload, 12 + 4 * i);

    // Chunk offsets.
    const Mp4Box* co = stco ? stco : co64;
    ASSERT_EQ(BE32(co->payload, 4), packets);
    std::vector<uint64_t> offsets(packets);
    for (size_t i = 0; i < packets; ++i)
        offsets[i] = stco ? BE32(co->payload, 8 + 4 * i) : BE64(co->payload, 8 + 8 * i);

    // Samples per chunk: one row, as every packet holds the same count here.
    ASSERT_EQ(BE32(stsc->payload, 4), 1u);
    EXPECT_EQ(BE32(stsc->payload, 8), 1u);
    EXPECT_EQ(BE32(stsc->payload, 12), samplesPerPacket);

    // Each packet is one chunk of samplesPerPacket samples. With 3 packets and 2 per packet, chunk
    // 1 sums sizes[2] and sizes[3]; that must equal the packet's length, and the file bytes at its
    // offset must equal the packet.
    size_t sample = 0;
    for (size_t i = 0; i < packets; ++i) {
        uint64_t chunk = 0;
        for (unsigned k = 0; k < samplesPerPacket; ++k)
            chunk += sizes[sample++];
        ASSERT_EQ(chunk, s.packets[i].size()) << "chunk " << i;
        ASSERT_EQ(file.compare(offsets[i], chunk, s.packets[i]), 0) << "chunk " << i;
    }

    const Mp4Box* stss = stbl->Find("stss");
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < packets; ++i)
        if (s.keys[i])
            keys.push_back(static_cast<uint32_t>(i + 1));
    // stss lists the 1-based sample numbers of key packets. It must exist only for video with at
    // least one key frame, and must be absent for audio even when every packet is a key.
    if (s.par->codec_type == AVMEDIA_TYPE_VIDEO && !keys.empty()) {
        ASSERT_NE(stss, nullptr);
        ASSERT_EQ(BE32(stss->payload, 4), keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(BE32(stss->payload, 8 + 4 * i), keys[i]);
    } else {
        EXPECT_EQ(stss, nullptr);
    }
}

void ExpectReadsBack(const std::string& path, const std::vector<const EncodedStream*>& streams,
                     const std::vector<int64_t>& durations)
{
    std::vector<ReadStream> read;
    ASSERT_TRUE(ReadBack(path, read)) << path;
    ASSERT_EQ(read.size(), streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        const EncodedStream& s = *streams[i];
        const ReadStream& r = read[i];
        EXPECT_EQ(r.codec_id, s.par->codec_id) << "stream " << i;
        std::string written, got;
        for (const std::string& p : s.packets)
            written += p;
        for (const std::string& p : r.packets)
            got += p;
        // Bytes are compared as one concatenation per stream, so the demuxer may split packets
        // differently as long as nothing is lost or changed.
        EXPECT_TRUE(written == got) << "stream " << i << " bytes differ";
        EXPECT_FALSE(r.decodeErrors) << "stream " << i;
        // With an expected duration, packet counts must match and packet k must have that duration
        // and a dts of k times it. durations needs an entry for each stream.
        if (durations[i] > 0) {
            EXPECT_EQ(r.packets.size(), s.packets.size()) << "stream " << i;
            for (size_t k = 0; k < r.durations.size(); ++k) {
                ASSERT_EQ(r.durations[k], durations[i]) << "stream " << i << " packet " << k;
                ASSERT_EQ(r.dts[k], int64_t(k) * durations[i]) << "stream " << i << " packet " << k;
            }
            EXPECT_EQ(r.decodedFrames, int(s.packets.size())) << "stream " << i;
        } else {
            EXPECT_GT(r.decodedFrames, 0) << "stream " << i;
        }
    }
}

} // namespace mvx::test
