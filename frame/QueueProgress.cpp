/*
 * Computes the queue's percentages by plain division truncated toward zero. Each function guards
 * its own zero or near-zero divisor.
 */
#include "frame/QueueProgress.h"

#include <algorithm>
#include <climits>

namespace mvx {

namespace {
int Percent(double part, double whole)
{
    return static_cast<int>(part * 100.0 / whole);
}
} // namespace

int ConvertingPercent(double encodedSeconds, double profileLengthSeconds, int itemDuration)
{
    double whole = profileLengthSeconds;
    // A profile length under 0.0001 seconds means the whole input. Example: 30 encoded seconds of
    // a 120-second item gives 25.
    if (whole < 0.0001)
        whole = itemDuration;
    if (encodedSeconds < 0.01 || whole <= 0)
        return 0;
    return std::min(Percent(encodedSeconds, whole), 100);
}

int ResumingPercent(double encodedSeconds, int itemDuration)
{
    if (itemDuration == 0)
        return 0;
    const int percent = Percent(encodedSeconds, itemDuration);
    // A result over 100 reads as 0 rather than being capped.
    return percent > 100 ? 0 : percent;
}

int OverallPercent(double encodedSeconds, double totalSeconds)
{
    if (totalSeconds < 0.01)
        return 0;
    return std::clamp(Percent(encodedSeconds, totalSeconds), 0, 100);
}

} // namespace mvx
