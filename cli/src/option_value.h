#pragma once
// The value of an option that takes one, as "--name=VALUE" or "--name VALUE":
// one reading for every option of tavrolin-cli.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrolin::cli {

struct OptionValue {
    bool matched = false;    // args[next] is the option
    std::string_view value;  // its value, when `error` was left empty
};

// Whether args[next] is option `name` and, if so, its value; a value in the
// next word moves `next` onto it. A missing value sets `error`. "--sinces"
// is not "--since".
inline OptionValue ValueOption(const std::vector<std::string_view>& args, std::size_t& next, std::string_view name,
                               std::string& error) {
    const std::string_view arg = args[next];
    if (!arg.starts_with(name)) return {};
    std::string_view value = arg.substr(name.size());
    if (value.empty()) {
        if (next + 1 == args.size()) {
            error = "option " + std::string(name) + " needs a value";
            return {true, {}};
        }
        return {true, args[++next]};
    }
    if (value.front() != '=') return {};
    value.remove_prefix(1);
    return {true, value};
}

}  // namespace tavrolin::cli
