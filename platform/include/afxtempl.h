#pragma once
#include "afx.h"
#include "afx/templ.h"
