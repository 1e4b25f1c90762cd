// The version block of Menucase, found in the file by the about box and the problem report.
#include "ModuleVersion.h"

KR_MODULE_VERSION("资源管理动态库", "D013.17.01.03");
