#pragma once
// The controls a form holds, each a thin layer over its Qt widget that speaks
// bytes, each in a file of its own: label, edit, button, progress bar, timer,
// and the memo. Setting a text compares first: equal text changes nothing at
// all, so no change notice goes out and nothing is redrawn.

#include "tavrolin/widgets/button.h"
#include "tavrolin/widgets/edit.h"
#include "tavrolin/widgets/label.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/progress_bar.h"
#include "tavrolin/widgets/timer.h"
