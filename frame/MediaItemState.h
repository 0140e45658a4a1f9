// The state of a queue item.
#pragma once

enum MediaItemState : int {
    ITEM_FAILED = -1,     // the engine ended with another exit code, or died
    ITEM_IDLE = 0,        // added, not queued
    ITEM_CONVERTING = 1,  // an engine process runs for the item
    ITEM_QUEUED = 2,      // waiting for a free engine slot
    ITEM_PAUSED = 3,      // the engine process is stopped by the stop signal
    ITEM_RESUMING = 4,    // resumption requested; the next queue tick continues it
    ITEM_DONE = 5,        // the engine ended with exit code 0
    ITEM_STOPPED = 6,     // stopped by the user (or the engine was killed)
    ITEM_UNUSABLE = 7,    // the probe failed or found no duration
};
