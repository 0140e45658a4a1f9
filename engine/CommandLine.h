// Splits the engine's arguments into options (in order), the input and the
// target, as the queue and the thumbnail run write them.
#pragma once

#include <string>
#include <vector>

namespace mvx::engine {

struct GivenOption {
    std::string name;   // without '-'
    std::string value;  // empty for a switch; byte 0x0B turned back into '"'
    bool isSwitch = false;
};

class CommandLine {
public:
    // False with `error` set for an unknown option, a missing value, no
    // input, no target or more than one target.
    bool Parse(const std::vector<std::string>& args, std::string& error);

    const std::vector<GivenOption>& Options() const { return m_options; }
    const std::string& Input() const { return m_input; }
    const std::string& Target() const { return m_target; }

    bool Has(const std::string& name) const;
    // The last value given for `name` ("" when absent).
    std::string Value(const std::string& name) const;

private:
    std::vector<GivenOption> m_options;
    std::string m_input;
    std::string m_target;
};

} // namespace mvx::engine
