// CHQAlarmSetSheet ("预警设置"): the alarm's settings, its conditions and its stocks, run
// modally on the alarm list's model. OK tests every checked threshold first, so a refused
// text leaves the model as it was; then applies both pages, saves the file and has the
// page frame ask for the pushed stocks again.
#pragma once

#include "KqPropertySheetBase.h"
#include "alarm/HQAlarmSetPageCon.h"
#include "alarm/HQAlarmSetPageStock.h"

class HqAlarmManager;

class CHQAlarmSetSheet : public CKqPropertySheetBase {
 public:
  CHQAlarmSetSheet(LPCTSTR caption, CWnd* parent, UINT firstPage, HqAlarmManager* model);

  BOOL OnInitDialog() override;
  // OK's work; false keeps the sheet open.
  bool ApplyOk();

  CHQAlarmSetPageCon m_pageCon;
  CHQAlarmSetPageStock m_pageStock;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  HqAlarmManager* m_pModel;
};

// Host code 42: the sheet over owner on the list's model; its result.
int RunHQAlarmSetSheet(CWnd* owner, CWnd* alarmList);
