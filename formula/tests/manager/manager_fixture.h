// A formula manager without a host (its own maps), top level and shown without animation,
// for the tests of the manager and of its import and export.
#pragma once

#include <gtest/gtest.h>

#include "../formulary_test_support.h"
#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "manager/DlgFormulaMan.h"

namespace formulary::test {

class ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager's dialog and bitmaps are the library's: its state, loaded by name.
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(LibraryModuleState());
    RemovePageFiles();
    g_hHostWnd = nullptr;
    g_nOpenMode = kOpenTopLevel;
    m_manager = CreateFormulaManager();
    ASSERT_NE(m_manager, nullptr);
    m_manager->m_cShowMode = 2;  // no show animation
  }
  void TearDown() override {
    if (g_pFormulaMan) g_pFormulaMan->DestroyWindow();
    g_nOpenMode = kOpenEmbedded;
    AfxSetModuleState(m_prev);
  }

  AFX_MODULE_STATE* m_prev = nullptr;
  CDlgFormulaMan* m_manager = nullptr;
};

}  // namespace formulary::test
