// The part painters are public: the kits draw their cells and headings with them.
#pragma once

#include "kr/ui_parts.h"
