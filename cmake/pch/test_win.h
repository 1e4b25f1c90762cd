// The first lines of every test unit of a target written against the Windows names.
#pragma once

#include "win.h"

#include <gtest/gtest.h>
