// The data files and folders in which a quote server keeps one market's data.
#pragma once

#include <afx.h>

#include "PositionMap.h"

class KqServerDataPath : public CKqStockPosMap {
 public:
  explicit KqServerDataPath(short market = 0) : m_nMarket(market) {}
  // The position map itself is not copyable; a copy carries the market and the paths.
  KqServerDataPath(const KqServerDataPath& other) : CKqStockPosMap() { CopyPaths(other); }
  KqServerDataPath& operator=(const KqServerDataPath& other) {
    if (this != &other) CopyPaths(other);
    return *this;
  }
  ~KqServerDataPath() override {}

  // Appends "\" to a non-empty path that does not end with one.
  static void MakeValidPath(CString& path);
  void SetNowPath(CString folder);
  void SetPanhouPath(CString root, int english);
  CString GetMarketName(int english) const;
  CString GetEntryName(int which) const;
  // folder must hold a path (MAX_PATH), ext at least five bytes.
  int GetPanHouPath(int period, char* folder, char* ext) const;
  static int GetStockTypeName(short type, char* out);

  short m_nMarket;
  CString m_strNowFile;
  CString m_strTraceFile;
  CString m_strInfoFile;
  CString m_strMinuteFile;
  CString m_strNewsFile;
  CString m_strReserved;
  CString m_strNowPath;
  CString m_strTendPath;
  CString m_strMinPath;
  CString m_strDayPath;
  CString m_strWeekPath;
  CString m_strMonthPath;
  CString m_strShacdpFile;
  CString m_strTracePath;
  CString m_strPanhouTendPath;
  CString m_strPanhouMinPath;
  CString m_strPanhouDayPath;
  CString m_strRootPath;
  CString m_strBasePath;

 private:
  void CopyPaths(const KqServerDataPath& other);
};
