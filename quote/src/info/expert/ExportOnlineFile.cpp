/*
 * Keeps the day's questions and answers in an ini-style file, with the date under "Setting" and
 * one entry per question under "Data". StoredAnswer and StoreAnswer pass the question through the
 * same StoreKey, so a line is found again in the form it was written. The caller compares
 * StoredDate with its record and calls StartDay before storing for another day.
 */
#include "info/expert/ExportOnlineFile.h"

#include <KqFilePath.h>
#include <KqTools.h>
#include <WriteReadStandardConfig.h>

namespace kr::quote::expert {

namespace {
constexpr char kSetting[] = "Setting";
constexpr char kData[] = "Data";
CString& TestPath() {
  static CString& path = *new CString;
  return path;
}
}  // namespace

CString ExportOnlineFilePath() {
  if (!TestPath().IsEmpty()) return TestPath();
  return CKqFilePath::GetPath(4) + "ExportOnline.dat";
}

void SetExportOnlineFilePath(const CString& path) { TestPath() = path; }

CString StoreKey(const CString& questionLine) {
  CString key = StoreValue(questionLine);
  // An ini key ends at the first "=", so "x=1" is kept as "x＝1"; text read back from the keys
  // shows the wide sign.
  key.Replace("=", "＝");
  return key;
}

CString StoreValue(const CString& answerLine) {
  CString value = answerLine;
  // The pair goes first so that it becomes one space, not two. A line break left in would end the
  // entry early.
  value.Replace("\r\n", " ");
  value.Replace('\r', ' ');
  value.Replace('\n', ' ');
  return value;
}

int StoredDate(int missingDate) {
  CString text;
  CWriteReadStandardConfig::ReadConfigString(kSetting, "Date", text, ExportOnlineFilePath());
  text.Trim();
  return text.IsEmpty() ? missingDate : atoi(text);
}

void StartDay(int date) {
  const CString file = ExportOnlineFilePath();
  CWriteReadStandardConfig::WriteSectionInt(kSetting, "Date", date, file);
  // The null key stands for the whole section, so all entries of the former day go at once.
  CWriteReadStandardConfig::WriteConfigString(kData, nullptr, nullptr, file);
}

CString StoredAnswer(const CString& questionLine) {
  CString value;
  CWriteReadStandardConfig::ReadConfigString(kData, StoreKey(questionLine), value, ExportOnlineFilePath());
  return value;
}

void StoreAnswer(const CString& questionLine, const CString& answerLine) {
  CWriteReadStandardConfig::WriteConfigString(kData, StoreKey(questionLine), StoreValue(answerLine),
                                              ExportOnlineFilePath());
}

void ReportError(const char* file, int line, const CString& text) {
  CString s;
  s.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", file, line, (LPCSTR)text);
  CKqTools::WriteError(s);
}

}  // namespace kr::quote::expert
