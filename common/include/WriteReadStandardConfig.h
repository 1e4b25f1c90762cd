// INI files through the private-profile functions, and INI text held in memory.
// Results are 1 (success) or 0; a NULL file name always gives 0 and touches nothing.
#pragma once

#include <afx.h>

class CWriteReadStandardConfig {
 public:
  CWriteReadStandardConfig() {}
  ~CWriteReadStandardConfig() {}

  // 0 when the file is missing; otherwise the value (empty when absent), 1 if not empty.
  static int ReadConfigString(LPCSTR section, LPCSTR key, CString& value, LPCSTR file);
  // 0 (and value 0) for an absent key; the text "-2147483648" counts as absent.
  static int ReadConfigInt(LPCSTR section, LPCSTR key, int& value, LPCSTR file);
  // NULL key deletes the section, NULL value deletes the key. 1 when the write succeeded.
  static int WriteConfigString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
  static int WriteSectionInt(LPCSTR section, LPCSTR key, long number, LPCSTR file);
  // Integer list: "n;" per element.
  static int WriteSectionInt(LPCSTR section, LPCSTR key, CUIntArray& numbers, LPCSTR file);
  static int ReadSectionInt(LPCSTR section, LPCSTR key, CUIntArray& numbers, LPCSTR file);
  // Key names of the section, or all section names when section is NULL, in file order.
  static int ReadConfigSectionEntry(LPCSTR section, CStringArray& names, LPCSTR file);
  // Searches INI text in memory: with section NULL lists the sections into names;
  // otherwise lists the section's keys into names (when given) and/or finds key's value.
  static int ReadConfigSectionEntry(LPCSTR section, LPCSTR key, CString* value, CStringArray* names,
                                    const char* text, int length);
  // The values of every key of the section, in file order.
  static int ReadConfigSectionString(LPCSTR section, CStringArray& values, LPCSTR file);
  // Moves every key of the old section into the new one (old values win), then deletes
  // the old section.
  static int ChangeSection(LPCSTR newSection, LPCSTR oldSection, LPCSTR file);
  // The help text of a bracketed id in a help file; "这是什么?" when there is none. Never
  // writes to the file.
  static CString GetContentsByHelpID(CString strHelpFile, CString strHelpID);
};
