// Window messages registered when the library loads, and the load-time objects of the
// library start-up.
#include "SysbenchMessages.h"

#include "win/winuser_atoms.h"

// Registration turns a text into a number, and equal texts give equal numbers, so separately built
// modules agree on a message through its text alone. The numbers are known only at run time:
// compare them with if, not with case labels. They are filled in during static initialisation, so
// a static initialiser in another source file may still read 0 here.
UINT JW_USER_COMPILEDATA = RegisterWindowMessage("Compile Data");
UINT JW_USER_UPDATEDATA = RegisterWindowMessage("Compile Update Data");
UINT JW_USER_DRAGDATA = RegisterWindowMessage("Compile Drag Data");
UINT EXPRESS_ZET_FIND_DATA_MSG = RegisterWindowMessage("ZET_FIND_DATA_MSG");
UINT EXPRESS_ZiXun_Data_Request = RegisterWindowMessage("ZET_ZiXun_Data_Request");
UINT m_ZET_DOWNLOADDATA_MSG = RegisterWindowMessage("ZET_DOWNLOADDATA_MSG");
UINT m_ZET_DOWNLOADDATA_Other_MSG = RegisterWindowMessage("ZET_DOWNLOADDATA_Other_MSG");
UINT g_nNotifyMessage = RegisterWindowMessage("ZET Comm Data");
UINT g_nFrameActMessage = RegisterWindowMessage("Frame Active Message");
UINT g_nThreadNotifyMessage = RegisterWindowMessage("Thread Notify Message");
UINT g_nHttpLoadNotifyMessage = RegisterWindowMessage("HttpLoad Notify Message");
UINT g_nMultiScreenNotifyMessage = RegisterWindowMessage("MultiScreen Notify Message");
// g_nPrivateHqjyDataMessage below registers this same text, so both variables hold one number and
// a handler cannot tell them apart.
UINT g_nHqjyDataMessage = RegisterWindowMessage("ZET PMO HqjyData");
UINT g_requestMessage = RegisterWindowMessage("ZET REQUEST DATA");
// The text, with its three Ns, is the identity of the message; another spelling would register a
// different number.
UINT g_connectMessage = RegisterWindowMessage("ZET CONNNECT TCP");
UINT g_DisConnectMessage = RegisterWindowMessage("ZET DISCONNNECT TCP");
UINT g_InitDataMessage = RegisterWindowMessage("ZET Init Data");
UINT g_WindowDataExchangeMessage = RegisterWindowMessage("ZET WINDOW DATA EXCHANGE");
UINT g_nDownloadMessageOnce = RegisterWindowMessage("DOWNLOAD_KQ_MESSAGE");
UINT g_AllMsgData = RegisterWindowMessage("ZET_ALL_MSG_DATA");
UINT g_zet_print_onprint = RegisterWindowMessage("ZET PRINT ONPRINT");
UINT g_zet_parent_msg = RegisterWindowMessage("ZET_PARENT_MSG");

// Private to the library: the link message once more, the library notification and the
// popup menu of the column catalogue.
UINT g_nPrivateHqjyDataMessage = RegisterWindowMessage("ZET PMO HqjyData");
UINT g_nDllMsgNotify = RegisterWindowMessage("DLL MSG NOTIFY");
UINT g_nCfgPopupMenuMsg = RegisterWindowMessage("CfgPopupMenuMsg");

CString g_strExternalParams;
