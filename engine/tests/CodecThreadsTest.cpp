#include "engine/CodecThreads.h"

#include <gtest/gtest.h>

using mvx::engine::CodecThreads;

namespace {

const AVCodec* SliceEncoder() { return avcodec_find_encoder(AV_CODEC_ID_MPEG4); }

} // namespace

TEST(CodecThreads, ConcurrentCodecsShareTheCoresInsteadOfEachTakingAll)
{
    ASSERT_NE(SliceEncoder(), nullptr);
    for (int cores : {1, 2, 3, 4, 6, 8, 12, 16, 64}) {
        for (const AVCodec* encoder : {SliceEncoder(), static_cast<const AVCodec*>(nullptr)}) {
            const CodecThreads t(0, cores, true, true);
            const int picture = t.PictureDecoder() + t.PictureEncoder(encoder);
            const int all = picture + t.SoundDecoder() + t.SoundEncoder();
            SCOPED_TRACE(testing::Message() << cores << " cores, " << (encoder ? "slice" : "own") << " encoder");
            // Every codec gets a number of its own (0 would let it take every core).
            for (int n : {t.PictureDecoder(), t.PictureEncoder(encoder), t.SoundDecoder(), t.SoundEncoder()})
                EXPECT_GE(n, 1);
            // The sound encoder hardly runs threads; the rest stays within the cores.
            if (cores >= 4) {
                EXPECT_LE(all - t.SoundEncoder(), cores);
            }
        }
    }
    // A slice-threaded encoder keeps a modest share even with many cores;
    // an encoder that pipelines whole pictures uses what is left.
    const CodecThreads eight(0, 8, true, true);
    EXPECT_EQ(eight.PictureDecoder(), 3);
    EXPECT_EQ(eight.PictureEncoder(SliceEncoder()), 3);
    EXPECT_EQ(eight.PictureEncoder(nullptr), 4);
}

TEST(CodecThreads, TheProfilesNumberWinsAndSoundAloneIsFree)
{
    const CodecThreads named(3, 16, true, true);
    EXPECT_EQ(named.PictureDecoder(), 3);
    EXPECT_EQ(named.PictureEncoder(SliceEncoder()), 3);
    EXPECT_EQ(named.PictureEncoder(nullptr), 3);
    EXPECT_EQ(named.SoundDecoder(), 3);
    EXPECT_EQ(named.SoundEncoder(), 3);

    const CodecThreads soundOnly(0, 8, false, true);
    EXPECT_EQ(soundOnly.SoundDecoder(), 0);
    EXPECT_EQ(soundOnly.SoundEncoder(), 0);
    // Pictures without sound: the encoder has the sound's core too.
    EXPECT_EQ(CodecThreads(0, 8, true, false).PictureEncoder(nullptr), 5);
}
