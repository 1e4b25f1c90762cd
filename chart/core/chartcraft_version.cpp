// The version block of Chartcraft, found in the file by the about box and the problem report.
#include "ModuleVersion.h"

KR_MODULE_VERSION("绘图动态库", "D013.17.01.03");
