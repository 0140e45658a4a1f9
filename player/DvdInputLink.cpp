/*
 * Thin forwarders from the player to the DVD title-set input; both setters return 1 whatever the
 * input does.
 */
#include "player/DvdInputLink.h"

#include "medialib/IfoInput.h"

#include <cstring>

namespace mvx::player {

bool IsDvdInput(const char* inputFormatName)
{
    const AVInputFormat* dvd = IfoInputFormat();
    // Compares format names only; false when either name is missing.
    return inputFormatName && dvd && std::strcmp(inputFormatName, dvd->name) == 0;
}

int64_t DvdCurrentTimeMs()
{
    return ifo_get_cur_time();
}

int DvdSetVolume(double volume)
{
    ifo_set_volume(volume);
    return 1;
}

int DvdSetPassMode(int passMode)
{
    ifo_set_pass_mode(passMode);
    return 1;
}

} // namespace mvx::player
