// Lexer, parser and compiler: source text to a flat program of whole-column operations.
#include <evalcore/core.h>
#include <kr/gbk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "internal.h"

namespace kr::eval {

namespace {

// Turns one formula's text into a Program, or into a list of errors placed by byte offset. Compile
// builds a Compiler, whose Run calls Tokenize, lets Parser fill a vector of Nodes that refer to
// each other by index, then walks the statements with Expr and Emit. Emit appends operations and
// returns slots, which are indexes into the program's ops; an operation's inputs sit at lower
// slots than its own. Schedule renumbers the slots once, after the last Emit. ParseFailure carries
// an error up to the loop over statements, so one run can report several, and a program is
// returned only when there are none.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// Digits may continue a name but not start one. 5MA is therefore read by the number branch of
// Tokenize and rejected as a whole, not split into 5 and MA.
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// The second byte of a GBK character may look like a lower-case letter; it is not one.
std::string Upper(std::string_view s) {
  // The upper-casing works in place on a copy and keeps the length, so source offsets computed
  // from the original text stay valid for the result.
  std::string r(s);
  for (char *p = r.data(), *end = p + r.size(); p < end;) {
    size_t len = kr::GbkCharLen(p, end);
    if (len == 1 && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    p += len;
  }
  return r;
}

// start and end are byte offsets, with end one past the last byte. An empty what can leave a blank
// at the end of the filled template, which is why trailing spaces are trimmed afterwards.
Error MakeError(int number, int start, int end, const std::string& what) {
  Error e;
  e.number = number;
  e.start = start;
  e.end = end;
  char buf[512];
  // The number selects a printf template and what is its argument; a message longer than the
  // buffer is cut at 511 bytes.
  std::snprintf(buf, sizeof buf, ErrorTemplate(number), what.c_str());
  e.text = buf;
  while (!e.text.empty() && e.text.back() == ' ') e.text.pop_back();
  return e;
}

}  // namespace

// Tokens cover everything except white space, comments included, so a caller can map them back to
// the source. errors may be null when only the tokens matter. Bad input still yields an Unknown
// token, which lets the parser fail at the right place.
std::vector<Token> Tokenize(std::string_view src, std::vector<Error>* errors) {
  std::vector<Token> out;
  const int n = static_cast<int>(src.size());
  int i = 0;
  auto add = [&](TokenKind k, int s, int e, std::string text, double num = 0) {
    out.push_back(Token{k, s, e, std::move(text), num});
  };
  auto err = [&](int num, int s, int e, const std::string& what) {
    if (errors) errors->push_back(MakeError(num, s, e, what));
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(src[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') { ++i; continue; }
    int s = i;
    // An unclosed comment or string takes the rest of the text as one Unknown token and ends the
    // loop, since nothing after it can be split reliably.
    if (c == '{') {
      size_t close = src.find('}', i + 1);
      if (close == std::string_view::npos) {
        add(TokenKind::Unknown, s, n, std::string(src.substr(s)));
        err(kErrUnterminatedComment, s, n, "{");
        break;
      }
      i = static_cast<int>(close) + 1;
      add(TokenKind::Comment, s, i, std::string(src.substr(s, i - s)));
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
      add(TokenKind::Comment, s, i, std::string(src.substr(s, i - s)));
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      size_t close = src.find("*/", i + 2);
      if (close == std::string_view::npos) {
        add(TokenKind::Unknown, s, n, std::string(src.substr(s)));
        err(kErrUnterminatedComment, s, n, "/*");
        break;
      }
      i = static_cast<int>(close) + 2;
      add(TokenKind::Comment, s, i, std::string(src.substr(s, i - s)));
      continue;
    }
    if (c == '"') {
      // GBK second bytes start at 0x40, so a byte search for the quote (0x22) cannot stop in the
      // middle of a character. There is no escape sequence: the next quote ends the string.
      size_t close = src.find('"', i + 1);
      if (close == std::string_view::npos) {
        add(TokenKind::Unknown, s, n, std::string(src.substr(s)));
        err(kErrUnterminatedString, s, n, "");
        break;
      }
      i = static_cast<int>(close) + 1;
      // The offsets include the quotes but the text does not. For "AB" at 10 to 14, the text
      // starts at 11 and has 14 - 10 - 2 = 2 bytes. Case is kept, unlike in identifiers.
      add(TokenKind::String, s, i, std::string(src.substr(s + 1, i - s - 2)));
      continue;
    }
    // A dot followed by a digit starts a number, so .5 never reaches the Punct branch. The dot
    // between a formula and its line is recognised only when no digit follows it.
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(src[i + 1])))) {
      // strtod needs a terminated buffer; numbers are short.
      int e = i;
      // The run takes letters and digits greedily, and a sign only right after an E: 2E-3 is one
      // token, while 3-2 stops at 3. src[e - 1] is not read at the first position, because that
      // character is a digit or a dot.
      while (e < n && (std::isalnum(static_cast<unsigned char>(src[e])) || src[e] == '.' ||
                       ((src[e] == '+' || src[e] == '-') && (src[e - 1] == 'e' || src[e - 1] == 'E'))))
        ++e;
      std::string text(src.substr(i, e - i));
      char* endp = nullptr;
      double v = std::strtod(text.c_str(), &endp);
      // strtod must consume the entire run. For 5MA it stops after the 5, so the three characters
      // become one Unknown token with one error.
      if (endp != text.c_str() + text.size()) {
        add(TokenKind::Unknown, s, e, text);
        err(kErrBadNumber, s, e, text);
      } else {
        add(TokenKind::Number, s, e, text, v);
      }
      i = e;
      continue;
    }
    if (IsIdentStart(c)) {
      int e = i;
      while (e < n) {
        unsigned char d = static_cast<unsigned char>(src[e]);
        // Both bytes of a pair are taken together because the second can equal an ASCII operator
        // such as | or ^. A lead byte that ends the text falls through to IsIdentChar, which
        // accepts it alone.
        if (kr::IsGbkLead(d) && e + 1 < n) { e += 2; continue; }  // GBK pair
        if (!IsIdentChar(d)) break;
        ++e;
      }
      add(TokenKind::Identifier, s, e, Upper(src.substr(i, e - i)));
      i = e;
      continue;
    }
    // Two-character operators are tried before single ones; otherwise := would split into : and =,
    // and an assignment would look like an output line. A lone & or | or ! matches neither list
    // and ends as Unknown.
    static const char* const kTwo[] = {":=", ">=", "<=", "<>", "!=", "&&", "||", "=="};
    bool two = false;
    for (const char* t : kTwo) {
      if (i + 1 < n && src[i] == t[0] && src[i + 1] == t[1]) {
        add(TokenKind::Operator, s, i + 2, t);
        i += 2;
        two = true;
        break;
      }
    }
    if (two) continue;
    // strchr also finds the terminating zero of its list, so the test on c keeps a NUL byte from
    // passing as an operator. The Punct test below needs it for the same reason.
    if (std::strchr("+-*/^><=:", c) && c) {
      add(TokenKind::Operator, s, i + 1, std::string(1, static_cast<char>(c)));
      ++i;
      continue;
    }
    if (std::strchr("(),;.#", c) && c) {
      add(TokenKind::Punct, s, i + 1, std::string(1, static_cast<char>(c)));
      ++i;
      continue;
    }
    add(TokenKind::Unknown, s, i + 1, std::string(1, static_cast<char>(c)));
    char shown[8];
    // Control characters are shown as ? in the message, while the token keeps the real byte.
    std::snprintf(shown, sizeof shown, "%c", c >= 0x20 && c < 0x7F ? c : '?');
    err(kErrBadCharacter, s, i + 1, shown);
    ++i;
  }
  return out;
}

namespace {

// An entry sets either style bits or a colour. -1 means no colour, because 0 is a real one
// (black).
struct AttrWord {
  const char* word;
  uint32_t style;
  int color;
};
// Colours hold red in the low byte and blue in the high one: COLORRED is 0x0000FF and COLORBLUE is
// 0xFF0000.
constexpr AttrWord kAttrWords[] = {
    {"NODRAW", kLineNoDraw, -1},       {"STICK", kLineStick, -1},
    {"COLORSTICK", kLineColorStick, -1}, {"VOLSTICK", kLineVolStick, -1},
    {"LINESTICK", kLineLineStick, -1}, {"CROSSDOT", kLineCrossDot, -1},
    {"CIRCLEDOT", kLineCircleDot, -1}, {"POINTDOT", kLinePointDot, -1},
    {"DOTLINE", kLineDotLine, -1},     {"DASHLINE", kLineDashLine, -1},
    {"COLORRED", 0, 0x0000FF},         {"COLORGREEN", 0, 0x00FF00},
    {"COLORBLUE", 0, 0xFF0000},        {"COLORYELLOW", 0, 0x00FFFF},
    {"COLORWHITE", 0, 0xFFFFFF},       {"COLORBLACK", 0, 0x000000},
    {"COLORMAGENTA", 0, 0xFF00FF},     {"COLORCYAN", 0, 0xFFFF00},
    {"COLORGRAY", 0, 0x808080},        {"COLORLIGHTGRAY", 0, 0xC0C0C0},
    {"COLORLIGHTRED", 0, 0x8080FF},    {"COLORLIGHTGREEN", 0, 0x80FF80},
    {"COLORLIGHTBLUE", 0, 0xFF8080},   {"COLORBROWN", 0, 0x004080},
};

// The number that marks a line as computed but not drawn, as generated formulas write it.
constexpr double kHiddenLineMark = 1073807360;

// Returns true for a drawing attribute word and fills style/colour/thickness.
bool ParseAttribute(const std::string& w, OutputInfo& out) {
  for (const auto& a : kAttrWords) {
    if (w == a.word) {
      out.style |= a.style;
      if (a.color >= 0) out.color = a.color;
      return true;
    }
  }
  // Exactly one digit from 1 to 9 is accepted: LINETHICK3 gives 3, while LINETHICK0 and
  // LINETHICK12 are not attributes.
  if (w.size() == 10 && w.compare(0, 9, "LINETHICK") == 0 && w[9] >= '1' && w[9] <= '9') {
    out.thick = w[9] - '0';
    return true;
  }
  // COLOR plus six hex digits is read left to right with no byte swap, so COLORFF0000 gives
  // 0xFF0000, the same value as COLORBLUE. The named colours were tried first, so an eleven-letter
  // name in the table is not parsed as hex.
  if (w.size() == 11 && w.compare(0, 5, "COLOR") == 0) {
    int v = 0;
    for (size_t i = 5; i < 11; ++i) {
      char ch = w[i];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out.color = v;
    return true;
  }
  return false;
}

struct DataName {
  const char* name;
  int code;
};
constexpr DataName kDataNames[] = {
    {"OPEN", opOpen},     {"O", opOpen},         {"HIGH", opHigh},   {"H", opHigh},
    {"LOW", opLow},       {"L", opLow},          {"CLOSE", opClose}, {"C", opClose},
    {"VOL", opVol},       {"V", opVol},          {"AMOUNT", opAmount}, {"AMO", opAmount},
    {"DATE", opDate},     {"TIME", opTime},      {"YEAR", opYear},   {"MONTH", opMonth},
    {"DAY", opDay},       {"HOUR", opHour},      {"MINUTE", opMinute}, {"PERIOD", opPeriod},
    {"CAPITAL", opCapital}, {"DRAWNULL", opNull},
};

// Returns -1 for a name that is not bar data; callers take any code of 0 or more as a hit.
int DataCode(const std::string& name) {
  for (const auto& d : kDataNames)
    if (name == d.name) return d.code;
  return -1;
}

struct FnCode {
  const char* name;
  int code;
};
// Several names may share a code. MEMA maps to opSma but takes one argument fewer, which
// CallByName supplies. A function known to FindFunction but absent here is compiled as opHost, so
// leaving out an entry changes where the value comes from without raising an error.
constexpr FnCode kFnCodes[] = {
    {"MA", opMa},           {"EMA", opEma},         {"SMA", opSma},           {"WMA", opWma},
    {"DMA", opDma},         {"MEMA", opSma},        {"REF", opRef},           {"REFX", opRefx},
    {"HHV", opHhv},         {"LLV", opLlv},         {"HHVBARS", opHhvBars},   {"LLVBARS", opLlvBars},
    {"SUM", opSum},         {"COUNT", opCount},     {"EVERY", opEvery},       {"EXIST", opExist},
    {"CROSS", opCross},     {"LONGCROSS", opLongCross}, {"IF", opIf},         {"IFF", opIf},
    {"BETWEEN", opBetween}, {"VALUEWHEN", opValueWhen}, {"BARSLAST", opBarsLast},
    {"BARSCOUNT", opBarsCount}, {"BARSSINCE", opBarsSince}, {"FILTER", opFilter},
    {"BACKSET", opBackSet}, {"ABS", opAbs},         {"MAX", opMax},           {"MIN", opMin},
    {"SQRT", opSqrt},       {"POW", opPow},         {"LN", opLn},             {"LOG", opLog},
    {"EXP", opExp},         {"ROUND", opRound},     {"INTPART", opIntPart},   {"MOD", opMod},
    {"SIGN", opSign},       {"STD", opStd},         {"STDP", opStdp},         {"VAR", opVar},
    {"VARP", opVarp},       {"AVEDEV", opAveDev},   {"DEVSQ", opDevSq},       {"SLOPE", opSlope},
    {"FORCAST", opForcast}, {"LAST", opLast},       {"CONST", opConstLast},   {"SAR", opSar},   {"NOT", opNot},
    {"FINANCE", opFinance}, {"ZHANGDIEFUDU", opZhangDie}, {"HUANSHOULV", opHuanShou},
    {"ZHENGDANGFUDU", opZhenDang}, {"BETWEENOPEN", opBetweenOpen},
    {"BETWEENCLOSE", opBetweenClose}, {"BETWEENLOW", opBetweenLow},
    {"BETWEENHIGH", opBetweenHigh}, {"BETWEENVOL", opBetweenVol},
    {"BETWEENAMOUNT", opBetweenAmount}, {"BETWEENBEGINDATE", opBetweenBegin},
    {"BETWEENENDDATE", opBetweenEnd},
};

int FunctionCode(const std::string& name) {
  for (const auto& f : kFnCodes)
    if (name == f.name) return f.code;
  return -1;
}

// These calls are routed to CompileDrawing. A name added here also needs a branch there, or it
// falls into the final else and is treated as PARTLINE.
bool IsDrawingFunction(const std::string& n) {
  return n == "DRAWTEXT" || n == "DRAWICON" || n == "DRAWLINE" || n == "STICKLINE" ||
         n == "POLYLINE" || n == "PARTLINE" || n == "DRAWNUMBER";
}

// Element-wise operations give a single value when all their inputs are single values.
bool IsElementWise(int code) { return code >= opNeg && code <= opSelect; }

// args holds indexes into the shared node vector, not pointers, because the vector grows while
// parsing.
struct Node {
  enum Kind { Num, Str, Name, Call, Unary, Binary, Ref } kind = Num;
  double num = 0;
  std::string text;  // name, operator, string, formula name
  std::string line;  // Ref: output line
  int period = 0;    // Ref: other period
  std::vector<int> args;
  int start = 0, end = 0;
};

// Thrown for a single statement and caught per statement, by ParseAll during parsing and by Run
// during compiling. It does not derive from std::exception, so the handler in Compile does not
// catch it.
struct ParseFailure {
  Error error;
};

class Parser {
 public:
  // Comments are dropped so that lookahead sees only meaningful tokens; Unknown tokens stay so
  // that they can be reported where they occur. toks_ does not change after this, which keeps the
  // Token pointers returned by Peek valid.
  Parser(std::vector<Token> toks, std::vector<Node>& nodes) : nodes_(nodes) {
    for (auto& t : toks)
      if (t.kind != TokenKind::Comment) toks_.push_back(std::move(t));
  }

  // name is empty for a bare expression. expr is the index of the root node, and nameStart and
  // nameEnd let naming errors point at the name alone.
  struct Statement {
    std::string name;
    bool assign = false;  // :=
    int expr = -1;
    OutputInfo info;
    int start = 0, end = 0;
    int nameStart = 0, nameEnd = 0;
  };

  // Parses every statement; a bad statement is skipped up to its semicolon.
  void ParseAll(std::vector<Statement>& out, std::vector<Error>& errors) {
    while (pos_ < toks_.size()) {
      try {
        out.push_back(ParseStatement());
      } catch (const ParseFailure& f) {
        // The failed statement is not added to out, though its nodes remain in the vector unused.
        // Skipping past the semicolon guarantees progress even when the failure was at the
        // semicolon itself.
        errors.push_back(f.error);
        while (pos_ < toks_.size() && !IsPunct(";")) ++pos_;
        if (pos_ < toks_.size()) ++pos_;
      }
    }
  }

 private:
  const Token* Peek(size_t ahead = 0) const {
    return pos_ + ahead < toks_.size() ? &toks_[pos_ + ahead] : nullptr;
  }
  bool Is(TokenKind k, const char* text, size_t ahead = 0) const {
    const Token* t = Peek(ahead);
    return t && t->kind == k && t->text == text;
  }
  bool IsPunct(const char* p, size_t ahead = 0) const { return Is(TokenKind::Punct, p, ahead); }
  bool IsOp(const char* p, size_t ahead = 0) const { return Is(TokenKind::Operator, p, ahead); }
  bool IsWord(const char* w) const { return Is(TokenKind::Identifier, w); }
  int EndPos() const { return toks_.empty() ? 0 : toks_.back().end; }

  // A null token means the text ended, so the error gets an empty range just after the last token.
  [[noreturn]] void Fail(int number, const Token* at, const std::string& what) {
    int s = at ? at->start : EndPos(), e = at ? at->end : EndPos();
    throw ParseFailure{MakeError(number, s, e, what)};
  }
  [[noreturn]] void FailUnexpected() {
    const Token* t = Peek();
    if (t && t->kind == TokenKind::Unknown) Fail(kErrBadCharacter, t, t->text);
    Fail(kErrIncomplete, t, t ? t->text : "");
  }

  int NewNode(Node n) {
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size()) - 1;
  }

  Statement ParseStatement() {
    Statement st;
    st.start = Peek()->start;
    const Token* first = Peek();
    // Two tokens decide the form: A:C; is a named output, A:=C; a variable that is not output, and
    // C; an output without a name. Peek is not null here because ParseAll checks for remaining
    // tokens first.
    if (first->kind == TokenKind::Identifier && (IsOp(":", 1) || IsOp(":=", 1))) {
      st.name = first->text;
      st.nameStart = first->start;
      st.nameEnd = first->end;
      st.assign = IsOp(":=", 1);
      pos_ += 2;
    }
    st.expr = ParseExpr();
    // An assignment leaves info.name empty; its name lives only in st.name, which CompileStatement
    // records for later statements.
    st.info.name = st.assign ? std::string() : st.name;
    while (IsPunct(",")) {
      ++pos_;
      const Token* t = Peek();
      if (!t) FailUnexpected();
      // The tokenizer parsed the same digits into a double and the constant is a whole number a
      // double holds exactly, so plain equality works.
      if (t->kind == TokenKind::Number && t->number == kHiddenLineMark) {
        st.info.style |= kLineNoDraw;  // computed for the lines that use it, not drawn
      } else if (t->kind != TokenKind::Identifier || !ParseAttribute(t->text, st.info)) {
        Fail(kErrUnknownAttribute, t, t->text);
      }
      ++pos_;
    }
    if (IsPunct(";")) {
      st.end = Peek()->end;
      ++pos_;
    } else if (!Peek()) {
      st.end = EndPos();  // the last statement may omit its semicolon
    } else {
      const Token* t = Peek();
      if (t->kind == TokenKind::Punct && t->text == ")")
        Fail(kErrIncomplete, t, t->text);
      if (t->kind == TokenKind::Unknown) Fail(kErrBadCharacter, t, t->text);
      Fail(kErrMissingSemicolon, t, t->text);
    }
    st.info.start = st.start;
    st.info.end = st.end;
    return st;
  }

  // Precedence runs from loosest to tightest through the calls: OR, AND, NOT, comparison, plus and
  // minus, times and divide, sign, power, primary. Each level parses its operands with the next
  // one down.
  int ParseExpr() { return ParseOr(); }

  // The source range spans both operands, so an error on the node marks the whole expression. op
  // must be a spelling that the operator map in Expr contains, since that lookup throws for
  // others.
  int Binary(const char* op, int l, int r) {
    Node n;
    n.kind = Node::Binary;
    n.text = op;
    n.args = {l, r};
    n.start = nodes_[l].start;
    n.end = nodes_[r].end;
    return NewNode(std::move(n));
  }

  int ParseOr() {
    int l = ParseAnd();
    while (IsWord("OR") || IsOp("||")) {
      ++pos_;
      l = Binary("OR", l, ParseAnd());
    }
    return l;
  }
  int ParseAnd() {
    int l = ParseNot();
    while (IsWord("AND") || IsOp("&&")) {
      ++pos_;
      l = Binary("AND", l, ParseNot());
    }
    return l;
  }
  // NOT binds looser than comparisons: NOT C>O reads NOT (C>O).
  int ParseNot() {
    // NOT directly followed by a parenthesis is left to ParsePrimary as a function call, so
    // NOT(C)>O compares the result of NOT(C) with O.
    if (IsWord("NOT") && !IsPunct("(", 1)) {
      const Token* t = Peek();
      ++pos_;
      int a = ParseNot();
      Node n;
      n.kind = Node::Unary;
      n.text = "NOT";
      n.args = {a};
      n.start = t->start;
      n.end = nodes_[a].end;
      return NewNode(std::move(n));
    }
    return ParseCmp();
  }
  int ParseCmp() {
    int l = ParseAdd();
    for (;;) {
      const char* op = nullptr;
      // Operator tokens are compared whole, so > does not match a >= token and the order of the
      // list is irrelevant.
      for (const char* c : {">", "<", ">=", "<=", "=", "==", "<>", "!="})
        if (IsOp(c)) op = c;
      if (!op) return l;
      std::string o = op;
      // The alternative spellings are folded here because Expr knows only = and <>. The loop makes
      // chains left-associative: A>B>C compares the outcome of A>B with C.
      if (o == "==") o = "=";
      if (o == "!=") o = "<>";
      ++pos_;
      int r = ParseAdd();
      static const std::set<std::string> names = {">", "<", ">=", "<=", "=", "<>"};
      l = Binary(names.find(o)->c_str(), l, r);
    }
  }
  int ParseAdd() {
    int l = ParseMul();
    while (IsOp("+") || IsOp("-")) {
      const char* op = IsOp("+") ? "+" : "-";
      ++pos_;
      l = Binary(op, l, ParseMul());
    }
    return l;
  }
  int ParseMul() {
    int l = ParseUnary();
    while (IsOp("*") || IsOp("/")) {
      const char* op = IsOp("*") ? "*" : "/";
      ++pos_;
      l = Binary(op, l, ParseUnary());
    }
    return l;
  }
  int ParseUnary() {
    if (IsOp("-") || IsOp("+")) {
      const Token* t = Peek();
      std::string op = t->text;
      ++pos_;
      // The operand is read at this level and then by ParsePow, so the sign applies after the
      // power: -2^2 is -(2^2) = -4. A unary plus adds no node.
      int a = ParseUnary();
      if (op == "+") return a;
      Node n;
      n.kind = Node::Unary;
      n.text = op;
      n.args = {a};
      n.start = t->start;
      n.end = nodes_[a].end;
      return NewNode(std::move(n));
    }
    return ParsePow();
  }
  int ParsePow() {
    int l = ParsePrimary();
    if (IsOp("^")) {
      ++pos_;
      // Reading the right side through ParseUnary permits 2^-1 and groups repeated powers from the
      // right: 2^3^2 is 2^9 = 512.
      l = Binary("^", l, ParseUnary());  // right-associative
    }
    return l;
  }
  int ParsePrimary() {
    const Token* t = Peek();
    if (!t) FailUnexpected();
    Node n;
    n.start = t->start;
    n.end = t->end;
    if (t->kind == TokenKind::Number) {
      ++pos_;
      n.kind = Node::Num;
      n.num = t->number;
      return NewNode(std::move(n));
    }
    if (t->kind == TokenKind::String) {
      ++pos_;
      n.kind = Node::Str;
      n.text = t->text;
      return NewNode(std::move(n));
    }
    if (IsPunct("(")) {
      ++pos_;
      int e = ParseExpr();
      if (!IsPunct(")")) {
        if (!Peek() || IsPunct(";")) Fail(kErrMissingRightParen, Peek(), "");
        FailUnexpected();
      }
      ++pos_;
      // Parentheses leave no node behind: the inner node is returned as it is, and its source
      // range excludes them.
      return e;
    }
    if (t->kind == TokenKind::Identifier) {
      ++pos_;
      n.text = t->text;
      if (IsPunct("(")) {
        const Token* open = Peek();
        ++pos_;
        n.kind = Node::Call;
        // An empty list is allowed here, and CallByName checks the count later. After a comma
        // another expression is required, so MA(C,) fails at the closing parenthesis.
        if (!IsPunct(")")) {
          for (;;) {
            n.args.push_back(ParseExpr());
            if (IsPunct(",")) { ++pos_; continue; }
            break;
          }
        }
        if (!IsPunct(")")) {
          if (!Peek() || IsPunct(";")) {
            // At a semicolon the error marks that semicolon; at the end of the text there is no
            // token to mark, so it points to the opening parenthesis.
            const Token* at = Peek() ? Peek() : open;
            throw ParseFailure{MakeError(kErrMissingRightParen, at->start, at->end, "")};
          }
          FailUnexpected();
        }
        n.end = Peek()->end;
        ++pos_;
        return NewNode(std::move(n));
      }
      if (IsPunct(".") && Peek(1) && Peek(1)->kind == TokenKind::Identifier) {
        n.kind = Node::Ref;
        n.line = Peek(1)->text;
        n.end = Peek(1)->end;
        pos_ += 2;
        if (IsPunct("#")) {
          // pos_ still stands on the #, so the period word is one token ahead. A period of 0 in
          // the node means none was written, which is why a 0 from PeriodFromWord has to be an
          // error.
          const Token* p = Peek(1);
          if (!p || p->kind != TokenKind::Identifier) Fail(kErrUnknownPeriod, p, p ? p->text : "");
          n.period = PeriodFromWord(p->text);
          if (!n.period) Fail(kErrUnknownPeriod, p, p->text);
          n.end = p->end;
          pos_ += 2;
        }
        return NewNode(std::move(n));
      }
      n.kind = Node::Name;
      return NewNode(std::move(n));
    }
    FailUnexpected();
  }

  std::vector<Token> toks_;
  size_t pos_ = 0;
  std::vector<Node>& nodes_;
};

}  // namespace

class Compiler {
 public:
  // Only a reference to resolver is kept, so it must outlive the Compiler. Parameter names are
  // upper-cased to match the identifiers from Tokenize.
  Compiler(const std::vector<ParamDef>& params, const FormulaResolver& resolver)
      : resolver_(resolver) {
    prog_ = std::make_shared<Program>();
    prog_->params_ = params;
    for (auto& p : prog_->params_) p.name = Upper(p.name);
  }

