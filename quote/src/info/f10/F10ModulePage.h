// What the company-information window's own module pages add to a page view: the module
// they show (the view sets it when it makes the page) and their instrument change.
#pragma once

#include <afxtempl.h>

struct PageViewInfo;
class StockUserInfo;

class CF10ModulePage {
 public:
  virtual ~CF10ModulePage() = default;
  // nFlags: 0x10001 when a tab is chosen (the page keeps its description's instrument but
  // asks again), 1 when the frame's instrument changed.
  virtual int ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo* pInfo,
                          CArray<StockUserInfo*, StockUserInfo*>* pList) = 0;
  void SetModuleId(int nId) { m_nModuleId = nId; }
  int GetModuleId() const { return m_nModuleId; }

 protected:
  int m_nModuleId = 0;
};
