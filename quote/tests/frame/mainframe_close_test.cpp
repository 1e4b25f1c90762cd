// The close of the client in a child process: its steps in their order, the exit settings
// written before anything is torn down, and the process ending with status 0.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "evalcore/expression.h"
#include "../app/process_child.h"
#include "mainframe_fixture.h"

namespace kr::quote::test {
namespace {

std::string StepLog() { return kr::test::TestRoot() + "/mainframe_close_steps.txt"; }

void Note(const char* step) {
  if (FILE* f = std::fopen(StepLog().c_str(), "a")) {
    std::fputs(step, f);
    std::fputc('\n', f);
    std::fclose(f);  // the process ends without a flush
  }
}

// Each step is noted, then done as the client does it.
void RecordSteps() {
  MainFrameSteps& s = MainFrameHooks();
  auto wrap0 = [](const char* name, std::function<void()> real) {
    return [name, real] {
      Note(name);
      real();
    };
  };
  auto wrap1 = [](const char* name, std::function<void(CMainFrame*)> real) {
    return [name, real](CMainFrame* f) {
      Note(name);
      real(f);
    };
  };
  s.saveExitSettings = wrap0("save", s.saveExitSettings);
  s.hideNewsTicker = wrap0("hide-news", s.hideNewsTicker);
  s.clearOpenPages = wrap0("clear-pages", s.clearOpenPages);
  s.stopCommThreads = wrap0("comm-exit", s.stopCommThreads);
  s.destroyBars = wrap1("bars", s.destroyBars);
  s.releaseShellObjects = wrap0("release", s.releaseShellObjects);
  s.frameClose = wrap1("frame-close", s.frameClose);
  s.sendTradeQuit = wrap0("trade-quit", s.sendTradeQuit);
  s.endProcess = wrap0("end", s.endProcess);
}

TEST(MainFrameCloseChild, DISABLED_DirectExit) {
  CKqControlApp app;
  ASSERT_TRUE(app.InitInstance());
  // Mode 0 from here on: what the close writes is this, not what start-up read.
  GetZetPublicData()->RemoveStyle(0xFFFFFFFF);
  GetZetPublicData()->GetDataSource()->RemoveStyle(0xFFFFFFFF);
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
  app.m_pMainWnd = frame;
  RecordSteps();
  // As the log-in dialog's close button does: no question asked.
  frame->PostMessage(::RegisterWindowMessageA("Direct Exit"), 1, 0);
  kr::test::PumpFor(5000);
  Note("still-running");
}

TEST(MainFrameClose, StepsInOrderThenTheProcessEnds) {
  std::remove(StepLog().c_str());
  CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
  ::WritePrivateProfileStringA("system", "除权设置", "1", profile);

  HelperProcess child("MainFrameCloseChild.DISABLED_DirectExit");
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.ExitCode(), 0u);

  std::vector<std::string> steps;
  std::ifstream in(StepLog());
  for (std::string line; std::getline(in, line);) steps.push_back(line);
  const std::vector<std::string> expected = {"save", "hide-news", "clear-pages", "comm-exit", "bars",
                                             "comm-exit", "release", "frame-close", "trade-quit", "end"};
  EXPECT_EQ(steps, expected);

  char got[16] = {};
  ::GetPrivateProfileStringA("system", "除权设置", "", got, sizeof got, profile);
  EXPECT_STREQ(got, "0");
}

}  // namespace
}  // namespace kr::quote::test
