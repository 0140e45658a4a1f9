// The loop's pending refresh: a refresh asked for at once (a seek, a resume)
// is not pushed back by the loop's own later one, which a paused stream makes
// long.
#include "player/PlayerMessages.h"

#include <gtest/gtest.h>

#include <chrono>

using mvx::player::PlayerMessage;
using mvx::player::PlayerMessages;

namespace {

// Milliseconds until Wait hands out the next message (which must be a
// refresh for `serial`).
long MsUntilRefresh(PlayerMessages& messages, uint32_t serial)
{
    const auto start = std::chrono::steady_clock::now();
    const PlayerMessage m = messages.Wait();
    EXPECT_EQ(m.type, PlayerMessage::Refresh);
    EXPECT_EQ(m.serial, serial);
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

} // namespace

TEST(PlayerMessages, ARefreshAskedForAtOnceIsNotPushedBack)
{
    PlayerMessages& messages = PlayerMessages::Process();
    messages.Clear();
    // The resume's "at once", then the loop's long wait of a paused stream,
    // worked out before the resume.
    messages.ScheduleRefresh(7, 0);
    messages.ScheduleRefresh(7, 20000);
    EXPECT_LT(MsUntilRefresh(messages, 7), 10000);
    messages.Clear();
}
