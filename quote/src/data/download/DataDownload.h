// CDataDownload: the data download dialog. It runs on a user-interface thread of its own
// (CDataDownloadThread), so the main window stays usable while bars are fetched; several
// may be open at once. The user ticks what to fetch, picks the kind and dates and starts;
// a worker thread fetches and merges while the dialog shows its progress.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <thread>
#include <vector>

#include "CommDataManager.h"
#include "MarketRecords.h"
#include "controls/VuwTreeCtrl.h"

namespace kr::quote::download {
struct DataDownloadTask;
}

class CDataDownload : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDataDownload)

 public:
  // server: the quote server's address the downloads go to (port 5000); may be empty.
  explicit CDataDownload(const CString& server, CWnd* pParent = nullptr);
  ~CDataDownload() override;

  // Makes the modeless dialog from template 309 of the program; ownThread: the dialog is the
  // main window of a thread of its own, which ends when the dialog goes.
  BOOL CreateDialogWindow(CWnd* pParent, bool ownThread = false);

  // What a tree child selects: the instrument it carries, or none for a set.
  struct Entry {
    CodeInfo code{};
    bool instrument = false;
    uint16_t set = 0;
  };

  // Starts a download as button "&B开始" does; false (with the status line saying why) when
  // nothing starts.
  bool StartDownload();
  bool IsRunning() const { return m_worker.joinable(); }
  // Adds an instrument as a ticked child of the root (as the keyboard wizard's hand-over
  // does); false when there is no root, the instrument is unknown or already there.
  bool AddInstrument(const CodeInfo& code);
  const CString& ServerAddress() const { return m_strServer; }
  // The dialog's own connection to the quote server, on this dialog's thread.
  CCommDataManager* Comm() const { return m_comm.get(); }
  // Handles one answer of the quote connection (its head first), as a complete data event
  // hands it over.
  void HandleServerAnswer(const unsigned char* data, size_t size);
  const std::vector<CString>& ReceivedFiles() const { return m_received; }
  HTREEITEM Root() const { return m_hRoot; }

  // The process-wide state shared by all download dialogs.
  static int OpenCount();
  static bool CloseMainFlag();
  static void SetCloseMainFlag(bool on);
  static HWND MainWindow();
  static void RememberMainWindow(HWND main);

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnStart();
  void OnKindChange();
  void OnAllChanged();
  void OnCommSettings();
  void OnReconnect();
  void OnAddInstrument();
  void OnNewDownload();
  void OnHideMain();
  void OnCloseMainClicked();
  void OnWorkerStatus();
  void OnWorkerEnded();
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillDefaultTree();
  void Connect();
  void OnCommEvent(const CNI_General* record);
  void SendListRequest();
  void WriteWholeBars(const CodeInfo& code, int period, const unsigned char* data, size_t length, bool merge);
  void EnableControls();
  void StopWorker();
  void SetStatus(const CString& text) { SetDlgItemText(1011, text); }

  CString m_strServer;
  CVuwTreeCtrl m_tree;
  CComboBox m_kind;
  CDateTimeCtrl m_from, m_to;
  CProgressCtrl m_progress;
  HTREEITEM m_hRoot = nullptr;
  std::vector<std::unique_ptr<Entry>> m_entries;  // item data of the children this dialog made
  std::unique_ptr<kr::quote::download::DataDownloadTask> m_task;
  std::thread m_worker;
  int m_nPeriod = 16;
  CString m_strRealtimeFolder;
  bool m_bCounted = false;
  bool m_bOwnThread = false;
  std::unique_ptr<CCommDataManager> m_comm;
  UsedHQCommDllParam m_param{};
  int m_nAnswerSteps = 0;  // answers of sub-kinds 1, 8 and 16 since the dialog opened
  std::vector<CString> m_received;
};
