// The version block of Quoteboard, found in the file by the about box and the problem report.
#include "ModuleVersion.h"

KR_MODULE_VERSION("客户端主程序", "E013.17.04.18");
