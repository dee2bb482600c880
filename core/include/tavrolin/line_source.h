#pragma once
// A list of lines read one at a time, as the batch reads them: a header of its
// own so that a list can offer its lines without taking in the batch's parsing.

#include <cstddef>
#include <string_view>

namespace tavrolin {

// Where ConvertLines reads its lines. The view returned by Line stays valid
// until the next call on the source.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view Line(std::size_t index) const = 0;
};

}  // namespace tavrolin
