// CTLFXdlg ("套利分析"): two instruments, the bar field and operator between them and the
// display method; OK writes the source of the formula "TLFX" from them, has the formula
// library compile it, opens the page "套利分析" with the indicator set of that name and
// shows instrument 1 there. The formula, page and set are the user's data, named only.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

class CExpression;
class StockUserInfo;

namespace kr::quote::spread {

// The hide mark of a formula line that is computed but not drawn.
inline constexpr int kHideMark = 1073807360;

struct SpreadChoice {
  CString name1, code1, name2, code2;
  int field = 1;   // 0 open, 1 close, 2 high, 3 low
  int method = 0;  // 0 the spread alone, 1 the two instruments drawn, the spread hidden
  CString op;      // empty: none chosen
  CString data1 = "d1", data2 = "d2";
};

// A name as a formula identifier: letters, digits, '_' and double-byte characters kept.
CString FormulaIdentifier(const CString& name);
LPCSTR FieldName(int field);
// 1 and the source; 0 for an empty name or no operator; -1 when data1 lacks "d1" or data2
// "d2" (message says which).
int ComposeSpreadSource(const SpreadChoice& choice, CString& source, CString* message);

}  // namespace kr::quote::spread

class CTLFXdlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10204;
  enum : int { kEdit1 = 10036, kEdit2 = 10037, kChoose1 = 10070, kChoose2 = 10064, kOperator = 10042,
               kFieldFirst = 10307, kMethodFirst = 10349, kMethodOverlay = 10350, kData1 = 10038, kData2 = 10039 };
  static const int kFieldIds[4];

  explicit CTLFXdlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // > 0 compiled, 0 failed (the caller says so), -1 failed and said.
  int BuildSpreadFormula(CExpression* formula);
  // The instrument shown in the edit being chosen and kept in its slot.
  void TakeInstrument(const StockUserInfo* stock);
  void ReadControls();

  CEdit* m_pCurEdit = nullptr;
  CEdit m_edit1, m_edit2;
  CComboBox m_operator;
  int m_nField = 1;
  const StockUserInfo* m_pStock1 = nullptr;
  const StockUserInfo* m_pStock2 = nullptr;
  const StockUserInfo** m_ppCurStock = nullptr;
  int m_nMethod = 0;

 protected:
  afx_msg void OnChoose1();
  afx_msg void OnChoose2();
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void Choose(CEdit* edit, const StockUserInfo** slot);
  void Say(LPCSTR text);
};
