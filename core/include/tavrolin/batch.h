#pragma once
// The batch rule: a line whose first ten bytes are a non-zero decimal Unix time
// gets them replaced by its Beijing time text; every other line is kept.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavrolin {

inline constexpr std::size_t BatchHeadBytes = 10;
inline constexpr std::size_t BeijingTextBytes = 19;

// Where ConvertLines reads its lines. The view returned by Line stays valid
// until the next call on the source.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t Count() const = 0;
    virtual std::string_view Line(std::size_t index) const = 0;
};

using ProgressCallback = std::function<void(std::size_t lineIndex)>;

// Writes the Beijing time text of the line's head to `out` (BeijingTextBytes
// bytes, TimeSep in force) and returns true when the head is optional spaces,
// an optional sign and decimal digits running to its end, with a non-zero
// value. Any other head, hexadecimal forms included, gives false.
bool HeadToBeijingText(std::string_view line, char* out);

std::string ConvertLine(std::string_view line);
// Appends the converted line (without a line break) to `out`.
void AppendConvertedLine(std::string& out, std::string_view line);

// Every line converted and followed by CR LF; `progress` after each line. The
// line count is asked anew before every line.
std::string ConvertLines(const LineSource& source, const ProgressCallback& progress = {});

}  // namespace tavrolin
