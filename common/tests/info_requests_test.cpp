/*
 * Tests the information requests from end to end: building packets from settings files, splitting
 * and grouping the answers, sending download marks, and keeping favourites and search results. A
 * request names its source by a union string of name template, provider, key and settings file;
 * the answer carries such a string back, and a kind that did not ask for it must refuse it.
 * Packets are raw char arrays that the caller frees. The tests share folders on disk, so a test
 * sets up the keys and files it reads before it calls.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <afxwin.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DownloadMarks.h"
#include "InfoRequests.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/paths.h"
#include "kr/test/bytes.h"
#include "kr_test_support.h"

namespace {

CString Setting(const char* name) { return CKqFilePath::GetPath(4) + name; }

bool IsFolder(const CString& path) {
  DWORD a = GetFileAttributes(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first comparison a missing path
  // would pass as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The code field takes exactly six bytes and gets no terminator, so a shorter code must be padded,
// as in "00700 ".
CodeInfo Code(unsigned short type, const char* code) {
  CodeInfo ci{};
  ci.m_marketType = (short)type;
  memcpy(ci.m_code, code, 6);
  return ci;
}

InfoIndex Record(int date, const char* title, const char* file = "News\\A1.TXT", int offset = 0, int length = 0) {
  InfoIndex r{};
  r.m_lDate = date;
  StoreFixedText(r.m_szTitle, title, sizeof r.m_szTitle);
  StoreFixedText(r.m_szFileName, file, sizeof r.m_szFileName);
  r.m_lOffset = offset;
  r.m_lLength = length;
  return r;
}

std::unique_ptr<char[]> Packet(char* p) { return std::unique_ptr<char[]>(p); }

TEST(InfoRequests, IndexRequestPacketAndItsServerByInformationFile) {
  // The section is the provider, and the key is the name template with %s replaced by the market's
  // name. Of the value, the part before the first semicolon is the file name; $JYS becomes shase
  // and $code becomes 600000, which gives shase/600000.idx.
  ASSERT_TRUE(WritePrivateProfileString("P", "上证F10资讯路径", "$JYS/$code.idx;%s;html", Setting("infopath.ini")));
  ASSERT_TRUE(WritePrivateProfileString("P", "上证F10资讯路径", "a.idx", Setting("BASEINFOTREE.INI")));
  ASSERT_TRUE(WritePrivateProfileString("P", "上证F10资讯路径", "b.idx", Setting("secrettree.ini")));
  const CodeInfo code = Code(0x1101, "600000");

  short len = -1;
  // The packet holds the request type at 0, the index at 2, the server byte at 3, the caller's
  // number at 4 and the instrument at 8. Union string, title and file name follow at 36, 164 and
  // 228.
  auto p = Packet(GetInfoRequestData(&code, 7, len, 0x501, "%sF10资讯路径", 0x11223344, NULL, "P", "", "infopath.ini"));
  ASSERT_TRUE(p);
  ASSERT_EQ(len, 420);
  const unsigned char* b = reinterpret_cast<unsigned char*>(p.get());
  EXPECT_EQ(kr::test::GetLe16(b), 0x501);
  EXPECT_EQ(b[2], 7);
  EXPECT_EQ(b[3], 0x04);
  EXPECT_EQ(kr::test::GetLe32(b + 4), 0x11223344u);
  EXPECT_EQ(memcmp(b + 8, &code, 8), 0);
  EXPECT_EQ(kr::test::GetLe16(b + 16), 50);
  EXPECT_STREQ(p.get() + 36, "%sF10资讯路径;P; ;infopath.ini");
  EXPECT_STREQ(p.get() + 164, "");
  EXPECT_STREQ(p.get() + 228, "shase/600000.idx");
  for (int i : {18, 19, 20, 21, 22, 23, 24, 28, 32, 35}) EXPECT_EQ(b[i], 0) << i;
  EXPECT_TRUE(IsFolder(CKqFilePath::GetPath(10) + "P\\上证F10资讯路径\\"));

  // The server type travels in the operator byte; GetRequestSrv reads it back.
  const struct {
    const char* file;
    int op;
  } servers[] = {{"BASEINFOTREE.INI", 0x0C}, {"secrettree.ini", 0x0C}, {"infopath.ini", 0x04}};
  for (const auto& s : servers) {
    auto q = Packet(GetInfoRequestData(&code, 1, len, 0x502, "%sF10资讯路径", 1, NULL, "P", "", s.file));
    ASSERT_TRUE(q) << s.file;
    EXPECT_EQ((unsigned char)q[3], s.op) << s.file;
    // The server type sits above the two low bits: 0x0C >> 2 is 3 and 0x04 >> 2 is 1.
    EXPECT_EQ(GetRequestSrv(q.get(), len), s.op >> 2) << s.file;
  }

  EXPECT_EQ(GetInfoRequestData(&code, 1, len, 0x601, "%sF10资讯路径", 1, NULL, "P", "", "infopath.ini"), nullptr);
  EXPECT_EQ(len, 0);
}

TEST(InfoRequests, RequestNamesFromTheInformationFile) {
  const CString file = Setting("infopath.ini");
  WritePrivateProfileString("P", "港股F10资讯路径", "$jys$code.idx", file);
  WritePrivateProfileString("P", "上证分时资讯路径", "%s_%d%n.idx;t", file);
  const CodeInfo hk = Code(0x2101, "00700 ");
  const CodeInfo sh = Code(0x1101, "600000");

  CString name, folder;
  // Type 0x2101 turns the key into 港股F10资讯路径. In its value $jys yields nothing for this market and
  // the blank that pads the code is dropped, so the name is 00700.idx.
  ASSERT_EQ(ZetGetFileReqName(&hk, "%sF10资讯路径", &name, &folder, "P", "", "infopath.ini"), 1);
  EXPECT_STREQ(name, "00700.idx");
  EXPECT_STREQ(folder, CKqFilePath::GetPath(10) + "P\\港股F10资讯路径\\");
  // A value written by the server is no format: only the first %s takes the code.
  ASSERT_EQ(ZetGetFileReqName(&sh, "%s分时资讯路径", &name, NULL, "P", "", "infopath.ini"), 1);
  EXPECT_STREQ(name, "600000_%d%n.idx");

  // A missing key is written empty for the maintainer, and no packet goes out.
  short len = -1;
  EXPECT_EQ(GetInfoRequestData(&sh, 1, len, 0x501, "%s报表资讯路径", 1, NULL, "P", "", "infopath.ini"), nullptr);
  EXPECT_EQ(len, 0);
  // buf starts as "x" and the default is "missing", so an empty result means that the key now
  // exists with an empty value.
  char buf[16] = "x";
  EXPECT_EQ(GetPrivateProfileString("P", "上证报表资讯路径", "missing", buf, sizeof buf, file), 0u);
  EXPECT_STREQ(buf, "");

  // Names that would leave the information folder.
  const struct {
    const char* provider;
    const char* key;
    const char* infoFile;
  } refused[] = {{"..", "K", "infopath.ini"}, {"a/b", "K", "infopath.ini"}, {"P", "..\\K", "infopath.ini"},
                 {"P", "K", "../infopath.ini"}, {"P", "K", "x\\infopath.ini"}};
  for (const auto& r : refused)
    EXPECT_EQ(ZetGetFileReqName(&sh, "%sF10资讯路径", &name, &folder, r.provider, r.key, r.infoFile), 0)
        << r.provider << " " << r.key << " " << r.infoFile;
  // The key ..\K below provider P would end in a folder K beside P. Its absence shows that the
  // refused call created no folder there.
  EXPECT_FALSE(IsFolder(CKqFilePath::GetPath(10) + "K\\"));
}

TEST(InfoRequests, TextRequestCarriesTitleRangeAndTheRecordsFileName) {
  const InfoIndex rec = Record(20261201, "标题", "News\\A1.TXT", 100, 50);
  const CodeInfo sh = Code(0x1101, "600000");
  short len = 0;
  auto p = Packet(GetInfoRequestData(&sh, 3, len, 0x503, "%sF10资讯路径", 9, &rec, "P", "K", ""));
  ASSERT_TRUE(p);
  EXPECT_EQ(len, 420);
  int32_t begin = 0, end = 0;
  memcpy(&begin, p.get() + 24, 4);
  memcpy(&end, p.get() + 28, 4);
  // The range runs from the record's offset to offset plus length: 100 + 50 = 150.
  EXPECT_EQ(begin, 100);
  EXPECT_EQ(end, 150);
  EXPECT_STREQ(p.get() + 164, "标题");
  EXPECT_STREQ(p.get() + 228, "News\\A1.TXT");
  EXPECT_STREQ(p.get() + 36, "%sF10资讯路径;P;K; ");

  // "实时解盘" goes to the server type the record names.
  InfoIndex live = rec;
  live.m_nServerType = 267;
  auto q = Packet(GetInfoRequestData(&sh, 3, len, 0x507, "", 9, &live, "实时解盘", "K", ""));
  ASSERT_TRUE(q);
  EXPECT_EQ(GetRequestSrv(q.get(), len), 3);

  // User-defined text: the given name, no instrument and no union string.
  auto u = Packet(GetInfoRequestData(&sh, 3, len, 0x504, "my.txt", 9, &rec, "P", "K", ""));
  ASSERT_TRUE(u);
  EXPECT_STREQ(u.get() + 228, "my.txt");
  EXPECT_STREQ(u.get() + 164, "标题");
  EXPECT_STREQ(u.get() + 36, "");
  EXPECT_EQ(memcmp(u.get() + 8, "\0\0\0\0\0\0\0\0", 8), 0);
  EXPECT_TRUE(IsFolder(CKqFilePath::GetPath(10) + "UsrDefInfo\\"));
  // The title comes from the record, so a name alone is not enough for this type.
  EXPECT_EQ(GetInfoRequestData(&sh, 3, len, 0x504, "my.txt", 9, NULL, "P", "K", ""), nullptr);
}

TEST(InfoRequests, UnionStrings) {
  EXPECT_STREQ(GetUnionString("", "", "", ""), " ; ; ; ");
  CString a, b, c, d;
  // Blanks around a part are trimmed, and a missing fourth part falls back to infopath.ini.
  AnalyzeUnionString(" %sF10资讯路径 ; P ;K", a, b, c, d);
  EXPECT_STREQ(a, "%sF10资讯路径");
  EXPECT_STREQ(b, "P");
  EXPECT_STREQ(c, "K");
  EXPECT_STREQ(d, "infopath.ini");
  AnalyzeUnionString(GetUnionString("f", "", "k", "x.ini"), a, b, c, d);
  EXPECT_STREQ(b, "");
  EXPECT_STREQ(d, "x.ini");
}

TEST(InfoRequests, IndexDataTagRule) {
  // A record is 256 bytes and a tag 16, so the remainder of the length by 256 decides. 528 leaves
  // 16, and the tag is skipped whatever it says; 512 leaves 0 and is read as records from the
  // start; 300 leaves 44 and fits neither. JADEWING and Bulletin are refused at a whole multiple,
  // as a tag there would leave the records 16 bytes short. Kqinf is not taken for a tag, so its
  // 256 bytes are one record.
  const struct {
    const char* head;
    long length;
    bool ok;
    int offset, count;
  } cases[] = {
      {"Kqinfo", 16 + 512, true, 16, 2}, {"", 512, true, 0, 2},         {"Whatever", 528, true, 16, 2},
      {"", 300, false, 0, 0},            {"JADEWING", 512, false, 0, 0}, {"Bulletin", 256, false, 0, 0},
      {"Kqinf", 256, true, 0, 1},        {"", 16, true, 16, 0},         {"", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<char> data(c.length + 1, 0);
    memcpy(data.data(), c.head, strlen(c.head));
    const InfoIndex* first = nullptr;
    int count = -1;
    EXPECT_EQ(SplitInfoIndexData(data.data(), c.length, &first, &count), c.ok) << c.head << " " << c.length;
    if (!c.ok) continue;
    EXPECT_EQ(reinterpret_cast<const char*>(first) - data.data(), c.offset) << c.head;
    EXPECT_EQ(count, c.count) << c.head;
  }
}

// A complete receive record as the communication library hands it over.
struct ReceiveRecord {
  DWORD size = 36, handle = 1, event = 32, serverType = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const unsigned char* data = nullptr;
};

// Lays out an answer: a 420-byte head with type 0x0502 in its first two bytes, the union string at
// 32 and the data length at 416, then an optional 16-byte tag and the records. unionText must end
// before byte 416 and tag must not exceed 16 bytes, because neither copy checks.
std::vector<unsigned char> Answer(const char* unionText, const std::vector<InfoIndex>& records, const char* tag) {
  std::vector<unsigned char> a(420, 0);
  a[0] = 0x02;
  a[1] = 0x05;
  strcpy(reinterpret_cast<char*>(a.data()) + 32, unionText);
  if (tag) {
    std::vector<unsigned char> t(16, 0);
    memcpy(t.data(), tag, strlen(tag));
    a.insert(a.end(), t.begin(), t.end());
  }
  for (const InfoIndex& r : records) {
    const auto* p = reinterpret_cast<const unsigned char*>(&r);
    a.insert(a.end(), p, p + sizeof r);
  }
  // Taken once tag and records are in place, and without the head: 16 + 4 * 256 gives 1040 in the
  // test below.
  const int32_t length = (int32_t)(a.size() - 420);
  memcpy(a.data() + 416, &length, 4);
  return a;
}

struct OwnedArray : CInfoIndexArray {
  ~OwnedArray() {
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  }
};

TEST(InfoRequests, AnswerIsTakenOnlyByTheKindThatAskedAndGrouped) {
  const std::string longTitle(63, 'x');
  std::vector<InfoIndex> records = {Record(20261201, "a"), Record(20261201, longTitle.c_str()), Record(0, "none"),
                                    Record(20261202, "c")};
  std::vector<unsigned char> answer = Answer("%s分时资讯路径;P;K;infopath.ini", records, "Kqinfo");
  ReceiveRecord rec;
  rec.total = rec.done = (DWORD)answer.size();
  rec.data = answer.data();
  const LPARAM lp = reinterpret_cast<LPARAM>(&rec);

  OwnedArray array;
  array.Add(new InfoIndex(Record(1, "old")));
  // The union string names 分时资讯路径, which kind 96 takes below; these others must leave even the old
  // entry in place.
  for (UINT other : {80u, 101u, 105u, 130u, 0u}) EXPECT_EQ(OnCommInfoData(other, lp, &array, NULL), 0) << other;
  ASSERT_EQ(array.GetSize(), 1);

  InfoDataRet groups;
  // A taken answer replaces the old entry. All four records go to the array, but the one dated 0
  // joins no group, so the groups hold two records and one.
  ASSERT_EQ(OnCommInfoData(96, lp, &array, &groups), 1);
  ASSERT_EQ(array.GetSize(), 4);
  EXPECT_STREQ(array[1]->m_szTitle, longTitle.c_str());
  ASSERT_EQ(groups.GetSize(), 2);
  EXPECT_EQ(groups[0]->m_lDate, 20261201);
  ASSERT_EQ(groups[0]->m_ayData.GetSize(), 2);
  // The grouped copy cuts the title to 62 characters, while the array keeps all 63.
  EXPECT_EQ(strlen(groups[0]->m_ayData[1]->m_szTitle), 62u);
  EXPECT_EQ(groups[1]->m_lDate, 20261202);
  EXPECT_EQ(groups[1]->m_ayData.GetSize(), 1);

  // Not complete, a length past the received bytes, a wrong type, a wrong record size.
  ReceiveRecord partial = rec;
  partial.subKind = 2;
  EXPECT_EQ(OnCommInfoData(96, reinterpret_cast<LPARAM>(&partial), &array, NULL), 0);
  ReceiveRecord shortRec = rec;
  shortRec.total = rec.total - 1;
  EXPECT_EQ(OnCommInfoData(96, reinterpret_cast<LPARAM>(&shortRec), &array, NULL), 0);
  ReceiveRecord textRec = rec;
  textRec.size = 24;
  EXPECT_EQ(OnCommInfoData(96, reinterpret_cast<LPARAM>(&textRec), &array, NULL), 0);
  // This changes the buffer that rec and its copies share, so cases that need a valid answer must
  // come before it.
  answer[0] = 0x03;
  EXPECT_EQ(OnCommInfoData(96, lp, &array, NULL), 0);
  EXPECT_EQ(OnCommInfoData(96, 0, &array, NULL), 0);
  EXPECT_EQ(array.GetSize(), 4);
}

TEST(InfoRequests, MarkMapAndFilter) {
  EXPECT_EQ(AddInfoMarkToMap("a", 1, NULL), 0);
  CMapStringToString map;
  map.SetAt("old", "");
  const char text[] = "a\\x.txt\r\nb.txt\r\na\\x.txt";
  // Success is reported as 130, not 1. The old entry is cleared and the repeated line falls on the
  // same key, so three lines leave two entries.
  EXPECT_EQ(AddInfoMarkToMap(text, (long)strlen(text), &map), 130);
  CString v;
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup("a\\x.txt", v));
  EXPECT_FALSE(map.Lookup("old", v));
  EXPECT_EQ(IsFilter("x添加主菜单"), 1);
  EXPECT_EQ(IsFilter("_系统信息_"), 1);
  EXPECT_EQ(IsFilter("新闻"), 0);
}

TEST(InfoRequests, FileRequestsCarryTheDownloadMark) {
  const CString folder = CKqFilePath::GetPath(4);
  std::string native;
  kr::ResolvePath(folder + "dynnews.ini", &native);
  // The temporary stream is closed at the end of this statement, so the mark is taken from the
  // finished three bytes.
  std::ofstream(native, std::ios::binary) << "123";
  TextMarkData mark{};
  ASSERT_EQ(CKqTools::ZetGetFileMarkInfo(&mark, folder + "dynnews.ini"), 1);
  // The request below carries this stored mark, so it has to be written before ZetRequestFile is
  // called.
  ASSERT_TRUE(CKqTools::ZetWriteMarkDataToCfg(&mark, folder, "dynnews.ini", "DownLoadCfg.cfg"));

  short len = 0;
  auto p = Packet(ZetRequestFile(folder + "dynnews.ini", 5, len));
  ASSERT_TRUE(p);
  ASSERT_EQ(len, 436);
  const unsigned char* b = reinterpret_cast<unsigned char*>(p.get());
  EXPECT_EQ(kr::test::GetLe16(b), 0x505);
  EXPECT_EQ(b[2], 5);
  EXPECT_EQ(b[16], 51);
  uint32_t words[4];
  memcpy(words, b + 20, 16);
  EXPECT_EQ(words[0], mark.m_lModifyTime);
  EXPECT_EQ(words[2], 3u);
  EXPECT_EQ(words[3], 1u);
  EXPECT_STREQ(p.get() + 228, "dynnews.ini");

  // With 1 as the fourth argument the last argument replaces the stored mark: 0 leaves all four
  // words zero, and 77 appears as the first word.
  auto q = Packet(ZetRequestFile(folder + "dynnews.ini", 5, len, 1, 0));
  memcpy(words, q.get() + 20, 16);
  EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u);
  auto r = Packet(ZetRequestFile(folder + "dynnews.ini", 5, len, 1, 77));
  memcpy(words, r.get() + 20, 16);
  EXPECT_EQ(words[0], 77u);
  EXPECT_EQ(ZetRequestFile("", 5, len), nullptr);
  EXPECT_EQ(len, 0);

  WritePrivateProfileString("站点公共信息", "当前版本号", "42", folder + "clientversion.ini");
  // 1029 is 0x405, the type checked at the start of the packet. Byte 20 carries the argument 9 and
  // byte 24 the version 42 from the file. The text at 36 is the whole path, not just the file name
  // as in ZetRequestFile.
  auto v = Packet(ZetRequestFile2(folder + "clientversion.ini", 6, len, 9, 1029));
  ASSERT_TRUE(v);
  ASSERT_EQ(len, 308);
  const unsigned char* c = reinterpret_cast<unsigned char*>(v.get());
  EXPECT_EQ(kr::test::GetLe16(c), 0x405);
  EXPECT_EQ(c[16], 35);
  EXPECT_EQ(c[20], 9);
  EXPECT_EQ(c[24], 42);
  EXPECT_STREQ(v.get() + 36, folder + "clientversion.ini");
  EXPECT_EQ(ZetRequestFile2("", 6, len, 9), nullptr);
}

TEST(InfoRequests, FavouritesFiles) {
  const CString folder = ZetFavoritesPath();
  EXPECT_STREQ(folder, CKqFilePath::GetPath(10) + "Favorites\\");
  EXPECT_STREQ(ZetFavoritesPath("../x"), "");
  EXPECT_STREQ(ZetFavoritesPath("a\\b"), "");
  const CString file = folder + "最近收藏.fav";
  const InfoIndex a = Record(20261201, "a"), b = Record(20261202, "b");
  const CodeInfo sh = Code(0x1101, "600000");
  EXPECT_EQ(AddDataToFavorites(&a, &sh, "f", "P", "K", "i.ini", file), 1);
  EXPECT_EQ(AddDataToFavorites(&b, NULL, "f", "P", "K", "i.ini", file), 1);
  EXPECT_EQ(AddDataToFavorites(&a, NULL, "f", "P", "K", "i.ini", file), 0) << "already there";
  EXPECT_EQ(AddDataToFavorites(NULL, NULL, "f", "P", "K", "i.ini", file), 0);
  // The result is a position counted from 0, so b as the second record gives 1.
  EXPECT_EQ(FindDataInFavorites(&b, file), 1);

  int count = -1;
  std::unique_ptr<FavoritesSearchIndex[]> recs(GetDataByFavorites(count, file));
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(recs[0].m_index.m_szTitle, "a");
  // The instrument survives the file: a favourite opens on its own instrument again.
  EXPECT_EQ(memcmp(&recs[0].m_code, &sh, sizeof sh), 0);
  EXPECT_EQ(recs[1].m_code.m_marketType, 0);
  EXPECT_EQ(recs[1].m_code.m_code[0], 0);
  EXPECT_STREQ(recs[1].m_szUnion, "f;P;K;i.ini");

  // A write cut short before its rename keeps the two records; a torn tail goes.
  const InfoIndex c = Record(20261203, "c");
  // Returning false stops the write before the new file replaces the favourites. The hook stays
  // set for later writes, so it is cleared before the next one.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  EXPECT_EQ(AddDataToFavorites(&c, NULL, "f", "P", "K", "i.ini", file), 0);
  kr::SetBeforeRenameHook(nullptr);
  std::string native;
  kr::ResolvePath(file, &native);
  for (const auto& e : std::filesystem::directory_iterator(native.substr(0, native.rfind('/'))))
    if (e.path().filename().string().rfind(".", 0) == 0) std::filesystem::remove(e.path());
  EXPECT_EQ(std::filesystem::file_size(native), 2 * sizeof(FavoritesSearchIndex));
  // Four loose bytes make the size no multiple of a record. The next add has to drop them, or c
  // would start 4 bytes off and the size would not be three records.
  std::ofstream(native, std::ios::binary | std::ios::app) << "torn";
  EXPECT_EQ(AddDataToFavorites(&c, NULL, "f", "P", "K", "i.ini", file), 1);
  EXPECT_EQ(std::filesystem::file_size(native), 3 * sizeof(FavoritesSearchIndex));
  EXPECT_EQ(FindDataInFavorites(&c, file), 2);

  EXPECT_EQ(EmptyFavorites(file, 0), 1);
  EXPECT_EQ(GetDataByFavorites(count, file), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetFileAttributes(file), INVALID_FILE_ATTRIBUTES) << "an empty file is deleted";
  EXPECT_EQ(EmptyFavorites(file, 1), 0);
}

TEST(InfoRequests, KeywordSearchOverIndexFiles) {
  const CString folder = CKqFilePath::GetPath(10) + "find\\";
  CKqTools::CreatPath(folder + "sub\\");
  auto write = [](const CString& path, const std::vector<InfoIndex>& recs) {
    std::string native;
    kr::ResolvePath(path, &native);
    std::ofstream out(native, std::ios::binary);
    out.write("Kqinfo\0\0\0\0\0\0\0\0\0\0", 16);
    for (const InfoIndex& r : recs) out.write(reinterpret_cast<const char*>(&r), sizeof r);
  };
  write(folder + "a.idx", {Record(1, "银行 利润"), Record(2, "钢铁")});
  write(folder + "sub\\b.IDX", {Record(3, "Bank 利润"), Record(4, "银行")});
  write(folder + "c.txt", {Record(5, "银行 利润")});
  CStringArray keys;
  keys.Add("利润");
  keys.Add("银行");

  const CString result = ZetSearchPath() + "r.fav";
  // The 1 asks for every key in a title and finds just 银行 利润. With 0 below, one key is enough:
  // that record plus Bank 利润 and 银行 from the subfolder make 3. c.txt is skipped for its extension.
  EXPECT_EQ(FindKeyInIndex(folder, keys, ".idx", 1, NULL, NULL, result), 1);
  EXPECT_EQ(EmptyFavorites(result, 1), 1);
  EXPECT_EQ(FindKeyInIndex(folder, keys, ".idx", 0, NULL, NULL, result), 3);
  int count = 0;
  std::unique_ptr<FavoritesSearchIndex[]> recs(GetDataByFavorites(count, result));
  EXPECT_EQ(count, 3);
  volatile long state = kInfoSearchStop;
  EXPECT_EQ(FindKeyInIndex(folder, keys, ".idx", 0, NULL, &state, ZetSearchPath() + "s.fav"), 0);
}

TEST(InfoRequests, TheDatedSearchTakesEveryKeyOrADateRangeAndAddsAHitOnce) {
  const CString folder = CKqFilePath::GetPath(10) + "find2\\";
  CKqTools::CreatPath(folder + "sub\\");
  auto write = [](const CString& path, const std::vector<InfoIndex>& recs) {
    std::string native;
    kr::ResolvePath(path, &native);
    std::ofstream out(native, std::ios::binary);
    for (const InfoIndex& r : recs) out.write(reinterpret_cast<const char*>(&r), sizeof r);
  };
  write(folder + "a.idx", {Record(20260101, "银行 利润"), Record(20260105, "钢铁 利润"), Record(20260110, "Bank 利润")});
  write(folder + "sub\\b.IDX", {Record(20260103, "银行公告 利润")});
  write(folder + "c.txt", {Record(20260104, "银行 利润")});
  const CString result = ZetSearchPath() + "dated.fav";
  // The cases count newly added hits, so the result file must start out absent. They share it and
  // depend on their order.
  DeleteFile(result);
  struct Case {
    std::vector<const char*> keys;
    long from, to;
    int added;
  };
  // Dates of 0 set no date limit. The range in the third case includes both its ends; 20260104
  // also lies in it but stands in c.txt, which has the wrong extension. The hits add up to 2 + 0 +
  // 1 + 0 = 3 records, as checked below.
  const Case cases[] = {
      {{"银行", "利润"}, 0, 0, 2},  // every key; b.IDX by its extension without case
      {{"bank"}, 0, 0, 0},         // letters as they are
      {{}, 20260103, 20260105, 1},  // 0105 is new; 0103 is held already
      {{}, 0, 0, 0},               // neither keys nor dates: nothing
  };
  std::atomic<long> state{0};
  for (const Case& c : cases) {
    CStringArray keys;
    for (const char* k : c.keys) keys.Add(k);
    EXPECT_EQ(FindKeyInIndex(folder, keys, c.from, c.to, "测试资讯", "公告", "InfoTree.ini", result, ".idx", NULL, state),
              c.added);
  }
  int count = 0;
  std::unique_ptr<FavoritesSearchIndex[]> recs(GetDataByFavorites(count, result));
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(recs[0].m_szUnion, "%s特色资讯路径;测试资讯;公告;InfoTree.ini");
  EXPECT_EQ(recs[2].m_index.m_lDate, 20260105);
  CStringArray any;
  any.Add("利润");
  state = kInfoSearchStop;
  EXPECT_EQ(FindKeyInIndex(folder, any, 0, 0, "s", "k", "t", ZetSearchPath() + "stopped.fav", ".idx", NULL, state), 0);
  // A search stopped before it starts leaves no result file behind.
  EXPECT_EQ(GetFileAttributes(ZetSearchPath() + "stopped.fav"), INVALID_FILE_ATTRIBUTES);
}

TEST(InfoRequests, CurrentProviderFollowsTheQuoteServer) {
  CWinApp app("InfoProviderApp");
  const CString profile = (kr::test::TestRoot() + "/provider.ini").c_str();
  app.m_pszProfileName = profile;
  // The chosen provider is stored per quote server, with the server's name S1 as the key.
  WritePrivateProfileString("行情站点信息", "Socket/Http/Https_Cur_Server", "S1", Setting("Communication.ini"));
  // Starts the file afresh, because other tests add a section P to it and the first section
  // becomes the default provider. 巨潮资讯 must be written before Other for the same reason.
  DeleteFile(Setting("infopath.ini"));
  WritePrivateProfileString("巨潮资讯", "x", "1", Setting("infopath.ini"));
  WritePrivateProfileString("Other", "x", "1", Setting("infopath.ini"));

  ZetSetCurrentZiXunSrv("", 0);
  EXPECT_STREQ(ZetGetCurrentZiXunSrv(), "巨潮资讯") << "nothing stored: the first provider";
  EXPECT_STREQ(app.GetProfileString("资讯商配置", "S1"), "巨潮资讯");
  // For this provider the low byte can pick the kind of security: 0x1103 gives 上证债券, while 0x1101
  // gives plain 上证. Under Other, further down, 0x1103 gives plain 上证 as well.
  const struct {
    int type;
    const char* name;
  } names[] = {{0x1103, "上证债券"}, {0x110A, "上证权证"}, {0x1104, "上证基金"}, {0x1101, "上证"},
               {0x1203, "深证债券"}, {0x1204, "深证基金"}, {0x1301, "股票"},   {0x2101, "港股"},
               {0x4101, "期货"},     {0x5101, "外盘"},     {0x8101, "外汇"},   {0x3000, "未知"}};
  for (const auto& n : names) EXPECT_STREQ(GetNameByMarketMain(n.type), n.name) << std::hex << n.type;

  ZetSetCurrentZiXunSrv("Other", 1);
  EXPECT_STREQ(app.GetProfileString("资讯商配置", "S1"), "Other");
  EXPECT_STREQ(GetNameByMarketMain(0x1103), "上证");
  EXPECT_STREQ(GetNameByMarketMain(0x1201), "深证");

  app.WriteProfileString("资讯商配置", "S1", "Gone");
  ZetSetCurrentZiXunSrv("", 0);
  EXPECT_STREQ(ZetGetCurrentZiXunSrv(), "巨潮资讯") << "a stored provider without a section is replaced";
  EXPECT_STREQ(app.GetProfileString("资讯商配置", "S1"), "巨潮资讯");
  ZetSetCurrentZiXunSrv("", 0);
}

}  // namespace
