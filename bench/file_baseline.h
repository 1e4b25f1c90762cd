// The least any reader of a settings file does: read it whole and split it into lines. The
// benchmarks of the client's file readers weigh their readers against it.
#pragma once

#include <benchmark/benchmark.h>

#include <afx.h>

#include <string>
#include <vector>

inline void ReadAndSplitLines(const CString& path) {
  CFile f(path, CFile::modeRead);
  std::string data((size_t)f.GetLength(), '\0');
  f.Read(data.data(), (UINT)data.size());
  f.Close();
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < data.size();) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    lines.emplace_back(data, pos, end - pos);
    pos = end + 1;
  }
  benchmark::DoNotOptimize(lines.data());
}
