// The first lines of every unit of a target written against the Windows and MFC names,
// precompiled once per set of flags (cmake/KrPrecompiled.cmake): the framework's umbrella,
// and the standard headers that about half the units include beside it and that cost the
// most to read again. Each header here costs every unit that starts from it the template
// work its inline functions defer to the end of the unit, so a header earns its place
// only where that stays well below what it saves. A unit still includes what it uses:
// -DKR_PCH=OFF builds every unit from its own includes alone.
#pragma once

#include <afxwin.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <span>
