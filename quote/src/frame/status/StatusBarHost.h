// Bar 4099 of the main frame: CreateStatusBar (frame/services/ShellServices.h) makes it a
// status dialog bar along the bottom and puts the status window in it.
#pragma once

#include "frame/services/ShellServices.h"
