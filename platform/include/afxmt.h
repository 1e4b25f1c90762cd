#pragma once
#include "afx.h"
#include "afx/sync.h"
