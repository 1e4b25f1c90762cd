// The first lines of every unit of a target written against the Windows and MFC names,
// precompiled once per set of flags (cmake/KrPrecompiled.cmake). It is the framework's
// umbrella and nothing more, so that a unit sees no name here that it would not see
// through its own includes of the framework; and every header added here would cost
// every unit that starts from it the template work its inline functions defer to the end
// of the unit.
#pragma once

#include <afxwin.h>
