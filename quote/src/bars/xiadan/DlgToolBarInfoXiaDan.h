// CDlgToolBarInfoXiaDan: bar 0x1007 at the bottom of the main window, holding the broker's
// trading container. The container names instruments; the bar subscribes to their quotes
// and forwards every matching answer to the container's window as "QORRVAN" records; the
// container may also ask to show an instrument or run a frame command.
#pragma once

#include <afxtempl.h>

#include "bars/side/ExtControlBarZet.h"

class StockUserInfo;
class CKqChildFrame;

using CXiaDanStocks = CArray<StockUserInfo*, StockUserInfo*>;

class CDlgToolBarInfoXiaDan : public CExtControlBarZet {
  DECLARE_DYNCREATE(CDlgToolBarInfoXiaDan)

 public:
  // Sizes of the records' elements.
  static constexpr int kStockRecord = 52;
  static constexpr int kQuoteRecord = 144;
  static constexpr int kTradableRecord = 88;
  static constexpr int kListRecord = 16;
  static constexpr int kDragRecord = 61;

  CDlgToolBarInfoXiaDan();
  ~CDlgToolBarInfoXiaDan() override;

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void RepositionChildren() override;
  // Docked at the top or the bottom it spans the frame, as a row of one resizable bar does.
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  virtual void GetDefaultSize(CSize& size) { size = CSize(200, 254); }
  // The 28-byte 0x0201 request of one instrument (the first of list A when none is given).
  virtual char* BuildRealtimeRequest(StockUserInfo*& pStock, int nPacketIndex, short& nLength);
  virtual char* BuildListRequest(CXiaDanStocks* pList, int nPacketIndex, short& nLength);
  // -1 below one record, else 0 with the records' address.
  virtual int GetAnswerRecords(const char* pAnswer, const char*& pRecords);
  virtual void AddTradableRequest(CXiaDanStocks* pList, int nPacketIndex, CArray<char*, char*>& requests,
                                  CArray<short, short>& lengths);
  // List A then list B (mode 1: only tradable kinds); the array's count.
  virtual int CollectStocks(CXiaDanStocks& out, int nMode);
  virtual char* BuildTradableRequest(CXiaDanStocks* pList, int nPacketIndex, short& nLength);

  // Test A: market 0x4501; test B: 0x4401.
  static bool TestA(const StockUserInfo* s);
  static bool TestB(const StockUserInfo* s);
  // The 52-byte element of a stock, field by field (no table pointer: four zero bytes).
  static void WriteStockRecord(char* out, const StockUserInfo& s);

  int m_nPacketIndex = 0;
  CXiaDanStocks* m_pStocksA = nullptr;
  CXiaDanStocks* m_pStocksB = nullptr;
  int m_nLastCommand = 0;

  LRESULT OnContainerRecord(WPARAM wParam, LPARAM lParam);
  LRESULT OnAnswer(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrop(WPARAM wParam, LPARAM lParam);

 protected:
  afx_msg void OnDestroy();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT SendToContainer(int kind, int count, const void* elements, int elementSize, int extraSize = 0);
  void Subscribe(CXiaDanStocks& list, CKqChildFrame* pFrame);
  // The keyboard finder for the container, at the record's point.
  void OpenFinderForContainer(const char* pRecord);
};
