// Data protection for the current user: the same declarations as <wincrypt.h> gives.
#pragma once
#include "wincrypt.h"
