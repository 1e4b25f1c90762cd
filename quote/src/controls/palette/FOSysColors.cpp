/*
 * Defines the shared system colours, read by the constructor at program start.
 */
#include "controls/palette/FOSysColors.h"

CFOSysColors g_foSysColors;
