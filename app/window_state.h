// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "figure/figure.h"
#include "tools/tools.h"

// The window's variables, for the life of the program: the figure's and the tools' fields in
// one record, which the window owns and whose parts it hands to their handlers.
struct WindowState : figure::State, tools::State {};
