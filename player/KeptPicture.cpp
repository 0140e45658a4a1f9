/*
 * Holds one reference to the last shown picture behind a mutex, so the GUI can take its own
 * reference while the player replaces it.
 */
#include "player/KeptPicture.h"

namespace mvx::player {

KeptPicture& KeptPicture::Process()
{
    static KeptPicture kept;
    return kept;
}

void KeptPicture::MarkEmpty()
{
    // Declared before the lock, so the old picture is freed only after the lock is released.
    FramePtr old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old = std::move(m_picture);
    m_valid = false;
    m_aspect = 1.0f;
    m_turn = 0;
}

void KeptPicture::Keep(const AVFrame* picture, float aspect, int turn)
{
    // Referenced before locking; a failed reference leaves the kept picture as it was.
    FramePtr ref = RefFrame(picture);
    if (!ref)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_picture.swap(ref);
    m_aspect = aspect;
    m_turn = turn;
    m_valid = true;
}

KeptPicture::Taken KeptPicture::Take() const
{
    Taken taken;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_valid && m_picture) {
        taken.picture = RefFrame(m_picture.get());
        taken.aspect = m_aspect;
        taken.turn = m_turn;
    }
    return taken;
}

} // namespace mvx::player
