// The record every drawing tool writes: the base fields at their offsets, then the tool
// data of its id; and the 32-byte name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../chart_test_support.h"
#include "../figures/line_figure.h"
#include "DrawTools.h"

namespace {

// Copies the value out with memcpy because record fields such as those at 49 and 53 are not
// aligned for their type. An offset too near the end yields a zero value instead of reading past
// the string, so a short record shows up as a failed comparison.
template <class T>
T At(const std::string& bytes, size_t offset) {
  T v{};
  if (offset + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

}  // namespace

TEST(DrawToolRecords, BaseFieldsThenTheToolDataOfEachId) {
  // Here data counts the bytes after the 153-byte base. Tool 30079 adds 100 and so stores 253
  // bytes; 30077 adds none and stores the base alone.
  const struct {
    int id;
    size_t data;
  } tools[] = {
      {30075, 96},  {30076, 96},  {30077, 0},   {30078, 0}, {30079, 100}, {30080, 96}, {30081, 96},
      {30082, 96},  {30083, 32},  {30084, 112}, {30085, 112}, {30086, 96}, {30087, 96}, {30088, 0},
      {30089, 0},   {30090, 104}, {30091, 260}, {30092, 0},  {30093, 0},
  };
  charttest::LineFigure fig;
  for (const auto& t : tools) {
    SCOPED_TRACE(t.id);
    CDrawLine* line = fig.GetDrawLineObj(t.id, CRect(10, 20, 110, 120));
    ASSERT_NE(line, nullptr);
    line->SetToolID(t.id);
    line->SetName("线段");
    if (t.id == 30091) static_cast<CDrawLText*>(line)->SetText("abc");
    const std::string bytes = charttest::Stored([&](CArchive& ar) { line->Serialize(ar); });
    // The base ends with the four-byte field at 149, so tool data starts at 153.
    EXPECT_EQ(bytes.size(), 153 + t.data);
    EXPECT_EQ(At<int32_t>(bytes, 4), 10);  // the screen rectangle
    EXPECT_EQ(At<uint32_t>(bytes, 44) & 0x7u, 0x7u);
    EXPECT_EQ(At<int32_t>(bytes, 49), PS_SOLID);
    EXPECT_EQ(At<int32_t>(bytes, 53), 1);
    EXPECT_EQ(At<uint32_t>(bytes, 61), 0x0000FFu);
    EXPECT_EQ(At<int32_t>(bytes, 65), -1);
    EXPECT_EQ(At<int32_t>(bytes, 69), -1);
    // These are the rectangle's corners in chart values, at ten pixels to one x unit and y falling
    // from 1000: (10, 20) gives 1 and 980, (110, 120) gives 11 and 880.
    EXPECT_DOUBLE_EQ(At<double>(bytes, 73), 1.0);
    EXPECT_DOUBLE_EQ(At<double>(bytes, 81), 980.0);
    EXPECT_DOUBLE_EQ(At<double>(bytes, 89), 11.0);
    EXPECT_DOUBLE_EQ(At<double>(bytes, 97), 880.0);
    EXPECT_EQ(At<int32_t>(bytes, 105), 4);
    EXPECT_EQ(bytes.substr(109, 32), std::string("线段") + std::string(32 - std::strlen("线段"), '\0'));
    EXPECT_EQ(At<int32_t>(bytes, 141), t.id);
    EXPECT_EQ(At<int32_t>(bytes, 145), 1000);
    EXPECT_EQ(At<int32_t>(bytes, 149), 0);
    if (t.id == 30091) {
      EXPECT_EQ(At<int32_t>(bytes, 153), 0);
      EXPECT_EQ(bytes.substr(157, 4), std::string("abc\0", 4));
    }
    // The test owns what GetDrawLineObj returns; the line is not in the figure's list, so it is
    // freed here.
    delete line;
  }
  // 30074 and 30094 sit just outside the valid ids, 30075 to 30093.
  EXPECT_EQ(fig.GetDrawLineObj(30074, CRect()), nullptr);
  EXPECT_EQ(fig.GetDrawLineObj(30094, CRect()), nullptr);
  EXPECT_EQ(CKqMinuteFigure::GetDrawLineSize(30094), 0);
  EXPECT_GT(CKqMinuteFigure::GetDrawLineSize(30091), CKqMinuteFigure::GetDrawLineSize(30077));
}

TEST(DrawToolRecords, AShortRecordIsAnArchiveError) {
  CDrawLText note(CRect(), nullptr);
  note.SetToolID(30091);
  const std::string bytes = charttest::Stored([&](CArchive& ar) { note.Serialize(ar); });
  // Cuts at 20 and 120 fall inside the base, the latter within the name at 109 to 140. The last
  // one drops a single byte of the tool data.
  for (size_t cut : {size_t(20), size_t(120), bytes.size() - 1}) {
    CDrawLText back(CRect(), nullptr);
    EXPECT_EQ(charttest::Loaded(bytes.substr(0, cut), [&](CArchive& ar) { back.Serialize(ar); }),
              CArchiveException::endOfFile)
        << cut;
  }
}

TEST(DrawToolRecords, NamesKeepAtMost32BytesUnterminated) {
  CDrawLTrendLine line(CRect(), nullptr);
  // Forty bytes are cut to the field's 32, which leaves no room for a terminator. GetName must
  // then be read with an explicit length, while GetNameText stops at 32 by itself.
  line.SetName(CString('x', 40));
  EXPECT_EQ(std::string(line.GetName(), 32), std::string(32, 'x'));
  EXPECT_EQ(line.GetNameText(), CString('x', 32));
  // A shorter name set over a full one must be terminated, or the old x bytes would follow it.
  line.SetName("直线");
  EXPECT_STREQ(line.GetName(), "直线");
}
