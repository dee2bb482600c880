#pragma once
// The runs of the window's time features: go to a time, the timeline's
// counting, filters, compressed logs (time_runs.cpp says what each prints).

#include <cstddef>
#include <string>

#include "window_bench.h"

namespace tavrolin::bench {

void RunGoTo(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes, const std::string& folder);
void RunTimeline(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                 const std::string& folder);
void RunFilter(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
               const std::string& folder);
void RunFilterWhileIndexing(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                            const std::string& folder);
void RunCompressed(tavrolin::ui::TForm1& form, AnsweringPrompter& prompter, std::size_t mebibytes,
                   const std::string& folder);

}  // namespace tavrolin::bench
