// Window messages registered by name when the library loads; every sender and receiver
// reads the number from these variables.
#pragma once

#include <afx.h>

extern UINT JW_USER_COMPILEDATA;          // "Compile Data"
extern UINT JW_USER_UPDATEDATA;           // "Compile Update Data"
extern UINT JW_USER_DRAGDATA;             // "Compile Drag Data"
extern UINT EXPRESS_ZET_FIND_DATA_MSG;    // "ZET_FIND_DATA_MSG"
extern UINT EXPRESS_ZiXun_Data_Request;   // "ZET_ZiXun_Data_Request"
extern UINT m_ZET_DOWNLOADDATA_MSG;       // "ZET_DOWNLOADDATA_MSG"
extern UINT m_ZET_DOWNLOADDATA_Other_MSG; // "ZET_DOWNLOADDATA_Other_MSG"
extern UINT g_nNotifyMessage;             // "ZET Comm Data"
extern UINT g_nFrameActMessage;           // "Frame Active Message"
extern UINT g_nThreadNotifyMessage;       // "Thread Notify Message"
extern UINT g_nHttpLoadNotifyMessage;     // "HttpLoad Notify Message"
extern UINT g_nMultiScreenNotifyMessage;  // "MultiScreen Notify Message"
extern UINT g_nHqjyDataMessage;           // "ZET PMO HqjyData"
extern UINT g_requestMessage;             // "ZET REQUEST DATA"
extern UINT g_connectMessage;             // "ZET CONNNECT TCP"
extern UINT g_DisConnectMessage;          // "ZET DISCONNNECT TCP"
extern UINT g_InitDataMessage;            // "ZET Init Data"
extern UINT g_WindowDataExchangeMessage;  // "ZET WINDOW DATA EXCHANGE"
extern UINT g_nDownloadMessageOnce;       // "DOWNLOAD_KQ_MESSAGE"
extern UINT g_AllMsgData;                 // "ZET_ALL_MSG_DATA"
extern UINT g_zet_print_onprint;          // "ZET PRINT ONPRINT"
extern UINT g_zet_parent_msg;             // "ZET_PARENT_MSG"

// Parameters the host was started with.
extern CString g_strExternalParams;
