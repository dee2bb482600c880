#pragma once
// The file dialogs a form holds, each in a file of its own: the common part
// (file_dialog.h), the open dialog and the save dialog.

#include "tavrolin/widgets/file_dialog.h"
#include "tavrolin/widgets/open_dialog.h"
#include "tavrolin/widgets/save_dialog.h"
