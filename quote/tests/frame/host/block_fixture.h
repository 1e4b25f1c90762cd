// The host frames over a market of three known stocks, with block files written into the
// program folder for the test and removed after it.
#pragma once

#include <KqFilePath.h>
#include <StockManager.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "market_fixture.h"

namespace kr::quote::test {

class BlockFrames : public HostFrames {
 protected:
  void SetUp() override {
    HostFrames::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20261217, {{0x1101, "A股"}},
                                       {{0x1101, "600000", "浦发"}, {0x1101, "600036", "招行"}, {0x1101, "600519", "茅台"}}),
              nullptr);
    folder = std::string(CKqFilePath::GetPath(0));
    for (char& ch : folder)
      if (ch == '\\') ch = '/';
  }
  void TearDown() override {
    for (const std::string& f : written) std::remove(f.c_str());
    CStockManager::FreeStock();
    HostFrames::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder + name, std::ios::binary) << bytes;
    written.push_back(folder + name);
  }
  // A block file of the current layout: mark 888, then 8-byte codes.
  void WriteBlock(const char* name, std::initializer_list<const char*> codes) {
    std::string s("\x78\x03\0\0", 4);
    for (const char* code : codes) {
      CodeInfo key{};
      key.m_marketType = 0x1101;
      std::memcpy(key.m_code, code, 6);
      s.append(reinterpret_cast<const char*>(&key), sizeof key);
    }
    Write(std::string(name) + ".blk", s);
  }

  std::string folder;
  std::vector<std::string> written;
};

}  // namespace kr::quote::test