  CompileResult Run(std::string_view source) {
    CompileResult res;
    std::vector<Error> lexErrors;
    auto toks = Tokenize(source, &lexErrors);
    res.errors = lexErrors;
    Parser parser(std::move(toks), nodes_);
    std::vector<Parser::Statement> stmts;
    parser.ParseAll(stmts, res.errors);
    if (stmts.empty() && res.errors.empty())
      res.errors.push_back(MakeError(kErrEmptyFormula, 0, static_cast<int>(source.size()), ""));
    // Statements that parsed are compiled even if others failed, so that naming and argument
    // errors are reported in the same run.
    for (auto& st : stmts) {
      try {
        CompileStatement(st);
      } catch (const ParseFailure& f) {
        res.errors.push_back(f.error);
      }
    }
    if (!res.errors.empty()) {
      // Errors arrive grouped by phase and are put in source order; for equal positions the stable
      // sort keeps lexer, then parser, then compiler.
      std::stable_sort(res.errors.begin(), res.errors.end(),
                       [](const Error& a, const Error& b) { return a.start < b.start; });
      return res;
    }
    Schedule();
    prog_->slotCount_ = static_cast<int>(prog_->ops_.size());
    // One operation or one referenced program that is not causal is enough to clear the flag for
    // the whole program.
    for (const auto& op : prog_->ops_)
      if (!IsCausal(op->code)) prog_->causal_ = false;
    for (const auto& sub : prog_->subs_)
      if (!sub->causal_) prog_->causal_ = false;
    prog_->FindUpdateReads();
    res.program = prog_;
    return res;
  }

