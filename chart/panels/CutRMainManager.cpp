// The side-panel manager as the view builds it; its panels come with the side-panel
// tables.
#include "CutRMainManager.h"

CCutRMainManager::CCutRMainManager() = default;

CCutRMainManager::CCutRMainManager(CKqView::CutAtTimePageType kind, const StockUserInfo* stock, CKqView* view)
    : CCutBase(CRect(0, 0, 0, 0), stock, view, 0), m_nType(kind) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutRMainManager::~CCutRMainManager() = default;
