// The timeline's axis texts, cut from the batch's Beijing time text.

#include "tavrolin/text/timeline_axis.h"

#include "tavrolin/batch.h"

namespace tavrolin::toolkit {

std::string TimelineTimeText(std::int64_t seconds) {
    std::string text(BeijingTextBytes, ' ');
    BeijingTextWriter(':').Write(seconds, text.data());
    return text;
}

std::string TimelineAxisText(std::int64_t seconds, std::int64_t tickStep, std::optional<std::int64_t> previous) {
    const std::string full = TimelineTimeText(seconds);  // yyyy-mm-dd hh:mm:ss
    std::string date = full.substr(0, 10);
    std::string time = full.substr(11, tickStep % 60 == 0 ? 5 : 8);
    if (tickStep >= 86400) return date;
    if (!previous || TimelineTimeText(*previous).substr(0, 10) != date) return date + ' ' + time;
    return time;
}

}  // namespace tavrolin::toolkit
