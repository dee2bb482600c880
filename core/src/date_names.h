#pragma once
// Reading month and weekday names: English, German, Dutch, Finnish, Chinese.

#include "text_reader.h"

namespace tavrolin::detail {

// A month name, full or as glibc's locales cut it (English: three letters,
// and Sept; German Mär, Dutch mrt, Finnish helmi; the Finnish partitive
// helmikuuta), ASCII case ignored, with a dot after it if there is one;
// `month` gets 1 to 12.
bool ReadMonthName(TextReader& reader, int& month);

// A weekday name, if there is one (as months are, German Mo, Dutch ma,
// Finnish ma ..., or Chinese: 星期一, 周日, 礼拜天 ...), and a comma after it. The name is not checked against
// the date.
void SkipWeekday(TextReader& reader);

}  // namespace tavrolin::detail
