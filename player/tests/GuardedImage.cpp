/*
 * Hands out image memory that ends just before a no-access page, as a reference-counted buffer
 * whose free callback unmaps the whole mapping and deletes its record.
 */
#include "player/tests/GuardedImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace mvx::player::test {

namespace {

struct Mapping {
    void* base;
    size_t length;
};

void Unmap(void* opaque, uint8_t*)
{
    auto* m = static_cast<Mapping*>(opaque);
    munmap(m->base, m->length);
    delete m;
}

} // namespace

AVBufferRef* GuardedAlloc(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t usable = (size + page - 1) / page * page;
    const size_t length = usable + page;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(base);
    if (mprotect(bytes + usable, page, PROT_NONE) != 0) {
        munmap(base, length);
        return nullptr;
    }
    // The start is rounded down to 64 bytes: with 4096-byte pages and a size of 5000, usable is
    // 8192, and the data starts at 3136 and ends 56 bytes short of the guard.
    uint8_t* data = bytes + ((usable - size) & ~size_t(63));
    auto* mapping = new Mapping{base, length};
    AVBufferRef* ref = av_buffer_create(data, size, &Unmap, mapping, 0);
    if (!ref)
        Unmap(mapping, data);
    return ref;
}

} // namespace mvx::player::test
