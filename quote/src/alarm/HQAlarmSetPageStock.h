// CHQAlarmSetPageStock ("指定品种"): the watched stocks with their break prices and the
// pop-up flag. It works on copies of the model's records, so Cancel keeps the model.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <vector>

#include "ZetPropertyPage.h"

class HqAlarmManager;
class StockUserInfo;
struct HqAlarmStockPriData;

class CHQAlarmSetPageStock : public CZetPropertyPage {
 public:
  static constexpr UINT kTemplate = 10073;
  enum : int { kList = 10158, kPopup = 10177, kAdd = 4, kDelete = 5, kModify = 6, kClear = 7 };
  static constexpr int kRowImage = 1;

  CHQAlarmSetPageStock();
  ~CHQAlarmSetPageStock() override;

  // The working list and pop-up value from the model.
  void LoadFromModel(HqAlarmManager* model);
  // The model's list replaced by copies of the working list; the pop-up flag set.
  void Apply();
  void Refill();
  // A stock the finder chose: added unless it is there already.
  void AddStock(const StockUserInfo& stock);
  void OnDelete();
  void OnModify();
  void OnClear();

  const std::vector<std::unique_ptr<HqAlarmStockPriData>>& Working() const { return m_ayWorking; }
  BOOL m_bPopup = FALSE;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CListCtrl m_list;
  CImageList m_images;

 protected:
  afx_msg void OnAdd();
  afx_msg void OnPopup();
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The key offered to the page frame's finder; true when it took it.
  bool OfferToFinder(MSG* msg);
  void UpdateButtons();
  int SelectedRow() const;
  void SelectRow(int row);

  HqAlarmManager* m_pModel = nullptr;
  std::vector<std::unique_ptr<HqAlarmStockPriData>> m_ayWorking;
  std::vector<int> m_ayRowRecords;  // the working record of each row
};
