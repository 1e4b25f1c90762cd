// CDlgHQAlarmList: the price alarm's window ("预警列表") and its driver. It owns the alarm
// model, takes the quote answers the frame forwards while the alarm runs, lists the hits
// (from the model, only the rows on screen), plays the alarm sound and answers the frame's
// alarm requests. One in the process, made hidden by the frame; closing only hides it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>

#include "ZetBaseDialog.h"
#include "alarm/HqAlarmManager.h"

class CKqChildFrame;

class CDlgHQAlarmList : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10064;
  enum : int { kList = 10158, kNote = 10186, kClear = 7, kSetting = 10167, kClose = IDCANCEL };
  enum : int { kOldRowImage = 0, kNewRowImage = 3 };
  static constexpr UINT kImages = 7107;

  // Made hidden over parent, always with new: the window's end deletes the object (so the
  // model saves its file) and clears *backPointer. A model of its own is handed in by
  // tests; the program folder's file otherwise.
  CDlgHQAlarmList(CWnd* parent, CWnd** backPointer, std::unique_ptr<HqAlarmManager> model = nullptr);
  ~CDlgHQAlarmList() override;

  HqAlarmManager& Model() { return *m_pModel; }
  // The rows again from the model; with sound the rows it brought are marked new, the first
  // of them selected, and the alarm sound plays.
  void Refresh(bool withSound);
  // The alarm requests of JW_USER_COMPILEDATA.
  LRESULT Request(int code, LPARAM lParam);
  // A communication notification: 1 when it was a quote answer the alarm checked.
  LRESULT OnQuoteNotify(const void* record);
  // The rows shown before the latest refresh (their image is the old one).
  int OldRows() const { return m_nOldRows; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

  CListCtrl m_list;
  CImageList m_images;

 protected:
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnClear();
  afx_msg void OnSetting();
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();
  void SelectRow(int row);

  std::unique_ptr<HqAlarmManager> m_pModel;
  CWnd** m_ppBack;
  int m_nOldRows = 0;
};

// The alarm sound of the settings folder, cutting the one that plays.
void PlayAlarmSound();
