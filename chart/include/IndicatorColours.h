// The indicator objects' own colour generator, seeded once at first use: everything that
// picks a random line colour draws from it instead of reseeding the process's rand.
#pragma once

#include <windows.h>

namespace techobj {
COLORREF RandomColour();
}
