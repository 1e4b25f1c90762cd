// The dial-up functions.
#pragma once
#include "win/ras_api.h"
