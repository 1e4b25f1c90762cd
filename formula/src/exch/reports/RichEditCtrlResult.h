// The back-test's coloured, read-only report control: the settings report, a result's
// summary and details, the warning banner, and tips on the report's words.
#pragma once

#include <afxcmn.h>

#include <evalcore/records.h>

class CExchCalcMain;
class CKqDataTip;

// The figures the reports show of one stock's or a whole run's deals.
struct TExchFigures {
  CString m_strStock;  // the stock's code for one stock, else empty
  int m_nStocks = 0;
  double m_dNetProfit = 0, m_dNetRate = 0, m_dGain = 0, m_dLoss = 0;
  int m_nTrades = 0, m_nWins = 0, m_nLosses = 0;
  double m_dWinRate = 0, m_dTradesPerYear = 0;
  double m_dMaxGain = 0, m_dMaxLoss = 0;
  int m_nGainRun = 0, m_nLossRun = 0;
  double m_dPeriods = 0, m_dWinPeriods = 0, m_dLossPeriods = 0;
  double m_dFloatGain = 0, m_dFloatLoss = 0;
  double m_dInvested = 0, m_dBase = 0;
  double m_dAnnual = 0, m_dAnnualEffective = 0, m_dHold = 0, m_dHoldAnnual = 0;
  double m_dTraded = 0, m_dFees = 0;
  int m_nBegin = 0, m_nEnd = 0, m_nPeriods = 0;
  double m_dAvgPosition = 0, m_dMaxPosition = 0, m_dAvgShares = 0, m_dMaxShares = 0;
  double m_dSuccess = 0, m_dSignals = 0, m_dUp5 = 0, m_dUp10 = 0, m_dUp20 = 0, m_dUpN = 0;
};

// The figures of stock k of a deal flow (the whole run for -1); single: each stock had
// its own money of the given amount.
TExchFigures ExchFigures(const TDealFlow& flow, int stock, BOOL single, double money);

// The word of a report line under character position pos: the tail of the left part (a
// run of double-byte characters, letters and digits) and the head of the right part after
// its leading spaces (the same, and '/').
CString ExchTipWord(const CString& line, int pos);

class CRichEditCtrlEx : public CRichEditCtrl {
 public:
  BOOL Create(CWnd* parent, UINT id);
  void AppendText(const char* text, COLORREF colour);
  void AppendLine(const char* text, COLORREF colour);
  void AppendTab();
  void AppendNewLine();
  void Clear();
};

class CRichEditCtrlResult : public CRichEditCtrlEx {
 public:
  CRichEditCtrlResult() = default;
  ~CRichEditCtrlResult() override;

  void WritePair(const char* label, const char* value, BOOL lineBreak);
  void WriteTwoPairs(const char* label1, const char* value1, const char* label2, const char* value2, BOOL lineBreak);
  static CString BuyConditionText(const CExchCalcMain* engine);
  static CString SellConditionText(const CExchCalcMain* engine);
  static void CloseConditionList(const CExchCalcMain* engine, CStringArray& out);

  int WriteBanner();
  int WriteSettings(CExchCalcMain* engine, const TExchOptimize* optimize = nullptr);
  int WriteSummary(const TExchFigures* figures, const CExchCalcMain* engine);
  int WriteDetails(const TExchFigures* figures, const CExchCalcMain* engine);
  // Clears, then the summary or the details of stock index of the result with that
  // parameter id (-1: the whole run); -1 without the engine or the result.
  int ShowResult(CExchCalcMain* engine, int index, int id, BOOL summary);
  void EnableTip();
  // The tip of the word under a client point; empty when the file has none.
  CString TipAt(CPoint point, CString* word = nullptr);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CKqDataTip* m_pTip = nullptr;
};

// The report's colours.
inline constexpr COLORREF kExchBlack = 0x000000, kExchBlue = 0xFF0000, kExchRed = 0x0000FF, kExchWhite = 0xFFFFFF;
