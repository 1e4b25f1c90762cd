// What the table tests share: the program's string resources as the titles' source, and a
// catalogue built afresh for each test without a ColProperty.cfg left by another.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ColumnCatalogue.h"
#include "KqFilePath.h"
#include "kr/paths.h"
#include "win/winuser_res.h"

namespace tablestest {

inline void RemoveColProperty() {
  std::string native;
  if (kr::ResolvePath(CKqFilePath::GetPath(4) + "ColProperty.cfg", &native)) std::remove(native.c_str());
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetLoadStringHook([](UINT id, CString* out) {
      char buf[256];
      int n = LoadStringA(NULL, id, buf, sizeof buf);
      if (n <= 0) return false;
      *out = CString(buf, n);
      return true;
    });
    RemoveColProperty();
    jwTableColumnBase::FreeMapList();
    jwTableColumnBase::CreateMapList();
  }
  void TearDown() override {
    jwTableColumnBase::FreeMapList();
    RemoveColProperty();
    kr::SetLoadStringHook(nullptr);
  }
};

}  // namespace tablestest

#include "kr/clock.h"
#include "kr/test/messages.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/KqGridCtrl.h"

namespace tablestest {

// A grid that keeps column objects in its row-0 cells the way a table does, so that
// headings, formats and the by-id look-ups have something to find.
class ColumnGrid : public CKqGridCtrl {
 public:
  using CKqGridCtrl::CKqGridCtrl;
  ~ColumnGrid() override {
    for (int c = 0; c < m_nCols; ++c) delete reinterpret_cast<jwTableColume*>(GetItemData(0, c));
  }
  void SetColumn(int col, WORD id) {
    CGridCell* cell = GetCell(0, col);
    ASSERT_NE(cell, nullptr);
    delete reinterpret_cast<jwTableColume*>(cell->lParam);
    cell->lParam = (LPARAM) new jwTableColume(id);
  }
  jwTableColume* GetColumnByID(WORD id) override {
    for (int c = 0; c < m_nCols; ++c) {
      auto* column = reinterpret_cast<jwTableColume*>(GetItemData(0, c));
      if (column && column->m_nColumnID == id) return column;
    }
    return nullptr;
  }
  BOOL OnColumnAdded(WORD id, int col) override {
    SetColumn(col, id);
    return TRUE;
  }
};

// The page frame a grid's commands go to, keeping the commands it is sent.
class CommandFrame : public CChildFrame {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CChildFrame::WindowProc(msg, wParam, lParam);
  }
  std::vector<UINT> commands;
};

// A catalogue and a parent window on the manual clock, for grids with windows.
class GridTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    kr::SetProcessClock(&clock_);
    MSG stale;
    while (PeekMessageA(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    parent_ = CreateWindowExA(0, kr::test::NotifyParentClass(), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              600, 400, nullptr, nullptr, nullptr, nullptr);
    kr::test::PumpPending();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    kr::test::PumpPending();
    kr::SetProcessClock(nullptr);
    CatalogueTest::TearDown();
  }
  // Creates the grid's window in the parent; the grid stays owned by the test.
  int CreateIn(CKqGridCtrl& grid, UINT id = 0) {
    grid.m_bAutoDelete = 0;
    return grid.Create(CRect(0, 0, 500, 300), CWnd::FromHandle(parent_), id);
  }
  void Advance(uint64_t ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }

  kr::ManualClock clock_;
  HWND parent_ = nullptr;
};

}  // namespace tablestest
