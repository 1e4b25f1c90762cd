// The colour scheme file, which start-up and every scheme switch wait on:
// - the colour page's whole list (every colour and display switch) saved as a scheme
//   against writing the same section text with the platform's atomic write. Goal: within
//   2 x, so the records and the section rewrite cost little beside the file write.
// - that scheme applied to the chart settings (kind 3) against reading the section's keys
//   and values alone. Goal: within 3 x.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "kr/paths.h"
#include "private_home.h"
#include "ratio_reporter.h"
#include "settings/IniReaders.h"
#include "settings/TemplateFile.h"
#include "settings/lists/KqListBox.h"

namespace {

struct Fixture {
  CWnd parent;
  CKqListBox list;
  CString file;
  Fixture() {
    CPublicData* pub = GetZetPublicData();
    if (pub->GetColorProperty()->IsEmpty()) pub->Init();
    parent.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 300, 200), &parent, 1005);
    int at = 0;
    CColorPropertyArray* colours = pub->GetColorProperty();
    for (INT_PTR i = 0; i < colours->GetSize(); ++i) {
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kColour;
      row.nIndex = colours->GetAt(i)->m_wID;
      list.InsertItem(at++, row);
    }
    CSettingPropertyArray* settings = pub->GetSettingProperty();
    for (INT_PTR i = 0; i < settings->GetSize(); ++i) {
      if (settings->GetAt(i)->m_cType == 2) continue;
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kSetting;
      row.nSubKind = 1;
      row.nIndex = settings->GetAt(i)->m_nID;
      list.InsertItem(at++, row);
    }
    file = TemplateFile::GetTemplateFilePath(1);
    ::WritePrivateProfileStringA("其他", "k", "v", file);
    TemplateFile::SaveColorScheme("基准", &list, 1);
  }
  // The section as the file holds it, with its heading.
  std::string SectionText() const {
    CStringArray keys, values;
    ReadIniSectionEntries(file, "基准", keys, &values);
    std::string text = "[其他]\r\nk=v\r\n[基准]\r\n";
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
      text += std::string((LPCTSTR)keys[i]) + "=" + (LPCTSTR)values[i] + "\r\n";
    return text;
  }
};

Fixture& TheFixture() {
  static Fixture* f = new Fixture;
  return *f;
}

// Each save carries a changed colour, as a user's does, so the file is written every time.
void BM_SaveColorScheme(benchmark::State& state) {
  Fixture& f = TheFixture();
  ColorProperty* back = GetZetPublicData()->GetColorProperty((short)4);
  const COLORREF kept = back->m_lColor;
  COLORREF next = 0;
  for (auto _ : state) {
    back->m_lColor = ++next & 0xFFFFFF;
    TemplateFile::SaveColorScheme("基准", &f.list, 1);
  }
  back->m_lColor = kept;
  state.counters["rows"] = f.list.GetCount();
}

void BM_WriteSectionAtomically(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string text = f.SectionText();
  std::string native;
  kr::ResolvePath(f.file + ".copy", &native);
  for (auto _ : state) benchmark::DoNotOptimize(kr::WriteFileAtomically(native, text));
}

void BM_LoadColorScheme(benchmark::State& state) {
  Fixture& f = TheFixture();
  (void)f;
  for (auto _ : state) benchmark::DoNotOptimize(TemplateFile::LoadColorScheme("基准", "", 3, nullptr));
}

void BM_ReadSectionEntries(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    CStringArray keys, values;
    benchmark::DoNotOptimize(ReadIniSectionEntries(f.file, "基准", keys, &values));
  }
}

BENCHMARK(BM_SaveColorScheme)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSectionAtomically)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadColorScheme)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSectionEntries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The scheme files go to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_schemes_bench");
  if (!home.ok()) return 1;
  // Each side of a ratio is a file write whose cost follows whatever else the machine's disk
  // and caches are doing.
  krbench::InitializeInterleaved(&argc, &argv, 5);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the colour page saved as a scheme", "BM_SaveColorScheme", "BM_WriteSectionAtomically", 2);
  reporter.PrintRatio("the colour scheme applied at start", "BM_LoadColorScheme", "BM_ReadSectionEntries", 3);
  benchmark::Shutdown();
  return 0;
}
