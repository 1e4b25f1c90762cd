// The first lines of every unit of a target written against the Windows and MFC names,
// precompiled once per set of flags (cmake/KrPrecompiled.cmake). Only what nearly every
// unit includes anyway belongs here: each header costs every unit that starts from it the
// template work its inline functions defer to the end of the unit.
#pragma once

#include <afxwin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
