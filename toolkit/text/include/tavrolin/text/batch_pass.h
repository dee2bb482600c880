#pragma once
// The batch's pass over a large text: every line measured for the view that
// is its result (ConvertedSource). Where the rule measures a line without
// converting it and every source of the text may be read by several threads
// at once, runs of lines are measured on threads of their own and their
// measures appended in order; otherwise the lines are converted one after
// another on the caller's thread.

#include <cstddef>

#include "tavrolin/batch.h"
#include "tavrolin/text/converted_source.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {

// Measures every line of `text` into `result`, which holds none yet.
// `progress(i)` tells that lines 0 to i are measured: after each line on one
// thread, after runs of lines on several (never past a line that fails). Returns whether any line
// converts to other bytes. An error of `convert` or `measure` ends the pass
// at the first line that raises one, in the text's order, after progress up
// to the line before it.
bool MeasureLines(const MemoText& text, const LineConverter& convert, const LineMeasure& measure,
                  const ProgressCallback& progress, BlockMeasures& result);

}  // namespace tavrolin::toolkit
