// The futures calculator ("期货计算器") for one trade of a contract kind, long or short:
// margins, fee, both amounts, the net profit and its rate, the break-even close and the
// prices of the minimum profit and the largest stop-loss. The kinds and the two
// percentages live in "FuturesCalc.ini" of the settings folder (FuturesCalcConfig), edited
// in "费率设置" (CDlgFuturesSetting).
#pragma once

#include <afxwin.h>

#include <vector>

#include "ZetBaseDialog.h"

// One contract kind; the configuration owns it.
class CFSItem {
 public:
  CString m_strName;
  float m_fMargin = 0;    // per cent of the amount
  float m_fFee = 0;       // per mille of the amount, or money per hand
  float m_fT0Fee = 0;     // kept and edited only
  float m_fUnit = 0;      // units per hand
  BYTE m_bFeePerHand = 0;
  BYTE m_bT0FeePerHand = 0;
};

class FuturesCalcConfig {
 public:
  // Loads the file; an empty path loads nothing and saves nothing.
  explicit FuturesCalcConfig(const CString& path);
  // Saves the file.
  ~FuturesCalcConfig();
  FuturesCalcConfig(const FuturesCalcConfig&) = delete;
  FuturesCalcConfig& operator=(const FuturesCalcConfig&) = delete;

  void Load();
  void Save() const;
  void FreeItems();
  int Find(const CString& name) const;

  CString m_strPath;
  std::vector<CFSItem*> m_ayItems;  // in file order
  float m_fMinProfit = 0;  // per cent
  float m_fMaxLoss = 0;    // per cent
  int m_nType = 0;         // 0 long, 1 short
  int m_nMarket = 0;       // the kind chosen last
  int m_nT0 = 0;
};

namespace kr::quote::futures {

// The fifteen results in the order of their fields.
enum Result : int {
  kOpenMargin, kCloseMargin, kFee, kOpenAmount, kCloseAmount, kNetProfit, kProfitRate, kBreakEven, kMinProfitPrice,
  kMaxLossPrice, kSumMargin, kSumFee, kSumVolume, kAverageOpen, kAverageBreakEven, kResultCount
};
// One trade of hands × open and close prices of a kind; a quantity that would divide by
// zero gives 0.
void Calculate(const CFSItem& kind, float hands, float open, float close, int type, float minProfit, float maxLoss,
               float (&out)[kResultCount]);
// The setting dialog's rule: blanks trimmed, then empty or digits and '.' only.
bool IsNumberText(const CString& text);
// "%.3f" (or "%.2f") without its trailing zeros and then without a trailing '.'.
CString Trimmed(float value, int decimals = 3);

}  // namespace kr::quote::futures

class CDlgFuturesCalc : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10186;
  enum : int {
    kOpen = 10342,
    kClose = 10343,
    kHands = 10344,
    kKinds = 10340,
    kLong = 10307,
    kShort = 10324,
    kT0 = 10341,
    kClear = 5,
    kAverage = 4,
    kSum = 3,
    kSettings = 10323,
    kFirstResult = 10325,
  };
  // path: the settings file (empty: the settings folder's "FuturesCalc.ini").
  explicit CDlgFuturesCalc(CWnd* parent = nullptr, const CString& path = CString());
  ~CDlgFuturesCalc() override;

  FuturesCalcConfig* m_pConfig;
  float m_fOpen = 0, m_fClose = 0, m_fHands = 0;
  float m_fResults[kr::quote::futures::kResultCount] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKindChange();
  afx_msg void OnLong();
  afx_msg void OnShort();
  afx_msg void OnT0();
  afx_msg void OnClear();
  afx_msg void OnNothing() {}
  afx_msg void OnSettings();
  DECLARE_MESSAGE_MAP()

 private:
  void FillKinds();
  void Recalculate();
  void ShowResults();
};

class CDlgFuturesSetting : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10188;
  enum : int {
    kKinds = 10042,
    kMargin = 10036,
    kFee = 10037,
    kUnit = 10038,
    kT0Fee = 10041,
    kMinProfit = 10039,
    kMaxLoss = 10040,
    kFeeMille = 10307,
    kFeeHand = 10324,
    kT0Mille = 10308,
    kT0Hand = 10325,
    kAdd = 3,
    kDelete = 4,
  };
  CDlgFuturesSetting(FuturesCalcConfig* config, int index, CWnd* parent = nullptr);

  FuturesCalcConfig* m_pConfig;
  int m_nIndex;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKindChange();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

 private:
  void FillKinds();
  void ShowKind(int index);
  bool Apply(int id, float& field, const char* refusal);
};
