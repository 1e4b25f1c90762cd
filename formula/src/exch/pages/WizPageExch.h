// The back-test wizard's setting pages: each keeps its own copy of one engine record,
// shows it, checks and reads its controls back and hands the record to the engine.
#pragma once

#include <afxcmn.h>

#include <ZetNewWizPage.h>
#include <evalcore/records.h>

#include "dialogs/ExpTabCtrl.h"
#include "exch/reports/RichEditCtrlResult.h"

// Pointers to these two classes are all this header needs, so their own headers have to be
// included wherever Sheet() or Engine() results are dereferenced.
class CExchCalcMain;
class CSheetExchMain;

class CWizPageExchBase : public CZetNewWizPage {
 public:
  // The record is passed by address. A page that hands over its own m_record does so before that
  // member is constructed, because base classes are built first, so the constructor may keep the
  // pointer but must not read or write through it.
  CWizPageExchBase(UINT templateId, CWnd* sheet, TExchHead* record);
  // The record to the engine (null: the current one); 1 when nothing changed.
  virtual int ApplyToEngine(CExchCalcMain* engine = nullptr);
  virtual int ApplyFormulaToEngine(CExchCalcMain* engine = nullptr);
  // Controls into the record, checked and applied; non-zero when the page may be left.
  virtual int SaveAndCheck() { return 0; }
  // The parameter has the common TExchHead type, so the compiler cannot tell one page's record
  // from another's: the caller has to pass the kind that the page's m_record has. The base version
  // ignores the record and returns 0.
  virtual int SetRecord(const TExchHead* record) { (void)record; return 0; }

  CSheetExchMain* Sheet() const;
  CExchCalcMain* Engine() const;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Sets the sheet's caption "系统评测-<formula>-<title>".
  void SetCaption(const char* title);
  void Warn(const char* text);
  void OnSetActive(CZetNewWizPage* previous, int direction) override;
  // Pure, so the base cannot be created on its own. Each page below returns a string literal,
  // which stays valid for the whole run and needs no freeing.
  virtual const char* Title() const = 0;
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  TExchHead* m_pRecord;
};

// Takes a record through SetRecord but has no SaveAndCheck of its own, so that call gives the
// base's 0 here; the page's own step on leaving is its OnKillActive.
class CWizPageExchSelIndicator : public CWizPageExchBase {
 public:
  explicit CWizPageExchSelIndicator(CWnd* sheet);
  int SetRecord(const TExchHead* record) override;
  BOOL OnKillActive(int direction) override;
  // The choose-a-formula step.
  void ChooseFormula(WPARAM code, CExpression* exp);
  TExchExp m_record;

 protected:
  BOOL OnInitDialog() override;
  const char* Title() const override { return "选择方法"; }
  afx_msg LRESULT OnTreeNotify(WPARAM code, LPARAM value);
  afx_msg LRESULT OnDragData(WPARAM code, LPARAM value);
  afx_msg void OnFind();
  DECLARE_MESSAGE_MAP()

 private:
  CExpTabCtrl m_wndTab;
  CEdit m_wndGuide;
};

class CWizPageExchBuy : public CWizPageExchBase {
 public:
  explicit CWizPageExchBuy(CWnd* sheet);
  int SetRecord(const TExchHead* record) override;
  int SaveAndCheck() override;
  BOOL OnKillActive(int direction) override;
  void Refresh();
  TExchBuy m_record;

 protected:
  BOOL OnInitDialog() override;
  void OnSetActive(CZetNewWizPage* previous, int direction) override;
  const char* Title() const override { return "买入设置"; }
  afx_msg void OnLineChange();
  afx_msg void OnValue1Change();
  afx_msg void OnKindChange();
  afx_msg void OnMoneyModeChange();
  afx_msg void OnAddModeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowConditionControls(int kind);
  void ShowMoneyControls(int mode, bool putAmount);
  void ShowAddControls(int mode);
  void FillOperands(int kind);
  CDateTimeCtrl m_wndBegin, m_wndEnd;
};

// Declares no message map and no OnInitDialog, so its messages are looked up in the base page's
// map. A control handler added here needs DECLARE_MESSAGE_MAP and a map of its own first.
class CWizPageExchSell : public CWizPageExchBase {
 public:
  explicit CWizPageExchSell(CWnd* sheet);
  int SetRecord(const TExchHead* record) override;
  int SaveAndCheck() override;
  BOOL OnKillActive(int direction) override;
  TExchSell m_record;

 protected:
  void OnSetActive(CZetNewWizPage* previous, int direction) override;
  const char* Title() const override { return "平仓设置"; }
};

class CWizPageExchModel : public CWizPageExchBase {
 public:
  explicit CWizPageExchModel(CWnd* sheet);
  ~CWizPageExchModel() override;
  int SetRecord(const TExchHead* record) override;
  int SaveAndCheck() override;
  BOOL OnKillActive(int direction) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Adds a stock; false (with the warning) when its code is already listed.
  bool AddStock(StockUserInfo* stock);
  TExchModel m_record;
  // Borrowed pointers, unlike m_ayGroup: removing an entry here must not delete the stock.
  CArray<StockUserInfo*, StockUserInfo*> m_ayShown;
  // CArray releases its own storage but not the objects its pointers name, so each StockArea has
  // to be deleted before the array is emptied or destroyed.
  CArray<StockArea*, StockArea*> m_ayGroup;  // owned

 protected:
  BOOL OnInitDialog() override;
  const char* Title() const override { return "市场模型设置"; }
  afx_msg void OnSingle();
  afx_msg void OnMarket();
  afx_msg void OnRandom();
  afx_msg void OnByIndicator();
  afx_msg void OnAddStock();
  afx_msg void OnDeleteStock();
  afx_msg void OnGroup();
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnCompileData(WPARAM code, LPARAM value);
  afx_msg LRESULT OnDragData(WPARAM code, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void FreeGroup();
  void FillList();
  void ShowMarketControls(bool market);
  CListCtrl m_wndList;
  // A list control numbers its rows from 0, so -1 matches none of them.
  int m_nRow = -1;
};

class CWizPageExchResult : public CWizPageExchBase {
 public:
  explicit CWizPageExchResult(CWnd* sheet);
  BOOL OnKillActive(int direction) override;
  CRichEditCtrlResult m_wndReport;
  TExchOptimize m_record;

 protected:
  BOOL OnInitDialog() override;
  void OnSetActive(CZetNewWizPage* previous, int direction) override;
  const char* Title() const override { return "测试设置"; }
  afx_msg void OnOptimize();
  DECLARE_MESSAGE_MAP()
};

// Holds no record and overrides neither SetRecord nor SaveAndCheck, so the base versions apply:
// both do nothing and return 0.
class CWizPageUnionExchCaclResult : public CWizPageExchBase {
 public:
  explicit CWizPageUnionExchCaclResult(CWnd* sheet);
  BOOL OnKillActive(int direction) override;
  void ShowSelectedDetails();
  CListCtrl m_wndList;

 protected:
  BOOL OnInitDialog() override;
  void OnSetActive(CZetNewWizPage* previous, int direction) override;
  const char* Title() const override { return "参数优化"; }
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnReoptimize();
  DECLARE_MESSAGE_MAP()
};
