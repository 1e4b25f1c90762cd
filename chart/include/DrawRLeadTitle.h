// Two fixed caption strips of the small index panels; whoever uses them writes their cells.
//   CDrawRLeadTitleLeft: 领先 / 涨跌 / 幅度, one row a group in three groups.
//   CDrawRLeadTitleLeft2: 最高 / 最低 / 昨收, two rows a group in two groups.
#pragma once

#include "DrawRTable.h"

class CDrawRLeadTitleLeft : public CDrawRTable {
 public:
  explicit CDrawRLeadTitleLeft(const CRect& rect);
  ~CDrawRLeadTitleLeft() override;
  void Serialize(CArchive& ar) override;
  void OnUpdateData(void* data, CKqView* view) override;
  using CDrawRTable::Create;
  int Create(CKqView* view);
};

class CDrawRLeadTitleLeft2 : public CDrawRTable {
 public:
  explicit CDrawRLeadTitleLeft2(const CRect& rect);
  ~CDrawRLeadTitleLeft2() override;
  void Serialize(CArchive& ar) override;
  void OnUpdateData(void* data, CKqView* view) override;
  using CDrawRTable::Create;
  int Create(CKqView* view);
};