 private:
  [[noreturn]] void Fail(int number, const Node& n, const std::string& what) {
    throw ParseFailure{MakeError(number, n.start, n.end, what)};
  }

  // Orders operations by depth (stable), so that independent operations of one depth sit
  // side by side: the evaluator runs neighbouring recursive filters in one interleaved pass.
  void Schedule() {
    // Inputs have lower slots than their users, so one forward pass finds all depths. For slots 0
    // C, 1 constant, 2 MA(0,1) and 3 O the levels are 0, 0, 1, 0, the new order is 0, 1, 3, 2, and
    // where maps 2 to 3 and 3 to 2.
    auto& ops = prog_->ops_;
    const size_t n = ops.size();
    std::vector<int> level(n, 0);
    for (size_t i = 0; i < n; ++i)
      for (int j = 0; j < ops[i]->argc; ++j) level[i] = std::max(level[i], level[ops[i]->a[j]] + 1);
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return level[x] < level[y]; });
    std::vector<int> where(n);
    for (size_t k = 0; k < n; ++k) where[order[k]] = static_cast<int>(k);
    std::vector<std::shared_ptr<Program::Op>> sorted(n);
    for (size_t k = 0; k < n; ++k) {
      sorted[k] = ops[order[k]];
      // Each operation occurs once in the order, so its inputs are translated exactly once. An
      // input has a smaller level than its user, so it still comes first after sorting.
      for (int j = 0; j < sorted[k]->argc; ++j) sorted[k]->a[j] = where[sorted[k]->a[j]];
    }
    ops = std::move(sorted);
    // Every table of slots must be translated along with ops; -1 stands for no slot and is kept.
    // cse_ is not translated, so Emit must not be called after this.
    for (auto& s : prog_->outputSlots_) s = s < 0 ? s : where[s];
    for (auto& s : prog_->outputSlots2_) s = s < 0 ? s : where[s];
    for (auto& [k, v] : vars_) v = v < 0 ? v : where[v];
  }

  // Hash-consing: an operation with the same code and inputs is emitted once.
  int Emit(int code, std::initializer_list<int> args, double k = 0, const std::string& s = {},
           int sub = -1, int subOut = 0, int period = 0) {
    // The key must contain everything that affects the result, so a new field in Op that changes
    // the value belongs here too. Argument order counts: A+B and B+A get separate slots.
    std::string key = std::to_string(code) + "|" + std::to_string(k) + "|" + s + "|" +
                      std::to_string(sub) + "|" + std::to_string(subOut) + "|" + std::to_string(period);
    for (int a : args) key += "|" + std::to_string(a);
    if (code == opConst) {
      char buf[64];
      // std::to_string gives six decimals, so 0.0000001 and 0 would share a key and become one
      // constant. The hexadecimal form tells them apart.
      std::snprintf(buf, sizeof buf, "%a", k);  // exact constant identity
      key += buf;
    }
    auto it = cse_.find(key);
    if (it != cse_.end()) return it->second;
    auto op = std::make_shared<Program::Op>();
    op->code = code;
    op->k = k;
    op->s = s;
    op->sub = sub;
    op->subOut = subOut;
    op->period = period;
    int i = 0;
    bool allScalar = true;
    for (int a : args) {
      op->a[i++] = a;
      // The inputs must be valid slots already in the program, as their scalar flags are read
      // here.
      if (!prog_->ops_[a]->scalar) allScalar = false;
    }
    op->argc = i;
    // Constants, parameters and similar sources are single values whatever their inputs. Otherwise
    // the flag needs an element-wise operation with at least one input and only single-value
    // inputs, so one bar column among the inputs clears it.
    op->scalar = code == opConst || code == opParam || code == opPeriod || code == opCapital ||
                 code == opFinance || code == opHost || code == opNull ||
                 (code >= opBetweenOpen && code <= opBetweenEnd) ||
                 (IsElementWise(code) && allScalar && i > 0);
    prog_->ops_.push_back(op);
    int slot = static_cast<int>(prog_->ops_.size()) - 1;
    cse_[key] = slot;
    return slot;
  }

  void CompileStatement(Parser::Statement& st) {
    if (!st.name.empty()) {
      for (const auto& p : prog_->params_)
        if (p.name == st.name)
          throw ParseFailure{MakeError(kErrAssignToParameter, st.nameStart, st.nameEnd, st.name)};
      if (vars_.count(st.name))
        throw ParseFailure{MakeError(kErrDuplicateName, st.nameStart, st.nameEnd, st.name)};
    }
    // The reference stays valid through the recursive calls because nodes_ no longer grows once
    // parsing is done.
    const Node& top = nodes_[st.expr];
    int slot = -1, slot2 = -1;
    if (top.kind == Node::Call && IsDrawingFunction(top.text)) {
      CompileDrawing(top, st.info, slot, slot2);
    } else {
      slot = Expr(st.expr);
    }
    // The name is recorded only after its expression compiled, so a statement cannot read its own
    // result, and later uses of a failed statement's name may be reported as unknown too.
    if (!st.name.empty()) vars_[st.name] = slot;
    if (!st.assign) {
      // The three output vectors run in parallel and must grow together; slot2 stays -1 for
      // outputs with a single column.
      prog_->outputs_.push_back(st.info);
      prog_->outputSlots_.push_back(slot);
      prog_->outputSlots2_.push_back(slot2);
    }
  }

  void CheckArgs(const Node& n, size_t want) {
    if (n.args.size() != want)
      Fail(kErrArgumentCount, n, n.text + " 需要 " + std::to_string(want) + " 个参数");
  }

  // Fills info with the kind and its constants and returns the columns to evaluate in slot and
  // slot2. The condition is merged into the position through opSelect, so it has no slot of its
  // own in the outputs.
  void CompileDrawing(const Node& n, OutputInfo& info, int& slot, int& slot2) {
    const std::string& f = n.text;
    auto num = [&](size_t i) { return Expr(n.args[i]); };
    if (f == "DRAWTEXT") {
      CheckArgs(n, 3);
      // The string is taken straight from its node; passing it to Expr would raise an error or
      // read it as another instrument's field.
      const Node& s = nodes_[n.args[2]];
      if (s.kind != Node::Str) Fail(kErrIncomplete, s, "DRAWTEXT 的第三个参数应是字符串");
      info.kind = DrawKind::Text;
      info.text = s.text;
      slot = Emit(opSelect, {num(0), num(1)});
    } else if (f == "DRAWICON" || f == "DRAWNUMBER") {
      CheckArgs(n, 3);
      info.kind = f == "DRAWICON" ? DrawKind::Icon : DrawKind::Number;
      slot = Emit(opSelect, {num(0), num(1)});
      slot2 = num(2);
    } else if (f == "DRAWLINE") {
      CheckArgs(n, 5);
      info.kind = DrawKind::StraightLine;
      slot = Emit(opSelect, {num(0), num(1)});
      slot2 = Emit(opSelect, {num(2), num(3)});
      info.thick = ConstantOf(n.args[4], 0);  // expand mode
    } else if (f == "STICKLINE") {
      CheckArgs(n, 5);
      info.kind = DrawKind::StickLine;
      int c = num(0);
      slot = Emit(opSelect, {c, num(1)});
      slot2 = Emit(opSelect, {c, num(2)});
      // For a stick, thick carries the width argument and replaces a value set by a LINETHICK
      // word, since the attributes were parsed before this runs.
      info.thick = ConstantOf(n.args[3], -1);
      if (ConstantOf(n.args[4], 0) != 0) info.style |= kLineStick;  // hollow stick
    } else {  // POLYLINE, PARTLINE
      CheckArgs(n, 2);
      info.kind = f == "POLYLINE" ? DrawKind::PolyLine : DrawKind::PartLine;
      slot = Emit(opSelect, {num(0), num(1)});
    }
  }

  int ConstantOf(int node, int dflt) {
    const Node& n = nodes_[node];
    // Only a bare number literal counts, with its fraction cut off: 2.7 gives 2. A parameter or a
    // sum such as 1+1 gives dflt, and is compiled merely so that its errors are reported.
    if (n.kind == Node::Num) return static_cast<int>(n.num);
    Expr(node);  // still checked
    return dflt;
  }

  int Expr(int idx) {
    const Node& n = nodes_[idx];
    switch (n.kind) {
      case Node::Num: return Emit(opConst, {}, n.num);
      case Node::Str: {
        // "CODE$FIELD" reads that field of another instrument's bars.
        const size_t dollar = n.text.find('$');
        // The text before the first $ is the instrument and must not be empty. "ABC$close" gives
        // field 3 of ABC; the field is upper-cased here because Tokenize leaves strings alone. An
        // unknown field ends in the string error below.
        if (dollar != std::string::npos && dollar > 0) {
          std::string field = n.text.substr(dollar + 1);
          for (char& c : field) c = (char)std::toupper((unsigned char)c);
          static const std::map<std::string, int> fields = {{"OPEN", 0}, {"HIGH", 1}, {"LOW", 2},
                                                            {"CLOSE", 3}, {"VOL", 4}, {"AMOUNT", 5}};
          if (auto f = fields.find(field); f != fields.end())
            return Emit(opOther, {}, f->second, n.text.substr(0, dollar));
        }
        Fail(kErrStringArgument, n, "\"" + n.text + "\"");
      }
      case Node::Unary: {
        int a = Expr(n.args[0]);
        return Emit(n.text == "NOT" ? opNot : opNeg, {a});
      }
      case Node::Binary: {
        int l = Expr(n.args[0]);
        int r = Expr(n.args[1]);
        // ^ uses the same code as POW, so A^2 and POW(A,2) share one slot.
        static const std::map<std::string, int> ops = {
            {"+", opAdd}, {"-", opSub}, {"*", opMul}, {"/", opDiv}, {"^", opPow},
            {">", opGt},  {"<", opLt},  {">=", opGe}, {"<=", opLe}, {"=", opEq},
            {"<>", opNe}, {"AND", opAnd}, {"OR", opOr}};
        return Emit(ops.at(n.text), {l, r});
      }
      case Node::Name: {
        // The lookup order sets what hides what: variables, parameters, bar data, then functions.
        // After C:=O; a later C reads the variable, not the closing price.
        auto v = vars_.find(n.text);
        if (v != vars_.end()) {
          if (v->second < 0) Fail(kErrIncomplete, n, n.text);
          return v->second;
        }
        for (size_t i = 0; i < prog_->params_.size(); ++i)
          if (prog_->params_[i].name == n.text) return Emit(opParam, {}, static_cast<double>(i));
        int d = DataCode(n.text);
        if (d >= 0) return Emit(d, {});
        const FunctionInfo* fi = FindFunction(n.text);
        // A function that needs no arguments may be written without parentheses; one that needs
        // some gets an argument-count error, which says more than an unknown name.
        if (fi && fi->minArgs == 0) return CallByName(n);
        if (fi) Fail(kErrArgumentCount, n, n.text + " 需要 " + std::to_string(fi->minArgs) + " 个参数");
        Fail(kErrUnknownName, n, n.text);
      }
      case Node::Call: return CallByName(n);
      case Node::Ref: return Reference(n);
    }
    Fail(kErrIncomplete, n, "");
  }

  int Reference(const Node& n) {
    // An empty resolver is treated like one that does not know the formula.
    ProgramPtr sub = resolver_ ? resolver_(n.text) : nullptr;
    if (!sub) {
      // A parameter or variable followed by ".5" would have been a number; this is a formula.
      Fail(kErrUnknownFormula, n, n.text);
    }
    int out = sub->FindOutput(n.line);
    if (out < 0) Fail(kErrUnknownLine, n, n.text + "." + n.line);
    int subIndex = -1;
    // A formula used several times keeps one entry in subs_, matched by pointer. The equal index
    // lets Emit merge repeated references to the same line and period.
    for (size_t i = 0; i < prog_->subs_.size(); ++i)
      if (prog_->subs_[i] == sub) subIndex = static_cast<int>(i);
    if (subIndex < 0) {
      prog_->subs_.push_back(sub);
      subIndex = static_cast<int>(prog_->subs_.size()) - 1;
    }
    return Emit(opFormula, {}, 0, {}, subIndex, out, n.period);
  }

  int CallByName(const Node& n) {
    const FunctionInfo* fi = FindFunction(n.text);
    if (!fi) Fail(kErrUnknownFunction, n, n.text);
    int argc = static_cast<int>(n.args.size());
    if (argc < fi->minArgs || argc > fi->maxArgs) {
      std::string want = fi->minArgs == fi->maxArgs ? std::to_string(fi->minArgs)
                                                    : std::to_string(fi->minArgs) + "-" + std::to_string(fi->maxArgs);
      Fail(kErrArgumentCount, n, n.text + " 需要 " + want + " 个参数");
    }
    // Colours and styles make no sense inside an expression, so they go to a throwaway OutputInfo
    // and the second column is not returned.
    if (IsDrawingFunction(n.text)) {
      // Nested inside an expression a drawing function gives its position values.
      OutputInfo ignored;
      int s1 = -1, s2 = -1;
      CompileDrawing(n, ignored, s1, s2);
      return s1;
    }
    int code = DataCode(n.text);
    if (code >= 0 && argc == 0) return Emit(code, {});
    code = FunctionCode(n.text);
    std::vector<int> args;
    for (int a : n.args) args.push_back(Expr(a));
    if (code == opFinance) {
      // The id has to be a literal because it is stored in the operation itself, not passed as an
      // input.
      const Node& idn = nodes_[n.args[0]];
      if (idn.kind != Node::Num) Fail(kErrIncomplete, idn, "FINANCE 的参数应是编号");
      return Emit(opFinance, {}, idn.num);
    }
    if (code < 0) {  // host-supplied figure
      std::initializer_list<int> none = {};
      if (args.empty()) return Emit(opHost, none, 0, n.text);
      return Emit(opHost, {args[0]}, 0, n.text);
    }
    if (code == opSma && n.text == "MEMA") {
      // MEMA(X,N) becomes SMA(X,N,1), so both spellings share a slot.
      int one = Emit(opConst, {}, 1.0);
      return Emit(opSma, {args[0], args[1], one});
    }
    switch (args.size()) {
      case 0: return Emit(code, {});
      case 1: return Emit(code, {args[0]});
      case 2: return Emit(code, {args[0], args[1]});
      default: return Emit(code, {args[0], args[1], args[2]});
    }
  }

  std::shared_ptr<Program> prog_;
  const FormulaResolver& resolver_;
  std::vector<Node> nodes_;
  std::unordered_map<std::string, int> cse_;
  std::map<std::string, int> vars_;
};

