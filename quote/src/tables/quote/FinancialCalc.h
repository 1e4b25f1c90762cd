// The worker part of every quote table: one formula of the engine whose outputs become
// lines, computed for one stock or a list of stocks or names; each computed line goes to
// the table, which shows it as a column.
#pragma once

#include <afxwin.h>

#include <CommDataManager.h>
#include <evalcore/expression.h>

#include "MarketRecords.h"

// The subject of one calculation, handed to the engine through a line's context.
struct CalcItem {
  int32_t m_nReserved[2] = {0, 0};
  CodeInfo m_code{};
  char m_szName[32] = {};

  void SetName(const char* pszName);
  void ClearName() { std::memset(m_szName, 0, sizeof m_szName); }
  CString GetName() const { return CString(m_szName, (int)strnlen(m_szName, sizeof m_szName)); }
};

// The progress record of a list run (m_ZET_DOWNLOADDATA_MSG, wParam 2).
struct CalcProgress {
  enum { kStart = 0, kFinished = 2, kItemDone = 5 };
  int32_t m_nKind = 0;
  int32_t m_nTotal = 0;
  int32_t m_nPosition = 0;
  CString m_strText;
  int16_t m_nField = 1;
};

// Run flags of Calculate and OnLineCalculated.
enum : DWORD {
  CALC_SINGLE = 0x01,
  CALC_FIRST = 0x02,
  CALC_LAST = 0x04,
  CALC_LIST = 0x10,
};

class CFinancialCalc : public ZetThread {
 public:
  static constexpr DWORD kLineShown = 0x200000;
  static constexpr WORD kStyleTitled = 0x800;
  static constexpr WORD kStyleRebuild = 0x1000;

  explicit CFinancialCalc(CWnd* pOwner = nullptr);
  ~CFinancialCalc() override;

  // ==== virtual operations, in slot order (after ZetStop and the destructor) ================
  virtual void SetLines(CArray<CLineProperty*, CLineProperty*>* pLines);
  virtual void OnLineCalculated(int nColumn, CLineProperty* pLine, CalcItem* pItem, int* pRow, DWORD dwFlags);
  virtual void Calculate(StockUserInfo* pStock, CalcItem* pItem, DWORD dwFlags);
  virtual void CalcStockList(CArray<StockUserInfo*, StockUserInfo*>* pStocks, CalcItem* pTemplate);
  virtual void CalcNameList(CStringArray* pNames, CalcItem* pTemplate);

  // 1 when the formula's lines are set up, else 0.
  int SetFormula(CString strName, int nType);
  int SetFormula(CExpression* pFormula);
  CLineProperty* GetLine(int i) const { return i >= 0 && i < m_ayLines.GetSize() ? m_ayLines[i] : nullptr; }
  void RemoveLines() { RemoveLinesFrom(0); }
  void RemoveLinesFrom(int nFirst);
  static CString GetParamText(CExpression* pFormula);
  const CNameProperty& GetNameProperty() const { return m_name; }
  CArray<CLineProperty*, CLineProperty*>& GetLines() { return m_ayLines; }

 protected:
  void Notify(const CalcProgress& progress);
  void BeginListRun();
  CMapVariabile* Outputs();

  CWnd* m_pOwner = nullptr;
  CKqDataSource* m_pDataSource = nullptr;
  CNameProperty m_name;
  CArray<CLineProperty*, CLineProperty*> m_ayLines;
  CMap<int, int, int, int> m_mapColumnWidth;

 private:
  AskData m_ask{};
  long m_nOwnRunFlag = 0;
};
