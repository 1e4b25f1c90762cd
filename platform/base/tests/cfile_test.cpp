/*
 * Exercises CFile, CStdioFile, CMemFile and CFileFind against real files in per-test folders and
 * against memory buffers. The usual path is to prepare bytes with WriteAll or the class itself,
 * let the object close at the end of an inner block, then compare the raw bytes on disk through
 * ReadAll. Failures are checked both as a cause filled in by Open and as a thrown exception
 * pointer, which the handler has to delete. The order of steps matters because many expectations
 * depend on the file position left by the call before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "afx.h"
#include "kr_test_support.h"

namespace {

// The result of CreateDirectory is ignored, so a folder left by an earlier run is accepted. It
// makes one level, so the test root has to exist already. Tests pass different names to keep their
// files apart.
std::string Folder(const char* name) {
  std::string dir = kr::test::TestRoot() + "/" + name;
  CreateDirectory(dir.c_str(), nullptr);
  return dir;
}

// Binary mode keeps "\r\n" as two bytes, which the line-end tests depend on. A file that cannot be
// opened yields an empty string, so an empty result does not prove that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// Returns -1 when the open succeeds and the exception's cause otherwise. The local CFile is
// destroyed on return, so a successful probe does not keep the file open.
int OpenCause(const std::string& path, UINT flags) {
  CFile f;
  CFileException e;
  if (f.Open(path.c_str(), flags, &e)) return -1;
  return e.m_cause;
}

}  // namespace

TEST(CFile, CreateWriteReadSeekAndLength) {
  std::string path = Folder("cfile") + "/data.bin";
  {
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetPosition(), 11u);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    EXPECT_EQ(f.GetFileTitle(), "data");
    EXPECT_EQ(f.GetFilePath(), path.c_str());
  }  // closed by the destructor
  EXPECT_EQ(ReadAll(path), "hello world");

  CFile f(path.c_str(), CFile::modeReadWrite);
  // Read does not add a terminator. The zero fill supplies it after the five bytes read, so buf
  // can be compared as a C string.
  char buf[16] = {};
  EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
  EXPECT_EQ(f.Read(buf, 16), 5u);  // short at the end
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, 16), 0u);
  // Seek returns the new absolute position: 11 - 5 = 6 from the end, then 6 - 1 = 5 from there.
  EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
  EXPECT_EQ(f.Seek(-1, CFile::current), 5u);
  f.SeekToBegin();
  EXPECT_EQ(f.GetPosition(), 0u);
  EXPECT_EQ(f.SeekToEnd(), 11u);
  // Cutting to 5 leaves "hello", and growing to 8 adds three zero bytes. The expected string below
  // needs its explicit length, since a plain literal would stop at the first NUL.
  f.SetLength(5);
  EXPECT_EQ(f.GetLength(), 5u);
  f.SetLength(8);
  CFileStatus st;
  ASSERT_TRUE(f.GetStatus(st));
  EXPECT_EQ(st.m_size, 8u);
  f.Close();
  EXPECT_EQ(ReadAll(path), std::string("hello\0\0\0", 8));

  ASSERT_TRUE(CFile::GetStatus(path.c_str(), st));
  EXPECT_EQ(st.m_size, 8u);
  EXPECT_NE(st.m_mtime.GetTime(), 0);
  EXPECT_STREQ(st.m_szFullName, path.c_str());
}

TEST(CFile, CreateTruncatesUnlessNoTruncate) {
  std::string path = Folder("trunc") + "/t.txt";
  WriteAll(path, "old data");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 8u);
    // An open file starts at position 0, so without this seek the "+" would replace the "o" of
    // "old data" instead of making it nine bytes long.
    f.SeekToEnd();
    f.Write("+", 1);
  }
  EXPECT_EQ(ReadAll(path), "old data+");
  { CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(ReadAll(path), "");
}

TEST(CFile, ErrorsBecomeFileExceptions) {
  std::string dir = Folder("errors");
  struct Case {
    std::string path;
    UINT flags;
    int cause;
  };
  // The first two rows separate a missing file in an existing folder from a missing folder, which
  // modeCreate does not create.
  const Case cases[] = {
      {dir + "/missing.txt", CFile::modeRead, CFileException::fileNotFound},
      {dir + "/no/such/dir/x.txt", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {"", CFile::modeRead, CFileException::badPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(OpenCause(c.path, c.flags), c.cause);
  }
  CFileException e;
  CFile f;
  ASSERT_FALSE(f.Open((dir + "/missing.txt").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_lOsError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(e.m_strFileName, (dir + "/missing.txt").c_str());
  char msg[256];
  ASSERT_TRUE(e.GetErrorMessage(msg, sizeof msg));
  EXPECT_NE(std::string(msg).find("missing.txt"), std::string::npos);

  // The constructor and the static helpers throw.
  int cause = -1;
  // The cause is set to -1 before each attempt, so a call that fails to throw is caught by the
  // comparison afterwards. The exception arrives as a pointer and the handler must release it with
  // Delete.
  try {
    CFile g((dir + "/missing.txt").c_str(), CFile::modeRead);
  } catch (CFileException* ex) {
    cause = ex->m_cause;
    ex->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
  cause = -1;
  try {
    CFile::Remove((dir + "/missing.txt").c_str());
  } catch (CFileException* ex) {
    cause = ex->m_cause;
    ex->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);

  // A second exclusive open of the same file is refused as on Windows.
  std::string shared = dir + "/shared.txt";
  // This object has to stay open while OpenCause runs, because the sharing refusal lasts as long
  // as the exclusive handle does.
  CFile first(shared.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  EXPECT_EQ(OpenCause(shared, CFile::modeRead), CFileException::sharingViolation);
}

TEST(CFile, RenameAndRemove) {
  std::string dir = Folder("rename");
  WriteAll(dir + "/a.txt", "x");
  CFile::Rename((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str());
  CFileStatus st;
  // The static GetStatus returns FALSE for a missing path, so it serves here as an existence check
  // before and after each step.
  EXPECT_FALSE(CFile::GetStatus((dir + "/a.txt").c_str(), st));
  EXPECT_TRUE(CFile::GetStatus((dir + "/b.txt").c_str(), st));
  CFile::Remove((dir + "/b.txt").c_str());
  EXPECT_FALSE(CFile::GetStatus((dir + "/b.txt").c_str(), st));
}

TEST(CFile, StatusReportsAGivenCreationTime) {
  std::string path = Folder("created") + "/f.dat";
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  const FILETIME given{0xD53E8000u, 0x01D70000u};  // a time in 2021
  const CTime when(given);
  // The first time argument is the creation time; the null pointers leave the access and write
  // times alone. The status is then read once through the open handle and once by name after
  // closing, and both must agree. CTime counts whole seconds, so the comparison has that
  // precision.
  ASSERT_TRUE(SetFileTime(f.m_hFile, &given, nullptr, nullptr));
  CFileStatus open, byName;
  ASSERT_TRUE(f.GetStatus(open));
  f.Close();
  ASSERT_TRUE(CFile::GetStatus(path.c_str(), byName));
  EXPECT_EQ(open.m_ctime, when);
  EXPECT_EQ(byName.m_ctime, when);
}

TEST(CStdioFile, TextModeTranslatesLineEnds) {
  std::string path = Folder("stdio") + "/text.txt";
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("第一行\nsecond\n\nlast");
  }
  EXPECT_EQ(ReadAll(path), "第一行\r\nsecond\r\n\r\nlast");

  CStdioFile f(path.c_str(), CFile::modeRead);  // text is the default
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "第一行");
  char buf[64];
  ASSERT_EQ(f.ReadString(buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "second\n");  // the buffer form keeps the newline
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "");  // an empty line is still a line
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);
}

TEST(CStdioFile, BinaryModeKeepsBytesAndLongLinesSplitAcrossReads) {
  std::string path = Folder("stdio2") + "/bin.txt";
  std::string longLine(5000, 'x');
  WriteAll(path, longLine + "\r\nb\r\n");
  {
    CStdioFile f(path.c_str(), CFile::modeRead);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line.GetLength(), 5000);
    // The position counts bytes in the file, not translated characters: 5000 for the line plus 2
    // for "\r\n".
    EXPECT_EQ(f.GetPosition(), 5002u);  // the read-ahead is not counted
    char small[4];
    ASSERT_EQ(f.ReadString(small, sizeof small), small);
    EXPECT_STREQ(small, "b\n");
  }
  CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeBinary);
  // Lands on the "\r" after the long line. Binary mode ends a line at "\n" without removing the
  // "\r", so that one character is the whole result.
  f.Seek(5000, CFile::begin);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "\r");
}

TEST(CStdioFile, WritesAfterReadsAndAppendMode) {
  std::string path = Folder("stdio3") + "/rw.txt";
  WriteAll(path, "line1\r\nline2\r\n");
  {
    // Binary mode keeps the written "\r\n" from being translated again. The first line takes 7
    // bytes, so the 7-byte replacement starts at offset 7 and covers the second line exactly.
    CStdioFile f(path.c_str(), CFile::modeReadWrite | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    f.WriteString("LINE2\r\n");  // lands where reading stopped, not after the read-ahead
  }
  EXPECT_EQ(ReadAll(path), "line1\r\nLINE2\r\n");
  {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    f.SeekToBegin();
    f.WriteString("tail\n");  // append mode: always at the end
  }
  EXPECT_EQ(ReadAll(path), "line1\r\nLINE2\r\ntail\r\n");
}

TEST(CMemFile, GrowsReadsAndSeeks) {
  CMemFile f(16);
  f.Write("abcdef", 6);
  // Seeking past the end does not fill anything by itself. The one-byte write at offset 10 makes
  // the length 11 and leaves offsets 6 to 9 as zeros.
  f.Seek(10, CFile::begin);
  f.Write("z", 1);  // the gap reads as zeros
  EXPECT_EQ(f.GetLength(), 11u);
  f.SeekToBegin();
  char buf[16];
  EXPECT_EQ(f.Read(buf, 16), 11u);
  EXPECT_EQ(std::string(buf, 11), std::string("abcdef\0\0\0\0z", 11));
  int cause = -1;
  try {
    f.Seek(-1, CFile::begin);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::badSeek);
  // The position was 11 after the read, and shortening the file pulls it back to the new end.
  f.SetLength(3);
  EXPECT_EQ(f.GetPosition(), 3u);
  // Detach hands the buffer to the caller, who must release it with free, and leaves the file
  // empty.
  BYTE* p = f.Detach();
  EXPECT_EQ(std::string((char*)p, 3), "abc");
  std::free(p);
  EXPECT_EQ(f.GetLength(), 0u);
}

TEST(CMemFile, AttachedBuffers) {
  BYTE fixed[4] = {'w', 'x', 'y', 'z'};
  {
    CMemFile f(fixed, sizeof fixed);  // fixed size: readable data, no growth
    char c[4];
    EXPECT_EQ(f.Read(c, 4), 4u);
    f.SeekToBegin();
    f.Write("AB", 2);
    bool outOfMemory = false;
    try {
      // The position is 2 after "AB", so three more bytes would need 5 in a 4-byte buffer. The
      // write throws without storing a part of "CDE", which is why "yz" survives.
      f.Write("CDE", 3);
    } catch (CMemoryException* e) {
      outOfMemory = true;
      e->Delete();
    }
    EXPECT_TRUE(outOfMemory);
  }
  EXPECT_EQ(std::string((char*)fixed, 4), "AByz");

  BYTE start[2] = {'q', 'q'};
  CMemFile g;
  g.Attach(start, sizeof start, 8);  // growable: starts empty and moves to its own memory
  g.Write("12345", 5);
  EXPECT_EQ(std::string((char*)start, 2), "qq");  // the caller's buffer is left alone
  EXPECT_EQ(g.GetLength(), 5u);
  BYTE* p = g.Detach();
  EXPECT_NE(p, start);
  EXPECT_EQ(std::string((char*)p, 5), "12345");
  std::free(p);
}

TEST(CFileFind, ListsAFolder) {
  std::string dir = Folder("find");
  WriteAll(dir + "/a.txt", "12345");
  WriteAll(dir + "/b.dat", "");
  CreateDirectory((dir + "/sub").c_str(), nullptr);

  CFileFind finder;
  // Sets make the comparison independent of the order in which the folder is listed.
  std::set<std::string> files, dirs;
  BOOL working = finder.FindFile((dir + "/*.*").c_str());
  ASSERT_TRUE(working);
  while (working) {
    // FindNextFile loads an entry and reports whether another follows. The entry must therefore be
    // handled even when the result is FALSE, or the last one would be lost.
    working = finder.FindNextFile();
    if (finder.IsDots()) continue;
    std::string name = (LPCSTR)finder.GetFileName();
    EXPECT_EQ(finder.GetFilePath(), (dir + "/" + name).c_str());
    if (finder.IsDirectory()) {
      dirs.insert(name);
    } else {
      files.insert(name);
      if (name == "a.txt") {
        EXPECT_EQ(finder.GetLength(), 5u);
        EXPECT_EQ(finder.GetFileTitle(), "a");
        CTime t;
        EXPECT_TRUE(finder.GetLastWriteTime(t));
        EXPECT_GT(t.GetTime(), 0);
      }
    }
  }
  EXPECT_EQ(files, (std::set<std::string>{"a.txt", "b.dat"}));
  EXPECT_EQ(dirs, (std::set<std::string>{"sub"}));

  // The upper-case pattern finds "a.txt", so matching ignores case.
  EXPECT_TRUE(finder.FindFile((dir + "/*.TXT").c_str()));
  EXPECT_FALSE(finder.FindNextFile());  // the only match is also the last
  EXPECT_EQ(finder.GetFileName(), "a.txt");
  EXPECT_FALSE(finder.FindFile((dir + "/*.none").c_str()));
  EXPECT_FALSE(finder.FindNextFile());
}
