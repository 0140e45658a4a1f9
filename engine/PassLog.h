// The statistics file of a two-pass run. Its name is made unique to this
// process, so several engines converting with the same profile at once never
// share one; it lives in the temporary folder and is removed when the run
// ends, however it ends (short of a kill).
#pragma once

#include <string>

namespace mvx::engine {

class PassLog {
public:
    // `prefix` is the profile's passlogfile value (only its last path part is
    // used); empty gives the default prefix.
    explicit PassLog(const std::string& prefix);
    ~PassLog();
    PassLog(const PassLog&) = delete;
    PassLog& operator=(const PassLog&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace mvx::engine
