// The exchg schema against the server's field tables: every field of a representative message
// of each group, encoded by hand with a value only its declared type reads back unchanged,
// must parse and serialize to the very same bytes; dropping a required field must fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dealboard/wire/replies.h"
#include "dealboard/wire/requests.h"
#include "exchgproto.pb.h"
#include "wire_bytes.h"

using dealboard::wire::ParseError;
using dealboard::wire::ParsePayload;
using wiretest::Bytes;

namespace {

// Runs tables of field number, declared type and required flag against the generated exchg
// messages. Cases() pairs each table with a factory, Encode turns the table into bytes through the
// hand encoder, and ParsePayload reads them into a fresh message. The first two tests walk all the
// tables, once with complete payloads and once with one field left out at a time. The remaining
// tests tie getter names to field numbers and pin short payloads byte by byte, along with defaults
// and presence. Values are computed from the field number alone, so encoder and expectations agree
// without sharing state.
enum class T { I32, U32, I64, Str, Bin, Dbl, Bool, Enum, Sxfl };

// One row of a message table, filled by brace lists in member order. The last member has a
// default, so rows of other types stop after the required flag while Enum rows give a fourth
// value.
struct F {
  int no;
  T type;
  bool required;
  int enumValue = 0;  // a valid value of the field's enumeration
};

// Values chosen so that a field of the wrong type would change them: negative for signed
// fields (a uint32 would narrow the ten-byte varint), above 2^31 for uint32 (an int32 would
// widen it), above 2^32 for int64.
int64_t I32Value(int no) { return -7 * no; }
// The unsigned literal keeps the sum in 32 bits without overflow: field 19 gives 3000000019, still
// below 2^32.
uint64_t U32Value(int no) { return 3000000000u + no; }
// The shift is done on an int64_t because 1 << 40 would not fit a 32-bit int.
int64_t I64Value(int no) { return -(int64_t{1} << 40) - no; }
// The number is part of the text, so two string fields of one message never carry the same value:
// field 1 holds "c1".
std::string TextValue(int no) { return "c" + std::to_string(no); }
// The two leading bytes are not valid UTF-8, so these fields must come back as raw bytes, without
// any conversion.
std::string BinValue(int no) { return "\xC9\xCC" + std::to_string(no); }  // a GBK character

// Kept apart from the case table because it serves twice: as the sxfl message itself and as the
// content of Contract's field 33.
std::vector<F> SxflFields() {
  std::vector<F> f;
  for (int no = 1; no <= 17; ++no) f.push_back({no, T::I32, true});
  return f;
}

// Declared ahead because EncodeField and Encode call each other for nested messages. The default
// argument may stand only here, not on the definition too. Protobuf field numbers start at 1, so
// skip = 0 leaves nothing out.
Bytes Encode(const std::vector<F>& fields, int skip = 0);

// Appends tag and value of one field. Int32 and int64 share the sign-extending Int, since on the
// wire both are 64-bit varints and only the value range tells them apart.
void EncodeField(Bytes& b, const F& f) {
  switch (f.type) {
    case T::I32: b.Int(f.no, I32Value(f.no)); break;
    case T::U32: b.UInt(f.no, U32Value(f.no)); break;
    case T::I64: b.Int(f.no, I64Value(f.no)); break;
    case T::Str: b.Text(f.no, TextValue(f.no)); break;
    case T::Bin: b.Text(f.no, BinValue(f.no)); break;
    // A quarter is exact in binary, so the eight bytes survive the round trip bit for bit; field
    // 44 carries 44.25.
    case T::Dbl: b.Double(f.no, f.no + 0.25); break;
    case T::Bool: b.UInt(f.no, 1); break;
    // The value must be one the enumeration declares. A proto2 parser puts an undeclared one among
    // the unknown fields, and a required field would then count as missing.
    case T::Enum: b.UInt(f.no, f.enumValue); break;
    // The nested message is complete whatever the outer skip is. Its 17 negative values take ten
    // bytes each, plus 15 one-byte and 2 two-byte tags, 189 bytes in all, so the length prefix
    // itself needs two bytes.
    case T::Sxfl: b.Sub(f.no, Encode(SxflFields())); break;
  }
}

// Fields in number order, the order the serializer writes them; field `skip` left out.
Bytes Encode(const std::vector<F>& fields, int skip) {
  // Sorts a copy, because the tables may follow declaration order: Order begins with field 30, yet
  // its bytes must begin with field 1.
  std::vector<F> sorted = fields;
  // std::sort does not keep the order of equal elements, so a field number may appear only once in
  // a table.
  std::sort(sorted.begin(), sorted.end(), [](const F& a, const F& b) { return a.no < b.no; });
  Bytes b;
  for (const F& f : sorted)
    if (f.no != skip) EncodeField(b, f);
  return b;
}

// Both ends are included: Range(2, 7, ...) yields six fields. The enumeration value stays 0, so
// Enum fields are written out singly with their own value.
std::vector<F> Range(int from, int to, T type, bool required) {
  std::vector<F> f;
  for (int no = from; no <= to; ++no) f.push_back({no, type, required});
  return f;
}

// Appends the parts as given and neither sorts nor removes duplicates; the ranges a caller passes
// must not overlap.
std::vector<F> Join(std::initializer_list<std::vector<F>> parts) {
  std::vector<F> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A message under test. The name must be the message's name inside the exchg package, because the
// tests build the full type name from it. make returns a new message on each call, so nothing
// parsed earlier can fill in for a field left out later.
struct Case {
  const char* name;
  std::function<std::unique_ptr<google::protobuf::MessageLite>()> make;
  std::vector<F> fields;
};

// Gives messages of different types one signature, so that a single loop can parse and serialize
// them through MessageLite.
template <class M>
std::unique_ptr<google::protobuf::MessageLite> New() {
  return std::make_unique<M>();
}

// Builds the whole table anew on each call and returns it by value. When a message gains a
// required field, its row here needs it too, or the complete payload will be rejected as lacking
// it.
std::vector<Case> Cases() {
  // Short names for the flag column: R marks a required field, O an optional one.
  const bool R = true, O = false;
  return {
      {"sxfl", New<exchg::sxfl>, SxflFields()},
      {"Contract", New<exchg::Contract>,
       Join({{{1, T::Str, R}},
             Range(2, 7, T::Bin, R),
             Range(8, 10, T::I32, R),
             {{11, T::Bin, R}},
             Range(12, 14, T::Bin, O),
             {{15, T::I32, R}, {16, T::U32, R}, {17, T::I32, R}, {18, T::I32, R}},
             Range(19, 22, T::U32, R),
             Range(23, 24, T::I32, R),
             Range(25, 28, T::U32, R),
             {{29, T::I32, R}, {30, T::I64, R}, {31, T::I32, R}, {32, T::U32, R}, {33, T::Sxfl, R}},
             Range(34, 43, T::I32, R),
             {{44, T::Dbl, R}, {45, T::Dbl, R}, {46, T::I32, R}}})},
      {"Account", New<exchg::Account>,
       Join({{{1, T::U32, R}, {2, T::U32, O}, {3, T::Bin, O}, {4, T::Bin, O}, {5, T::I32, R}, {6, T::I64, O},
              {7, T::U32, R}},
             Range(8, 16, T::I64, R),
             Range(17, 19, T::I32, R),
             Range(20, 25, T::I64, O)})},
      {"ReqUserLogin", New<exchg::ReqUserLogin>, {{1, T::Bin, R}, {2, T::Bin, R}, {3, T::Str, O}, {4, T::Str, O}}},
      {"RspUserLogin", New<exchg::RspUserLogin>,
       {{1, T::U32, R}, {2, T::Str, O}, {3, T::U32, O}, {4, T::Str, O}, {5, T::I64, O}}},
      {"Order", New<exchg::Order>,
       {{30, T::I32, R}, {1, T::U32, R}, {2, T::Str, R}, {3, T::Enum, R, 2}, {4, T::Enum, R, 1}, {5, T::U32, R},
        {6, T::U32, R}, {7, T::Enum, R, 7}, {8, T::U32, R}, {9, T::Enum, R, 5}, {10, T::I64, R},
        {11, T::I64, R}, {12, T::I64, R}, {13, T::Str, R}, {14, T::U32, R}, {15, T::Enum, R, 7},
        {16, T::U32, R}, {17, T::U32, R}}},
      {"ReqOrderInsert", New<exchg::ReqOrderInsert>,
       {{1, T::U32, O}, {2, T::Str, R}, {3, T::Enum, R, 1}, {4, T::Enum, R, 1}, {5, T::U32, R}, {6, T::U32, O},
        {7, T::U32, R}, {8, T::Enum, R, 6}, {10, T::U32, R}, {11, T::U32, R}}},
      {"RspOrderInsert", New<exchg::RspOrderInsert>,
       {{1, T::Str, O}, {2, T::I32, R}, {3, T::Str, O}, {4, T::Str, O}, {5, T::Enum, O, 1}, {6, T::Enum, O, 2},
        {7, T::U32, O}, {8, T::U32, O}, {9, T::U32, O}, {10, T::Enum, O, 4}, {11, T::U32, O}, {12, T::I32, O}}},
      {"TradeRecord", New<exchg::TradeRecord>,
       {{1, T::I32, R}, {2, T::U32, R}, {3, T::U32, R}, {4, T::U32, R}, {5, T::Str, R}, {6, T::Str, R},
        {7, T::I32, R}, {8, T::I32, R}, {9, T::I32, R}, {10, T::I32, R}, {11, T::I64, R}, {12, T::I64, R},
        {13, T::I64, R}, {14, T::I32, R}, {15, T::I64, R}, {16, T::I32, R}}},
      {"ChiChang", New<exchg::ChiChang>,
       {{1, T::I32, R}, {2, T::I32, R}, {3, T::Str, R}, {4, T::I32, R}, {5, T::Enum, R, 1}, {12, T::I32, R},
        {13, T::I32, R}, {14, T::I64, R}, {15, T::I64, R}, {16, T::I64, O}, {17, T::I64, O}, {18, T::I32, O}}},
      {"ChiChangDetailItem", New<exchg::ChiChangDetailItem>,
       Join({{{1, T::I32, R}, {2, T::Str, R}, {3, T::Enum, R, 1}, {4, T::I32, R}, {5, T::I32, R}},
             Range(6, 10, T::I64, R),
             {{20, T::I64, R}, {21, T::I64, R}, {30, T::I64, O}, {31, T::I64, O}},
             Range(32, 36, T::I32, O),
             {{37, T::Str, O}}})},
      {"HisMoneyFlow2", New<exchg::HisMoneyFlow2>,
       {{1, T::I32, R}, {2, T::I32, R}, {3, T::I64, R}, {4, T::I32, R}, {5, T::I64, R}, {6, T::I64, R},
        {7, T::Str, R}, {8, T::Str, R}, {9, T::Str, R}, {10, T::I32, R}}},
      {"RspNotify", New<exchg::RspNotify>,
       {{3, T::U32, R}, {5, T::Bin, O}, {4, T::I32, O}, {1, T::Str, O}, {2, T::I32, O}, {6, T::Str, O}}},
      {"NotifyMessage", New<exchg::NotifyMessage>,
       {{1, T::U32, R}, {2, T::I32, R}, {3, T::I32, R}, {4, T::Bin, R}, {5, T::Bin, R}, {6, T::Bool, R}}},
      {"ReqNotifyMessage", New<exchg::ReqNotifyMessage>, {{1, T::I32, R}, {2, T::U32, R}}},
      {"RspSetStopPLPrice", New<exchg::RspSetStopPLPrice>,
       {{1, T::I32, R}, {2, T::Bin, R}, {3, T::I32, R}, {4, T::I32, R}, {5, T::I32, R}, {6, T::I32, R},
        {7, T::I32, R}}},
      {"RspPingChangMarketPriceBatch", New<exchg::RspPingChangMarketPriceBatch>,
       {{1, T::Str, R}, {2, T::I32, R}, {3, T::I32, R}, {4, T::I32, R}, {5, T::I32, R}, {11, T::I32, R},
        {12, T::Bin, R}}},
  };
}

}  // namespace

TEST(ExchgSchema, EveryFieldRoundTripsTheHandEncodedBytes) {
  for (const Case& c : Cases()) {
    // Adds the message name to any failure below, which would otherwise show only bytes.
    SCOPED_TRACE(c.name);
    const Bytes golden = Encode(c.fields);
    auto m = c.make();
    auto st = ParsePayload(*m, golden.s.data(), golden.s.size());
    // Ends the whole test at the first message that does not parse, whereas the EXPECT checks
    // below let the loop go on.
    ASSERT_TRUE(st) << st.text;
    // Catches a row whose factory makes a different message than its name says.
    EXPECT_EQ(m->GetTypeName(), std::string("exchg.") + c.name);
    EXPECT_EQ(m->SerializeAsString(), golden.s);
  }
}

// Parses one payload per table row, each lacking just that field, so a flag that disagrees with
// the schema fails in either direction: a required field marked O gives an unexpected error, an
// optional one marked R an unexpected success.
TEST(ExchgSchema, EachRequiredFieldIsNeededAndNoOptionalOneIs) {
  for (const Case& c : Cases()) {
    for (const F& f : c.fields) {
      SCOPED_TRACE(std::string(c.name) + " without field " + std::to_string(f.no));
      // Only top-level fields are dropped. For Contract, skipping 33 removes the whole nested
      // message, while the inner fields are covered by the sxfl row.
      const Bytes payload = Encode(c.fields, f.no);
      auto m = c.make();
      auto st = ParsePayload(*m, payload.s.data(), payload.s.size());
      if (f.required) {
        EXPECT_EQ(st.error, ParseError::MissingRequired);
        // The error text must name the message type, not just report that something is missing.
        EXPECT_NE(st.text.find(std::string("exchg.") + c.name), std::string::npos) << st.text;
      } else {
        EXPECT_TRUE(st) << st.text;
      }
    }
  }
}

// Each value depends on its field number, so a getter bound to the wrong number returns a visibly
// different one: state() must give -7 * 17 = -119.
TEST(ExchgSchema, NamedFieldsReadTheirNumbers) {
  // A copy is needed because the table returned by Cases() is gone once the loop ends. Had no row
  // matched, the payload would be empty and the parse below would stop the test.
  std::vector<F> contract;
  for (const Case& c : Cases())
    if (std::string(c.name) == "Contract") contract = c.fields;
  const Bytes b = Encode(contract);
  exchg::Contract k;
  ASSERT_TRUE(ParsePayload(k, b.s.data(), b.s.size()));
  EXPECT_EQ(k.code(), "c1");
  EXPECT_EQ(k.name(), BinValue(2));
  EXPECT_EQ(k.state(), I32Value(17));
  EXPECT_EQ(k.last_settle_price(), U32Value(19));
  EXPECT_EQ(k.upper_limit_price(), U32Value(21));
  EXPECT_EQ(k.lower_limit_price(), U32Value(22));
  EXPECT_EQ(k.default_price_type(), I32Value(34));
  EXPECT_EQ(k.max_order_quantity(), I32Value(36));
  EXPECT_EQ(k.volume_multiple(), I32Value(38));
  EXPECT_EQ(k.margin_mode(), I32Value(39));
  EXPECT_EQ(k.min_order_quantity(), I32Value(42));
  // Values inside the nested message follow its own numbering, not that of Contract: field 1 gives
  // -7, field 9 gives -63 and field 10 gives -70.
  EXPECT_EQ(k.fee_rates().fee_rate(), I32Value(1));
  EXPECT_EQ(k.fee_rates().long_margin(), I32Value(9));
  EXPECT_EQ(k.fee_rates().short_margin(), I32Value(10));
  EXPECT_DOUBLE_EQ(k.field44(), 44.25);
}

// Hand-picked numbers instead of the table values, each money field with its own amount, so that
// two swapped names cannot both pass.
TEST(ExchgSchema, AccountMoneyAndPositionFieldsByName) {
  Bytes acc;
  // Fields 1, 5, 7 and 8 to 19 are the required ones and must all be present, zeros included; 22
  // is the one optional field sent.
  acc.UInt(1, 800123).UInt(5, 1).UInt(7, 0);
  for (int no = 8; no <= 16; ++no) acc.Int(no, no * 1000 + 5);  // 8.005, 9.005, ...
  acc.Int(17, 0).Int(18, 3).Int(19, 0).Int(22, 77000);
  exchg::Account a;
  ASSERT_TRUE(ParsePayload(a, acc.s.data(), acc.s.size()));
  EXPECT_EQ(a.account_id(), 800123u);
  EXPECT_EQ(a.balance(), 8005);
  EXPECT_EQ(a.available(), 9005);
  EXPECT_EQ(a.margin(), 10005);
  EXPECT_EQ(a.floating_profit(), 11005);
  EXPECT_EQ(a.money_in(), 12005);
  EXPECT_EQ(a.money_out(), 13005);
  EXPECT_EQ(a.close_profit(), 14005);
  EXPECT_EQ(a.fee(), 15005);
  EXPECT_EQ(a.overnight_fee(), 16005);
  EXPECT_EQ(a.funds_multiple(), 3);
  EXPECT_EQ(a.drawable(), 77000);

  Bytes pos;
  pos.Int(1, 0).Int(2, 0).Text(3, "ag01").Int(4, 0).UInt(5, 1).Int(12, 30).Int(13, 20).Int(14, 150000).Int(15, 9000);
  exchg::ChiChang c;
  ASSERT_TRUE(ParsePayload(c, pos.s.data(), pos.s.size()));  // the nine required fields alone
  EXPECT_EQ(c.contract_code(), "ag01");
  EXPECT_EQ(c.direction(), exchg::HD_SHORT);
  EXPECT_EQ(c.total_quantity(), 30);
  EXPECT_EQ(c.available_quantity(), 20);
  EXPECT_EQ(c.position_cost(), 150000);
  EXPECT_EQ(c.margin(), 9000);
  // Presence is tracked apart from the value, so a profit that was not sent can be told from a
  // profit of zero.
  EXPECT_FALSE(c.has_floating_profit());
}

// Golden bytes written out literally for messages whose shape matters on its own.
TEST(ExchgSchema, LiteralGoldenBytes) {
  // Field numbers past 15 take two-byte tags; 11 and 12 still fit in one.
  exchg::RspSetStopPLPriceCuohe cuohe;
  // The tag is number * 8 + wire type: 11 as a varint gives 0x58, and 12 with a length gives 0x62.
  cuohe.set_field11(1);
  cuohe.set_field12("x");
  EXPECT_EQ(cuohe.SerializeAsString(), std::string("\x58\x01\x62\x01x", 5));

  // A quote with only its four required fields; a negative int32 price takes ten bytes.
  exchg::SymbolHq q;
  q.set_time(300);
  q.set_code("AU");
  q.set_buy_price(12345);
  q.set_sell_price(-1);
  // The literal is split before "AU" because A is a hex digit and would be drawn into the \x02
  // escape. 300 becomes AC 02 and 12345 becomes B9 60, low seven bits first. The explicit length
  // of 21 must match the bytes written here.
  const std::string quote("\x08\xAC\x02\x12\x02" "AU\x18\xB9\x60\x20\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 21);
  EXPECT_EQ(q.SerializeAsString(), quote);
  exchg::SymbolHqColl coll;
  *coll.add_quotes() = q;
  // Each quote is wrapped as field 1 with its length, 0x15 being the 21 bytes above.
  const std::string collBytes = std::string("\x0A\x15", 2) + quote;
  EXPECT_EQ(coll.SerializeAsString(), collBytes);
  exchg::SymbolHqColl back;
  ASSERT_TRUE(ParsePayload(back, collBytes.data(), collBytes.size()));
  ASSERT_EQ(back.quotes_size(), 1);
  EXPECT_EQ(back.quotes(0).sell_price(), -1);
  EXPECT_EQ(back.quotes(0).last_price(), 0);  // absent prices read 0
  EXPECT_FALSE(back.quotes(0).has_bid1_price());

  // Declared 3, 5, 4, 1, 2, 6, written by number.
  exchg::RspNotify n;
  // The setters run in the order 3, 5, 4, 1, yet the bytes come out as 1, 3, 4, 5; the order of
  // the calls has no effect.
  n.set_kind(2);
  n.set_result_text("ok");
  n.set_quantity(4);
  n.set_order_id("9");
  EXPECT_EQ(n.SerializeAsString(), std::string("\x0A\x01" "9\x18\x02\x20\x04\x2A\x02ok", 11));

  // A stored notice: read travels as varint 0 or 1.
  exchg::RspNotifyMessage store;
  // The returned pointer refers to the element inside store, which owns it, so the setters below
  // fill the collection directly.
  auto* m = store.add_notices();
  m->set_time(100);
  m->set_notice_id(7);
  m->set_kind(1);
  m->set_title("T");
  m->set_content("C");
  m->set_read(true);
  // 0x0E counts the 14 bytes of the notice; with its tag and length the payload is 16. The break
  // before "C" again keeps a hex digit out of the escape.
  const std::string notice("\x0A\x0E\x08\x64\x10\x07\x18\x01\x22\x01T\x2A\x01" "C\x30\x01", 16);
  EXPECT_EQ(store.SerializeAsString(), notice);

  // Collections with nothing in them are empty payloads and valid.
  EXPECT_EQ(exchg::RspItemHoldColl2().SerializeAsString(), "");
  EXPECT_TRUE(exchg::RspStopPLPriceCuoheView().IsInitialized());
  exchg::RspItemHoldColl2 none;
  // No bytes at all is a successful parse as long as the message has no required field.
  EXPECT_TRUE(ParsePayload(none, "", 0));
}

// Tells a default that is merely read from a value that was set. An unset price type reads as
// PT_LIMIT but sends nothing; setting that same value makes it present and sends 40 01, field 8
// with value 1.
TEST(ExchgSchema, DefaultsAndPresence) {
  exchg::ReqOrderInsert fresh;
  EXPECT_EQ(fresh.price_type(), exchg::PT_LIMIT);
  EXPECT_EQ(dealboard::wire::SerializePayload(fresh), "");  // a field is written only once set
  fresh.set_price_type(exchg::PT_LIMIT);
  EXPECT_EQ(dealboard::wire::SerializePayload(fresh), std::string("\x40\x01", 2));
  EXPECT_EQ(exchg::RspOrderInsert().price_type(), exchg::PT_LIMIT);
  EXPECT_EQ(exchg::Order().price_type(), exchg::PT_LIMIT);
  // Required fields are not checked when sending.
  exchg::ReqQryTradeByDate q;
  q.set_begin_date(20240105);
  EXPECT_FALSE(q.IsInitialized());
  // Field 2 alone is sent although the message is incomplete. The date 20240105 splits into the
  // seven-bit groups 105, 45, 83 and 9, written as E9 AD D3 09.
  EXPECT_EQ(dealboard::wire::SerializePayload(q), std::string("\x10\xE9\xAD\xD3\x09", 5));
  EXPECT_TRUE(exchg::ReqQryOrderByDate().IsInitialized());
}
