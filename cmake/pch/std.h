// The first lines of every unit of a target that does not use the Windows names (the
// trading core, the simulator, the display and engine libraries): the standard headers
// nearly all of them include.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
