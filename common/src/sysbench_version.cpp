// The version block of Sysbench, found in the file by the about box and the problem report.
#include "ModuleVersion.h"

KR_MODULE_VERSION("股票管理动态库", "D013.17.01.03");
