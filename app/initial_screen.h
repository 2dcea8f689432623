// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "figure/figure.h"
#include "tools/tools.h"

// Returns the window to its initial screen (start-up, 初期画面, right-button press).
void ShowInitialScreen(const tools::View& t, const figure::View& f);
