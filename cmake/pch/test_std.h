// The first lines of every test unit of a target that does not use the Windows names.
#pragma once

#include "std.h"

#include <gtest/gtest.h>
