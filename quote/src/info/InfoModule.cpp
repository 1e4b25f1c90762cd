/*
 * Wraps an operation for an information module in a record and sends it to a page frame as the
 * registered message. The send is synchronous, so the record can live on the stack; the tree
 * broadcast uses the same sender once per module.
 */
#include "info/InfoModule.h"

const UINT g_InfoModuleOperateMessage = ::RegisterWindowMessageA("Info Module Operate Message");

LRESULT SendInfoModuleOperation(CWnd* frame, CWnd* sender, int position, int module, uint32_t flags,
                                uint32_t operation, void* data) {
  if (!frame || !::IsWindow(frame->GetSafeHwnd())) return 0;
  InfoModuleOperation op;
  op.m_hWnd = (uint32_t)(uintptr_t)(sender ? sender->GetSafeHwnd() : nullptr);
  op.m_nPosition = position;
  op.m_nModule = module;
  op.m_nFlags = flags;
  op.m_nMessage = g_InfoModuleOperateMessage;
  op.m_wParam = operation;
  // Keeps only the low 32 bits; the whole pointer travels in m_pData.
  op.m_lParam = (uint32_t)(uintptr_t)data;
  op.m_pData = data;
  return frame->SendMessage(g_InfoModuleOperateMessage, operation, (LPARAM)&op);
}

void TellInfoTreeModules(CWnd* frame, CWnd* sender, const InfoTreeItemOp& op) {
  for (int module : kInfoTreeModules)
    SendInfoModuleOperation(frame, sender, 1, module, InfoModuleOperation::kNoCreate, 2,
                            const_cast<InfoTreeItemOp*>(&op));
}
