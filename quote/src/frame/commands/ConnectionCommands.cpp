// The router's connection and data commands: connect, disconnect, the log-in, the
// communication options, the password change, the initial data again, the data tools.
#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <KqTools.h>

#include <cstdint>
#include <cstring>

#include "data/download/DataDownloadThread.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommSend.h"
#include "net/FrameNetHost.h"

namespace kr::quote::router {
namespace {

// A wipe the compiler keeps.
void Wipe(void* p, size_t n) {
  volatile char* b = static_cast<volatile char*>(p);
  while (n--) *b++ = 0;
}

CCommunicationDllConnect* Connection(short id) {
  CCommDataManager* manager = GetCommDataManager();
  return manager ? manager->GetCommByID(id) : nullptr;
}

void Reconnect(CKqChildFrame& frame) {
  int needAuth = (int)::GetPrivateProfileIntA("Mode", "NeedAuth", 0, CKqFilePath::GetPath(4) + "UIConfig.ini");
  if (needAuth) {
    frame.ShowLoginDialog();
    return;
  }
  CCommunicationDllConnect* connection = Connection(1);
  if (!connection) return;
  SafeDisconnect(connection);
  frame.ReconnectSession(0, connection);
  if (CCommDataManager* manager = GetCommDataManager()) manager->SetForceAllAuto(1, -1, 1);
}

void ChangePassword(CKqChildFrame& frame) {
  // User name and both passwords, as the dialog holds them: the server takes them as one block.
  char block[192] = {};
  CString user = GetCommUserName(Connection(1));
  std::strncpy(block, user, 64);
  ShellDialogArgs args;
  args.owner = &frame;
  args.data = block;
  if (RunShellDialog(ShellDialog::ChangePassword, args) == IDOK) {
    char request[228] = {};
    uint16_t type = 0x010C;
    std::memcpy(request, &type, 2);
    request[2] = (char)GetPacketIndex(1);
    uint32_t owner = (uint32_t)(uintptr_t)&frame;
    std::memcpy(request + 4, &owner, 4);
    uint16_t length = 25;
    std::memcpy(request + 16, &length, 2);
    std::memcpy(request + 20, block, sizeof block);
    frame.SendData(request, (int)sizeof request, 2, 1);
    // Nothing of the passwords stays behind in memory.
    Wipe(request, sizeof request);
  }
  Wipe(block, sizeof block);
}

void InitialDataAgain(CKqChildFrame& frame) {
  CKqTools::RemoveFolder(CKqFilePath::GetPath(19));
  kr::quote::net::StartFrameTransfer(&frame, 2, 0x102);
  if (CKqBaseMainFrame::IsUsedMultiSrv())
    for (int login : {0x10B, 0x108, 0x109, 0x107, 0x10A}) kr::quote::net::StartFrameTransfer(&frame, 2, login);
}

}  // namespace

bool RouteConnection(const Context& c) {
  ShellDialogArgs args;
  args.owner = &c.frame;
  switch (c.id) {
    case 29997: Reconnect(c.frame); return true;
    case 29998: c.frame.DisconnectAll(); return true;
    case 30039: c.frame.OnLoginCommand(); return true;
    case 30015: {
      CCommunicationDllConnect* connection = Connection((short)MainServerTypeOf(g_DqtCommonalityInfo));
      if (connection) connection->DqtSetCommOptions(2);
      return true;
    }
    case 30027: RunShellDialog(ShellDialog::InfoGrade, args); return true;
    case 30050: ChangePassword(c.frame); return true;
    case 29887: InitialDataAgain(c.frame); return true;
    case 29926: {
      CCommunicationDllConnect* connection = Connection(1);
      if (!connection || !connection->IsConnect())
        c.frame.MessageBox("与服务器的连接已断开", "提示", MB_ICONEXCLAMATION);
      return true;
    }
    case 30019: RunShellDialog(ShellDialog::DataManager, args); return true;
    case 30013: RunShellDialog(ShellDialog::DayTip, args); return true;
    case 30018: StartDataDownloadThread(0); return true;
    // The download library's own tool window comes with the data tools; until then nothing.
    case 30048: return true;
    default: return false;
  }
}

}  // namespace kr::quote::router
