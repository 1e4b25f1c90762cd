// The process snapshot and process-status functions live with the other process calls.
#pragma once
#include "windows.h"