CompileResult Compile(std::string_view source, const std::vector<ParamDef>& params,
                      const FormulaResolver& resolver) {
  // Library exceptions such as a failed allocation become one error that covers the whole source,
  // so the caller sees a failed result.
  try {
    Compiler c(params, resolver);
    return c.Run(source);
  } catch (const std::exception&) {
    CompileResult r;
    r.errors.push_back(MakeError(kErrIncomplete, 0, static_cast<int>(source.size()), ""));
    return r;
  }
}

int Program::FindOutput(std::string_view name) const {
  const std::string key = Upper(name);  // names are stored upper case, as the language reads them
  // Returns the position in outputs_, which Reference stores as subOut, or -1. Variables made with
  // := are not outputs and so cannot be found.
  for (size_t i = 0; i < outputs_.size(); ++i)
    if (outputs_[i].name == key) return static_cast<int>(i);
  return -1;
}

// The values follow the order of params_, the same index that opParam operations carry.
std::vector<double> Program::DefaultParams() const {
  std::vector<double> v;
  for (const auto& p : params_) v.push_back(p.defValue);
  return v;
}

// Expects an upper-case word. The first matching table decides, so a word that is both bar data
// and a function counts as data; this looks at built-in words only, not at a formula's own
// variables.
NameKind ClassifyName(std::string_view upperName) {
  std::string n(upperName);
  if (DataCode(n) >= 0) return NameKind::Data;
  if (FindFunction(n)) return NameKind::Function;
  OutputInfo o;
  if (ParseAttribute(n, o)) return NameKind::Attribute;
  if (PeriodFromWord(n)) return NameKind::Period;
  return NameKind::None;
}

}  // namespace kr::eval
