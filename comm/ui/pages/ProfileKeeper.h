// The communication profile as the settings sheet found it. The pages write each change
// to the profile at once; a sheet that is not confirmed puts back what its pages may have
// touched (the sites of every market, the proxies, the shared record) exactly as it was,
// and keeps what others wrote meanwhile to any other section.
#pragma once

#include <afx.h>

#include <string>

class CProfileKeeper {
 public:
  explicit CProfileKeeper(const CString& strPath);

  // False when the profile cannot be written back; nothing is changed then.
  bool Restore() const;

  // Sections the settings windows write: "<market word>-<site>", "代理...", the shared record.
  static bool IsSettingsSection(const std::string& strName);
  // The profile's text made of what was kept for the settings sections and what is there
  // now for the others (in the kept order, sections added meanwhile at the end).
  static std::string Merge(const std::string& strKept, const std::string& strNow);

 private:
  CString m_strPath;
  bool m_bExisted = false;
  std::string m_strKept;
};
