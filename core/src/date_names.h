#pragma once
// Reading English and Chinese month and weekday names.

#include "text_reader.h"

namespace tavrolin::detail {

// An English month name, full or cut to three letters (and Sept), ASCII case
// ignored, with a dot after it if there is one; `month` gets 1 to 12.
bool ReadMonthName(TextReader& reader, int& month);

// A weekday name, if there is one (English as months are, or Chinese: 星期一,
// 周日, 礼拜天 ...), and a comma after it. The name is not checked against
// the date.
void SkipWeekday(TextReader& reader);

}  // namespace tavrolin::detail
