// Conversion of blocks kept in the older form (a definition INI file whose keys give each
// block's start and count in one data file of 12-byte member records) into block.def and
// one member file per block.
#pragma once

#include <afx.h>
#include <windows.h>

struct BlockConvertParam {
  CString strOldDef;     // the old block definition INI file
  CString strOldData;    // the old member data file
  CString strNewFolder;  // receives the new files; ends with a separator
  int bStarted = 0;      // set to 1 when the conversion starts
  HWND hNotify = nullptr;  // sent nNotifyMsg (wParam 2) at the end, or null
  UINT nNotifyMsg = 0;
};

class CBlockConvert {
 public:
  // Runs the conversion of the BlockConvertParam at pParam, in the form of a thread
  // procedure: 1 when the data file was read and every block processed, else 0. Each new
  // file is written beside its final name and replaces an earlier file only when whole;
  // block.def is replaced only when the conversion succeeds. Blocks with names that would
  // leave the folder are left out, and member ranges are cut to the records the data file
  // holds.
  static DWORD WINAPI Convert(LPVOID pParam);
};
