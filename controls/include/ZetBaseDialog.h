// CZetBaseDialog: the dialog most of the programs' dialogs derive from. Its own modal loop
// shows the dialog animated; ShowWindowEx shows a created dialog pseudo-modally and ends
// it; SetThisParam makes a modeless dialog delete itself; plain push buttons become shaded
// buttons (CZetCtrlManager); a caption help button asks the help-id file for a text.
#pragma once

#include <afxwin.h>

// The push buttons of one dialog that were replaced by shaded buttons, by window handle.
class CZetCtrlManager {
 public:
  CZetCtrlManager();
  virtual ~CZetCtrlManager();
  CZetCtrlManager(const CZetCtrlManager&) = delete;
  CZetCtrlManager& operator=(const CZetCtrlManager&) = delete;

  // Every child push button of hDlg except inside nested dialogs ("#32770").
  void Install(HWND hDlg);
  // Gives back every child of hDlg that was replaced.
  void Uninstall(HWND hDlg);
  // FALSE for NULL, a window that already has a permanent object, one already held, and
  // anything but a plain, default or type-8 push button without BS_FLAT. lpszClass NULL:
  // read from the window.
  BOOL AddControl(HWND hWnd, LPCTSTR lpszClass);
  BOOL RemoveControl(HWND hWnd);

  CMapPtrToPtr m_mapControls;
};

class CZetBaseDialog : public CDialog {
  DECLARE_DYNAMIC(CZetBaseDialog)

 public:
  CZetBaseDialog();
  CZetBaseDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd);
  CZetBaseDialog(UINT nIDTemplate, CWnd* pParentWnd);
  ~CZetBaseDialog() override;

  // The owner's slot that names this dialog (a pointer-sized cell, normally the owner's
  // pointer to it): while it is set, OK and Cancel destroy the window, and the end of the
  // window clears the whole slot and deletes the dialog.
  void SetThisParam(INT_PTR* pThisParam) { m_pThisParam = pThisParam; }
  template <class T>
  void SetThisParam(T** ppThis) {
    static_assert(sizeof(T*) == sizeof(INT_PTR), "the slot is pointer-sized");
    m_pThisParam = reinterpret_cast<INT_PTR*>(ppThis);
  }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr) override;
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;
  BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
                      void* lpDialogInit = nullptr) override;
  BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);
  // The dialog manager is not used: the template is created modeless and run on the
  // class's own loop, so the show is animated. -1 without a template or on an exception.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  // Animated unless m_cShowMode is 2 or the command hides or minimises.
  BOOL ShowWindow(int nCmdShow);
  int RunModalLoop(DWORD dwFlags = 0) override;

  virtual BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  virtual void OnHelpButton() {}
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  virtual void MyNcDestroy() {}
  virtual void Delete() {}
  // 1..5 show, 0 and 6 hide, 18 closes as Cancel and 273 as OK; never created: DoModal.
  virtual BOOL ShowWindowEx(int nCmdShow);
  virtual void ExitRunModalLoop(DWORD dwUnused = 0);

  // ZET_OPEN_DATA_TIP_MSG: runs the loop (wParam is the message's own number) or writes
  // the help key into the CString lParam points to.
  LRESULT ZetUserMsg(WPARAM wParam, LPARAM lParam);

  HACCEL m_hAccel = nullptr;
  char m_cShowMode = 0;
  INT_PTR* m_pThisParam = nullptr;
  CZetCtrlManager m_ctrlManager;

  // The caption help button's images, shared by every dialog; made on the first non-client
  // paint, deleted when the library unloads.
  struct CImages {
    CImageList* list = nullptr;
    ~CImages();
  };
  static CImages m_captionImages;

 protected:
  void PostNcDestroy() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnNcPaint();
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  // Cleared by the destructor, so a loop learns that its dialog deleted itself.
  bool* m_pAlive = nullptr;
};

// DDX_Control that lets a shaded button (or a class derived from it) subclass the item its
// own way. An object that already has a window is left alone.
void Zet_DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
