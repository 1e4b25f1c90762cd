/*
 * Checks the key comparison, the range sorts, the binary search and the checksum against values
 * worked out independently. Sort and search share one request object with the record base, record
 * size, key offset, key type and an inclusive index range. The sort tests compare whole records,
 * so the order of equal keys counts as well. The checksum functions carry a running value in and
 * out, which lets the file variant be compared with the memory one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "KQuickSort.h"
#include "KqTools.h"
#include "kr_test_support.h"

namespace {

// Negative types choose a number format, positive ones give the width of a text key, and 0 or the
// unknown -9 report equality. The same two ints give -1 under type -1 but 1 under type -2, because
// the bits of -1 read as unsigned are the largest value.
TEST(SmartCmp, PerKeyType) {
  int32_t i1 = -1, i2 = 1;
  int16_t s1 = (int16_t)0xFFFF, s2 = 1;
  float f1 = 1.5f, f2 = 2.5f;
  double d1 = -3.0, d2 = -3.0;
  // Text keys padded with NULs to their full width, as they stand in records.
  static const char t[][9] = {"600000", "6000", "", "600001", "600002", "\xB1\xED", "A", "abcdefgh", "abcdefgz"};
  // 600000 and 6000 count as equal since the shorter text is a prefix, yet an empty key sorts
  // before 6000 instead of matching it. At width 7 abcdefgh equals abcdefgz; at width 8 the last
  // byte decides.
  struct Case {
    const void* a;
    const void* b;
    short type;
    int expected;
  } cases[] = {
      {&i1, &i2, -1, -1}, {&i1, &i2, -3, -1}, {&i1, &i2, -2, 1}, {&i1, &i2, -4, 1},
      {&s1, &s2, -5, -1}, {&s1, &s2, -6, 1},  {&f1, &f2, -7, -1}, {&f2, &f1, -7, 1},
      {&d1, &d2, -8, 0},  {&i1, &i2, 0, 0},   {&i1, &i2, -9, 0},
      {t[0], t[1], 6, 0},  {t[2], t[1], 6, -1}, {t[1], t[2], 6, 1},
      {t[3], t[4], 6, -1}, {t[5], t[6], 2, 1},  // bytes compare unsigned
      {t[7], t[8], 7, 0},  {t[7], t[8], 8, -1}, {t[2], t[2], 6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(smartcmp(c.a, c.b, c.type), c.expected) << "type " << c.type;
    EXPECT_EQ(CKqTools::smartcmp(c.a, c.b, c.type), c.expected);
  }
}

#pragma pack(push, 1)
// Packing puts the key at offset 3 and makes the record 11 bytes long, so the sorts have to cope
// with unaligned keys and an odd record size.
struct Record {
  char tag[3];
  int32_t key;
  uint32_t serial;  // original position, to see the order of equal keys
};
#pragma pack(pop)

// The fixed seed makes each run sort the same data. A kind other than the three named gives key 7
// throughout.
std::vector<Record> MakeRecords(const char* kind, int n) {
  std::vector<Record> v(n);
  std::mt19937 rng(12345);
  for (int i = 0; i < n; ++i) {
    memset(v[i].tag, 'r', sizeof v[i].tag);
    v[i].serial = (uint32_t)i;
    if (!strcmp(kind, "random"))
      v[i].key = (int32_t)(rng() % 5000) - 2500;  // many equal keys
    else if (!strcmp(kind, "sorted"))
      v[i].key = i;
    else if (!strcmp(kind, "reversed"))
      v[i].key = n - i;
    else
      v[i].key = 7;
  }
  return v;
}

// Serial is part of the byte comparison, so equal keys must keep their original order, in the
// descending forms too. Sorted, reversed and all-equal inputs are the classic bad cases for the
// depth and run time of a quicksort.
TEST(KQuickSort, AllFormsMatchAStableSortOnLargeInputs) {
  using SortFn = void (*)(KQuickSort*);
  struct Form {
    const char* name;
    SortFn fn;
    bool descending;
  } forms[] = {{"Ascend", QuickSortAscend, false},
               {"Descend", QuickSortDescend, true},
               {"Ascend2", QuickSortAscend2, false},
               {"Descend2", QuickSortDescend2, true}};
  for (const char* kind : {"random", "sorted", "reversed", "equal"}) {
    for (const Form& f : forms) {
      SCOPED_TRACE(testing::Message() << f.name << " on " << kind);
      std::vector<Record> records = MakeRecords(kind, 100000);
      std::vector<Record> expected = records;
      std::stable_sort(expected.begin(), expected.end(), [&](const Record& a, const Record& b) {
        return f.descending ? a.key > b.key : a.key < b.key;
      });
      KQuickSort req;
      req.m_records = records.data();
      req.m_recordSize = sizeof(Record);
      req.m_keyOffset = offsetof(Record, key);
      req.m_keyType = -1;
      req.m_low = 0;
      // The upper bound is the index of the last record, not a count: 99999 here.
      req.m_high = (int)records.size() - 1;
      f.fn(&req);
      ASSERT_EQ(memcmp(records.data(), expected.data(), records.size() * sizeof(Record)), 0);
    }
  }
}

// The keys run from 30 down to 1, so positions 10 to 19 hold 20 down to 11 and must end as 11 up
// to 20. The bounds in the request have to survive the call, since the caller may use it again.
TEST(KQuickSort, SortsOnlyTheRangeAndRefusesBadRequests) {
  std::vector<Record> records = MakeRecords("reversed", 30);
  std::vector<Record> before = records;
  KQuickSort req;
  req.m_records = records.data();
  req.m_recordSize = sizeof(Record);
  req.m_keyOffset = offsetof(Record, key);
  req.m_keyType = -1;
  req.m_low = 10;
  req.m_high = 19;
  QuickSortAscend2(&req);
  EXPECT_EQ(memcmp(records.data(), before.data(), 10 * sizeof(Record)), 0);
  EXPECT_EQ(memcmp(&records[20], &before[20], 10 * sizeof(Record)), 0);
  for (int i = 10; i < 19; ++i) EXPECT_LT(records[i].key, records[i + 1].key);
  EXPECT_EQ(req.m_low, 10);
  EXPECT_EQ(req.m_high, 19);

  before = records;
  // A null request, a record size of 0 and a low bound above the high one must each leave the
  // records as they are.
  QuickSortAscend(nullptr);
  req.m_recordSize = 0;
  QuickSortAscend(&req);
  req.m_recordSize = sizeof(Record);
  req.m_low = 19;
  req.m_high = 10;
  QuickSortDescend(&req);
  EXPECT_EQ(memcmp(records.data(), before.data(), records.size() * sizeof(Record)), 0);
}

// The last argument tells the order the records are already in, 1 for ascending and 0 for
// descending. The text keys fill all six bytes without a terminator, so the comparison has to stop
// at the key width.
TEST(KQuickSort, BinarySearch) {
  char ascending[3][6] = {{'6', '0', '0', '0', '0', '0'}, {'6', '0', '1', '0', '0', '0'}, {'7', '0', '0', '0', '0', '0'}};
  KQuickSort req;
  req.m_records = ascending;
  req.m_recordSize = 6;
  req.m_keyType = 6;
  req.m_low = 0;
  req.m_high = 2;
  EXPECT_EQ(BinarySearch(&req, "70", 1), 2);  // a unique prefix
  EXPECT_EQ(BinarySearch(&req, "601000", 1), 1);
  EXPECT_EQ(BinarySearch(&req, "5", 1), -1);
  EXPECT_EQ(BinarySearch(&req, "8", 1), -1);
  EXPECT_EQ(BinarySearch(nullptr, "7", 1), -1);
  EXPECT_EQ(BinarySearch(&req, nullptr, 1), -1);

  int32_t descending[] = {90, 50, 40, 10, -3};
  req.m_records = descending;
  req.m_recordSize = 4;
  req.m_keyType = -1;
  req.m_high = 4;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(BinarySearch(&req, &descending[i], 0), i);
  int32_t missing = 45;
  EXPECT_EQ(BinarySearch(&req, &missing, 0), -1);
  // An upper bound of -1 describes an empty table.
  req.m_high = -1;
  EXPECT_EQ(BinarySearch(&req, &descending[0], 0), -1);
}

// The function does neither inversion of the standard CRC-32 itself: the caller seeds with all
// ones and flips the result at the end. That is also why a text can be fed in pieces, the raw
// value going from one call into the next.
TEST(Crc32, KnownVectors) {
  unsigned long crc = 0;
  CalcCRC32("abc", 3, &crc);
  EXPECT_EQ(crc, 0xCA6598D0UL);
  crc = 0xFFFFFFFFUL;
  CalcCRC32("abc", 3, &crc);
  EXPECT_EQ(crc ^ 0xFFFFFFFFUL, 0x352441C2UL);
  crc = 0xFFFFFFFFUL;
  CalcCRC32("123456789", 9, &crc);
  EXPECT_EQ(crc ^ 0xFFFFFFFFUL, 0xCBF43926UL);
  // In pieces as in one go.
  unsigned long a = 0xFFFFFFFFUL, b = 0xFFFFFFFFUL;
  CalcCRC32("1234", 4, &a);
  CalcCRC32("56789", 5, &a);
  CalcCRC32("123456789", 9, &b);
  EXPECT_EQ(a, b);
}

TEST(Crc32, FilesReadInTextMode) {
  const std::string path = kr::test::TestRoot() + "/text.dat";
  std::ofstream(path, std::ios::binary) << std::string("ab\r\ncd\r\n\x1Atail", 13);
  auto crcOf = [](const std::string& s) {
    unsigned long c = 0;
    CalcCRC32(s.data(), (unsigned long)s.size(), &c);
    return c;
  };
  // The two numbers are a start and an end, not a length. The start is a byte position in the
  // file, while the distance counts characters after CR LF has become LF: 4 to 6 seeks to the c
  // behind the first line end and reads cd. Reading ends at the 0x1A byte, so the tail never
  // counts.
  EXPECT_EQ(CalcFileCRC32(path.c_str(), 0, 13), crcOf("ab\ncd\n"));
  // A start below 0 and an end past the file are cut to what is there.
  EXPECT_EQ(CalcFileCRC32(path.c_str(), -5, 999), crcOf("ab\ncd\n"));
  EXPECT_EQ(CalcFileCRC32(path.c_str(), 0, 4), crcOf("ab\nc"));  // four characters as read
  EXPECT_EQ(CalcFileCRC32(path.c_str(), 4, 6), crcOf("cd"));
  // An empty range and a file that cannot be opened both give 0.
  EXPECT_EQ(CalcFileCRC32(path.c_str(), 6, 6), 0UL);
  EXPECT_EQ(CalcFileCRC32((kr::test::TestRoot() + "/none").c_str(), 0, 5), 0UL);
}

}  // namespace
