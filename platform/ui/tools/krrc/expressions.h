// The third stage: a cursor over a statement's tokens, and the two expression grammars
// on it, rc's for resource statements and C's for #if.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "krrc.h"
#include "lexer.h"
#include "preprocessor.h"

namespace krrc {

class Cursor {
 public:
  Cursor(std::vector<Token> toks, Loc endLoc) : t_(std::move(toks)) {
    Token e;
    e.kind = Tk::End;
    e.loc = endLoc;
    t_.push_back(e);
  }
  const Token& Peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  Token Next() {
    Token t = Peek();
    if (p_ < t_.size() - 1) ++p_;
    return t;
  }
  bool AtEnd() const { return Peek().kind == Tk::End; }
  bool IsPunct(const char* p, size_t k = 0) const { return Peek(k).kind == Tk::Punct && Peek(k).text == p; }
  bool IsWord(const char* w, size_t k = 0) const { return Peek(k).kind == Tk::Ident && EqNoCase(Peek(k).text, w); }
  bool Accept(const char* p) {
    if (IsPunct(p)) {
      Next();
      return true;
    }
    return false;
  }
  void Expect(const char* p) {
    if (!Accept(p)) Fail(Peek().loc, std::string("expected '") + p + "' before " + Describe(Peek()));
  }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tk::End: return "the end of the script";
      case Tk::String: return "text \"" + t.text + "\"";
      default: return "'" + t.text + "'";
    }
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  bool IsEndBlock() const { return IsWord("END") || IsPunct("}"); }
  void ExpectBegin() {
    if (!IsBegin()) Fail(Peek().loc, "expected BEGIN before " + Describe(Peek()));
    Next();
  }
  void ExpectEndBlock() {
    if (!IsEndBlock()) Fail(Peek().loc, "expected END before " + Describe(Peek()));
    Next();
  }

 private:
  std::vector<Token> t_;
  size_t p_ = 0;
};

struct Value {
  uint32_t v = 0;
  uint32_t notMask = 0;  // bits named with NOT: taken out of the statement's default style
  bool isLong = false;
};

// A value of a resource statement can start here.
bool StartsValue(const Cursor& c);
// rc's grammar; names are the built-in constants.
Value ParseValue(Cursor& c);
// C's grammar for #if: "defined" asks the macros, unknown names are 0.
Value ParseIfExpression(Cursor& c, const std::map<std::string, Macro>& macros);

}  // namespace krrc
