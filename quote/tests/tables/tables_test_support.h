// What the table tests share: the program's string resources as the titles' source, and a
// catalogue built afresh for each test without a ColProperty.cfg left by another.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
