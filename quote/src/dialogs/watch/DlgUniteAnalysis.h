// CDlgUniteAnalysis ("联动分析"): groups of one company's A, B and H shares side by side, from
// "Setting\UniteAnalyseStock.ini", in the columns kept in "Setting\UniteAnalyseColName.def".
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <UniteColumns.h>

#include "ZetBaseDialog.h"
#include "controls/lists/BaseListCtrl.h"

class StockUserInfo;

// What the last quote answer gave for a share, in price units and shares.
struct UniteQuote {
  bool got = false;
  int32_t open = 0, last = 0;
  uint32_t volume = 0;  // the day's, in shares
  int32_t hand = 100;   // shares per hand
};
// One day bar's close, in price units.
struct UniteClose {
  int32_t date = 0;  // YYYYMMDD
  int32_t close = 0;
};
struct UniteGroup {
  const StockUserInfo* share[3] = {};  // A, B, H; null when absent
  UniteQuote quote[3];
  std::vector<UniteClose> closes[3];  // the last day bars the answers gave, ascending by date
};

// The groups of the file's sections 0, 1, 2, ...: a share needs both its type and its code
// (leading blanks removed); the first section with no known share ends them.
std::vector<UniteGroup> LoadUniteGroups(const CString& file);
// The quote request of one share class (0 A, 1 B, 2 H) of the groups: one 8-byte entry a
// group, zero for a group without that share; empty when no group has one.
std::vector<char> BuildUniteQuoteRequest(const std::vector<UniteGroup>& groups, int share, uint8_t packetIndex,
                                         uint32_t key);

// Day bars asked for each share: the 60 day rise needs 60 closes before today's bar.
inline constexpr uint16_t kUniteDayBars = 61;
// The day-bar requests of the groups' shares: one 0x0414 record a share, a share of several
// groups once.
std::vector<std::vector<char>> BuildUniteDayRequests(const std::vector<UniteGroup>& groups, uint8_t packetIndex,
                                                     uint32_t key);
// The closes of a day-bar answer of `length` bytes, as many bars as the bytes hold whole.
std::vector<UniteClose> UniteClosesOfAnswer(const void* answer, size_t length);
// The rise of a share over `days` trading days in percent: its latest price (the last trade,
// else the newest close) against the close `days` trading days before `today`. A close of
// today or later is today's bar; with `today` unknown (0) the newest close is. False with
// fewer than `days` closes before today, an old close of 0 or no price at all.
bool UniteDayRise(const std::vector<UniteClose>& closes, int32_t today, int32_t last, int days, double& rise);

class CDlgUniteAnalysis : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 7010;
  enum : int { kList = 10158, kDelete = 11271 };

  explicit CDlgUniteAnalysis(CWnd* parent);
  ~CDlgUniteAnalysis() override;

  struct Line {
    std::vector<CString> texts;
    size_t group = 0;
  };
  const std::vector<UniteGroup>& Groups() const { return m_groups; }
  const std::vector<UniteColumn>& Columns() const { return m_columns; }
  const std::vector<Line>& Lines() const { return m_lines; }
  int SortColumn() const { return m_nSortColumn; }
  bool Ascending() const { return m_bAscending; }

  // Column commands 11223 ... 11323: 11271 deletes the current column, others replace it
  // or, without one, are appended.
  void OnColumnCommand(UINT id);
  void SortBy(int column);
  // The row's group opened in the main window: its first share shown, the others linked.
  void OpenRow(int row);
  // The quotes and the last day bars of the groups' shares, asked again each time the
  // window is shown.
  void RequestQuotes();
  // The fan-out's answer operation while the window is visible: its own 0x0201 and day-bar
  // answers of the last request fill the cells.
  void OnAnswer(const void* record);
  uint32_t Key() const { return m_nKey; }
  uint8_t PacketIndex() const { return m_cIndex; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  CBaseListCtrl m_list;

 protected:
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnColumnClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnDoubleClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void SaveColumns() const;
  void ReadColumns();
  void BuildHeader();
  void Fill();
  void Compute(size_t column);
  void RefreshTexts();
  bool TakeBars(const unsigned char* answer, long length);

  CString m_strGroupFile, m_strColumnFile;
  std::vector<UniteGroup> m_groups;
  std::vector<UniteColumn> m_columns;
  std::vector<Line> m_lines;
  int m_nCurrentColumn = -1;
  int m_nSortColumn = -1;
  bool m_bAscending = true;
  uint8_t m_cIndex = 0;
  bool m_bAsked = false;
  uint32_t m_nKey = 0;
};
