// What the program sets up before its first window and takes down after its end: the
// registered window messages (one list, each number stored once; every module that
// registers the same name gets the same number), a few values taken at load, and the
// program-wide objects in their owners' order, destroyed in the reverse order.
#pragma once

#include <afx.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern UINT g_msgQorrvan;              // "QORRVAN": records to and from the trading container
extern UINT g_msgOpenDetailReport;     // "ZET_OPEN_DETAIL_REPORT"
extern UINT g_msgInfoModuleOperate;    // "Info Module Operate Message"
extern UINT g_msgDownloadNotify;       // "DOWNLOAD_KQ_MESSAGE"
extern UINT g_msgMenuSelect;           // "KQ_MENU_SELECT_MSG"
extern UINT g_msgShowCode;             // "WM_USER+6"
extern UINT g_msgDirectExit;           // "Direct Exit"
extern UINT g_msgHtmlClickUrl;         // "HTML_MSG_CLICKURL"
extern UINT g_msgTitleChange;          // "OnTitleChange"

// The information-service flag of the login's rights, taken at load and again by the
// publishing and maintenance windows when they open.
extern uint32_t g_nInfoServiceFlag;
// GetSystemMetrics(SM_CYHSCROLL) at load.
extern int g_nHScrollHeight;
// The double border's width and height, 0 from load on.
extern int g_nDoubleBorderCx;
extern int g_nDoubleBorderCy;

namespace kr::quote::statics {

struct RegisteredName {
  const char* name;
  UINT* value;
};
// The nine names, in the table's order, with where each number is kept.
const RegisteredName* RegisteredNames(int* count);

// Objects made in order and destroyed in the reverse order, each under its owner.
class ProgramObjects {
 public:
  void Add(const char* owner, const char* name, std::function<void()> make, std::function<void()> destroy = {});
  // Makes every object not yet made, in the order they were added.
  void BuildAll();
  // Destroys what was made, the last made first.
  void DestroyAll();
  // "make <owner>/<name>" and "destroy <owner>/<name>", in the order they happened.
  const std::vector<std::string>& History() const { return m_history; }
  size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::string owner, name;
    std::function<void()> make, destroy;
    bool made = false;
  };
  std::vector<Entry> m_entries;
  std::vector<size_t> m_madeOrder;
  std::vector<std::string> m_history;
};

// The program's own list, its entries in the owners' order: the shell, the pages, the
// quote tables, the tool bars, information and news, the analysis tools, information
// publishing, the settings tools (each owner's that exist).
ProgramObjects& TheProgramObjects();
// Before the first window: the values again (the flag from the rights) and every object.
void BuildProgramStatics();
// After the application's end, its saves done.
void DestroyProgramStatics();

}  // namespace kr::quote::statics
