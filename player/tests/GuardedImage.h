// Test helper: image memory with an inaccessible page right after it, so
// that a write past an image's end faults at once instead of corrupting
// the heap unseen (the media library's converters are not instrumented).
#pragma once

#include <cstddef>

extern "C" {
#include <libavutil/buffer.h>
}

namespace mvx::player::test {

// An image allocator: `size` bytes, 64-byte aligned, ending less than 64
// bytes (exactly, for sizes that are multiples of 64) before a guard page.
// Zero-filled. Null when the memory cannot be mapped.
AVBufferRef* GuardedAlloc(size_t size);

} // namespace mvx::player::test
