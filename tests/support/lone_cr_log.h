#pragma once
// One log for the CLI's and the window's tests of the line rule: lines ended
// by a lone CR, CR CR, CR LF, LF and a final CR, each starting with a stamp.

#include <string>
#include <string_view>
#include <vector>

namespace tavrolin::testing {

inline constexpr std::string_view kLoneCrLog =
    "1266822000 start\r1266822001 next\r\r1266822002 mixed\r\n1266822003 lf\n1266822004 last\r";
// Its lines as both split it, converted by the batch rule (head10).
inline const std::vector<std::string> kLoneCrLines = {"2010-02-22 15:00:00 start",
                                                      "2010-02-22 15:00:01 next",
                                                      "",
                                                      "2010-02-22 15:00:02 mixed",
                                                      "2010-02-22 15:00:03 lf",
                                                      "2010-02-22 15:00:04 last"};
// What tavrolin-cli writes: the same lines with the breaks as they came.
inline constexpr std::string_view kLoneCrConverted =
    "2010-02-22 15:00:00 start\r2010-02-22 15:00:01 next\r\r2010-02-22 15:00:02 mixed\r\n"
    "2010-02-22 15:00:03 lf\n2010-02-22 15:00:04 last\r";

}  // namespace tavrolin::testing
