/*
 * Splits an argument list into one input, one target and the remaining options in the order given.
 * Each "-name" must be in the option catalog; an option that is not a switch takes the next
 * argument as its value, with its quotes restored. Has and Value then look up the stored options.
 */
#include "engine/CommandLine.h"

#include "engine/OptionCatalog.h"

#include <algorithm>

namespace mvx::engine {

namespace {
// The application stands a double quote inside a value in for byte 0x0B.
std::string RestoreQuotes(std::string value)
{
    std::replace(value.begin(), value.end(), '\x0b', '"');
    return value;
}
} // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error)
{
    // Earlier results are cleared so each call starts afresh; after a failure the fields keep what
    // was read before the error.
    m_options.clear();
    m_input.clear();
    m_target.clear();
    bool haveInput = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Any argument not starting with '-', and a lone "-" or empty string, is the target; an
        // empty one already behind a target reports two targets rather than an empty name.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!m_target.empty()) {
                error = "More than one target: \"" + m_target + "\" and \"" + arg + "\"";
                return false;
            }
            if (arg.empty()) {
                error = "Empty target name";
                return false;
            }
            m_target = arg;
            continue;
        }
        const std::string name = arg.substr(1);
        const OptionSpec* spec = OptionCatalog::Find(name);
        if (!spec) {
            error = "Unknown option -" + name;
            return false;
        }
        GivenOption opt;
        opt.name = name;
        opt.isSwitch = spec->isSwitch;
        if (!spec->isSwitch) {
            if (i + 1 >= args.size()) {
                error = "Option -" + name + " needs a value";
                return false;
            }
            // The next argument is taken even if it starts with '-', so "-x -5" gives "-5"; the
            // increment skips it.
            opt.value = RestoreQuotes(args[++i]);
        }
        // The input is kept apart from the options, so Has("i") is false.
        if (name == "i") {
            if (haveInput) {
                error = "More than one input";
                return false;
            }
            haveInput = true;
            m_input = opt.value;
            continue;
        }
        m_options.push_back(std::move(opt));
    }
    // "-i" with an empty value counts as no input.
    if (!haveInput || m_input.empty()) {
        error = "No input given (-i)";
        return false;
    }
    if (m_target.empty()) {
        error = "No target given";
        return false;
    }
    return true;
}

bool CommandLine::Has(const std::string& name) const
{
    return std::any_of(m_options.begin(), m_options.end(),
                       [&](const GivenOption& o) { return o.name == name; });
}

std::string CommandLine::Value(const std::string& name) const
{
    // Searches from the back, so the last of repeated options wins ("-b 1 -b 2" gives "2"); an
    // absent name gives an empty string, as a switch does.
    for (auto it = m_options.rbegin(); it != m_options.rend(); ++it)
        if (it->name == name)
            return it->value;
    return {};
}

} // namespace mvx::engine
