// A track's sample index, kept in clusters of 16384 entries so that a long
// recording grows it without ever copying the entries already recorded.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "medialib/MOVIentry.h"

namespace mvx {

class MovSampleIndex {
public:
    static constexpr size_t kClusterSize = 16384;

    // Appends one entry; false when memory for a new cluster is refused.
    bool Append(const MOVIentry& e);
    size_t Size() const { return m_size; }
    size_t Allocated() const { return m_clusters.size() * kClusterSize; }
    const MOVIentry& operator[](size_t i) const { return m_clusters[i / kClusterSize][i % kClusterSize]; }
    void Clear();

private:
    std::vector<std::unique_ptr<MOVIentry[]>> m_clusters;
    size_t m_size = 0;
};

} // namespace mvx
