// The player's own view of its process-wide state, for the interface's
// implementation and for tests that need to see inside a run.
#pragma once

struct AVInputFormat;

namespace mvx::player {

class VideoState;

// avp_open with a forced input format (null: chosen from the file).
int OpenStream(const char* path, const AVInputFormat* forced);

// The stream now open, or null. Valid until avp_deinit.
VideoState* CurrentStream();

} // namespace mvx::player
