#include "player/DvdInputLink.h"

#include <cstring>

// The DVD input's operations for the player. Declared weak so that the
// player links whether or not the input is built into the media layer; a
// null address means it is not.
extern "C" {
int64_t ifo_get_cur_time(void) __attribute__((weak));
int ifo_set_volume(double volume) __attribute__((weak));
int ifo_set_pass_mode(int passmode) __attribute__((weak));
}

namespace mvx::player {

bool IsDvdInput(const char* inputFormatName)
{
    return inputFormatName && std::strcmp(inputFormatName, "ifo") == 0;
}

bool DvdCurrentTimeMs(int64_t& ms)
{
    if (!ifo_get_cur_time)
        return false;
    ms = ifo_get_cur_time();
    return true;
}

int DvdSetVolume(double volume)
{
    return ifo_set_volume ? ifo_set_volume(volume) : 0;
}

int DvdSetPassMode(int passMode)
{
    return ifo_set_pass_mode ? ifo_set_pass_mode(passMode) : 0;
}

} // namespace mvx::player
