// The picture kept for snapshots: the last one shown, with its display
// aspect as shown and the turn that shows it upright. One for the process; it outlives a preview and is marked empty
// when the next file is opened.
//
// Threads: the demux thread marks it empty, the player thread keeps each
// shown picture, the GUI thread takes it for a snapshot. `m_mutex` guards
// every member and is held only for a reference swap, never for a
// conversion.
#pragma once

#include "player/Picture.h"

#include <mutex>

namespace mvx::player {

class KeptPicture {
public:
    static KeptPicture& Process();

    void MarkEmpty();
    void Keep(const AVFrame* picture, float aspect, int turn);

    struct Taken {
        FramePtr picture;  // null when no picture was kept since the open
        float aspect = 1.0f;
        int turn = 0;
    };
    Taken Take() const;

private:
    mutable std::mutex m_mutex;
    FramePtr m_picture;
    float m_aspect = 1.0f;
    int m_turn = 0;
    bool m_valid = false;
};

} // namespace mvx::player
