// The basic-information table; its rows come with the side-panel tables.
#include "DrawRBasicInfo.h"

IMPLEMENT_DYNCREATE(CDrawRBasicInfo, CKqDrawObj)

CDrawRBasicInfo::~CDrawRBasicInfo() = default;
