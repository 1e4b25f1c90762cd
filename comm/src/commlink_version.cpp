// The version block of Commlink, found in the file by the about box and the problem report.
#include "ModuleVersion.h"

KR_MODULE_VERSION("通信管理动态库", "D013.17.01.03");
