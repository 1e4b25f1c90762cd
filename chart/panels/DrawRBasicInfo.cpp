// The basic-information table: an empty side-panel table the view puts in its panel.
#include "DrawRBasicInfo.h"

#include "KqView.h"

IMPLEMENT_DYNCREATE(CDrawRBasicInfo, CDrawRTable)

CDrawRBasicInfo::CDrawRBasicInfo(const CRect& rect) : CDrawRTable(rect) {
  RemoveStyle(0x2000);
  AddStyle(0x9F00);
}

CDrawRBasicInfo::~CDrawRBasicInfo() = default;

int CDrawRBasicInfo::AddObjToView(CKqView* view, int add) {
  if (add == 0 || view == nullptr) return 0;
  SetParent(view);
  view->AddObject(this);
  return 1;
}
