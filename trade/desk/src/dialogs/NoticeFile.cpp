/*
 * Moves the cache's notice list to and from disk as one serialised protobuf message, resolving the
 * path through kr::ResolvePath before either transfer.
 */
#include "dialogs/NoticeFile.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/AppContext.h"
#include "dealboard/core/trade_data_cache.h"
#include "kr/paths.h"

CString NoticeFilePath() { return GetUserDataDir() + "NotifyMessage.dat"; }

bool LoadNoticeFile() {
  std::string native;
  if (!kr::ResolvePath(NoticeFilePath(), &native)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string bytes = whole.str();
  exchg::RspNotifyMessage list;
  if (!list.ParseFromString(bytes)) return false;
  // Parsing went into a local list, so a damaged file never touches the cache; the swap then
  // exchanges contents without copying each notice.
  dealboard::CTradeDataCache::Instance().notices.Swap(&list);
  return true;
}

bool SaveNoticeFile() {
  std::string bytes;
  if (!dealboard::CTradeDataCache::Instance().notices.SerializeToString(&bytes)) return false;
  std::string native;
  if (!kr::ResolvePath(NoticeFilePath(), &native)) return false;
  return kr::WriteFileAtomically(native, bytes);
}
