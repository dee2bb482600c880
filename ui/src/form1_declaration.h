#pragma once
// Building Form1 from its declaration: the controls made, placed, given their
// texts, settings and tab order, and their events bound to TForm1's handlers.

#include "tavrolin/ui/unit1.h"

namespace tavrolin::ui {

// Applies the window's declaration to `form`; the clock timer starts here.
void BuildDeclaredForm(TForm1& form);

}  // namespace tavrolin::ui
