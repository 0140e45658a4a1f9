/*
 * Stores entries in fixed-size blocks allocated on demand. Entry i lives in block i/16384 at slot
 * i%16384, so entry 16385 is block 1, slot 1.
 */
#include "medialib/MovSampleIndex.h"

#include <new>

namespace mvx {

bool MovSampleIndex::Append(const MOVIentry& e)
{
    if (m_size == Allocated()) {
        std::unique_ptr<MOVIentry[]> cluster(new (std::nothrow) MOVIentry[kClusterSize]);
        if (!cluster)
            return false;
        // push_back can throw when the vector of blocks grows. Both allocation failures return
        // false and leave the index unchanged.
        try {
            m_clusters.push_back(std::move(cluster));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    m_clusters[m_size / kClusterSize][m_size % kClusterSize] = e;
    ++m_size;
    return true;
}

void MovSampleIndex::Clear()
{
    m_clusters.clear();
    m_size = 0;
}

} // namespace mvx
