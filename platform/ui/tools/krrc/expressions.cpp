// Expressions: rc binds | and & loosest and lets NOT take bits out of a default style;
// #if follows C's precedence.
#include "expressions.h"

#include "constants.h"

namespace krrc {
namespace {

// Evaluates an expression while reading it from a cursor, by recursive descent, in one of two
// grammars chosen at construction. For resource statements each binding level has a method, from
// Or down to Unary, and results are unsigned 32-bit values that also carry the bits named with
// NOT. For #if a single method climbs a precedence table and computes on signed values. Both end
// in Primary for numbers and names. The cursor is left on the first token that does not continue
// the expression, so the caller decides whether that token is allowed.
class ExprParser {
 public:
  ExprParser(Cursor& c, bool ifMode, const std::map<std::string, Macro>* macros)
      : c_(c), if_(ifMode), macros_(macros) {}

  Value Parse() { return if_ ? Binary(0) : Or(); }

 private:
  // rc expressions: | and & bind loosest, then + -, then * /, then unary - ~ NOT.
  Value Or() {
    Value a = And();
    while (c_.IsPunct("|")) {
      c_.Next();
      Value b = And();
      // Bits named with NOT on the right leave what was gathered so far: 0x50000000 | NOT
      // 0x10000000 gives 0x40000000. The mask is also passed on, so the caller can take the same
      // bits out of its default style.
      a.v = (a.v & ~b.notMask) | b.v;
      a.notMask |= b.notMask;
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value And() {
    Value a = Add();
    while (c_.IsPunct("&")) {
      c_.Next();
      Value b = Add();
      a.v &= b.v;
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Add() {
    Value a = Mul();
    while (c_.IsPunct("+") || c_.IsPunct("-")) {
      bool plus = c_.Next().text == "+";
      Value b = Mul();
      // Unsigned arithmetic wraps at 32 bits, which is how 0 - 1 becomes 0xFFFFFFFF.
      a.v = plus ? a.v + b.v : a.v - b.v;
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Mul() {
    Value a = Unary();
    while (c_.IsPunct("*") || c_.IsPunct("/")) {
      Token op = c_.Next();
      Value b = Unary();
      if (op.text == "/") {
        if (b.v == 0) Fail(op.loc, "division by zero");
        a.v /= b.v;
      } else {
        a.v *= b.v;
      }
      a.isLong |= b.isLong;
    }
    return a;
  }
  Value Unary() {
    if (c_.IsWord("NOT")) {
      c_.Next();
      Value b = Unary();
      Value r;
      // NOT sets no bits itself; it only names bits to remove.
      r.notMask = b.v;
      r.v = 0;
      return r;
    }
    if (c_.Accept("-")) {
      Value b = Unary();
      b.v = 0u - b.v;
      return b;
    }
    if (c_.Accept("~")) {
      Value b = Unary();
      b.v = ~b.v;
      return b;
    }
    if (c_.Accept("(")) {
      Value b = Or();
      c_.Expect(")");
      return b;
    }
    return Primary();
  }

  Value Primary() {
    Token t = c_.Next();
    Value r;
    if (t.kind == Tk::Number) {
      r.v = t.value;
      r.isLong = t.isLong;
      return r;
    }
    if (t.kind == Tk::Ident) {
      auto it = Builtins().find(t.text);
      if (it != Builtins().end()) {
        r.v = it->second;
        return r;
      }
      if (if_) return r;  // undefined names are 0 in #if
      Fail(t.loc, "undefined symbol '" + t.text + "'");
    }
    Fail(t.loc, "expected a number before " + Cursor::Describe(t));
  }

  // C precedence for #if.
  static int Prec(const std::string& op) {
    static const std::map<std::string, int> p = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},
                                                 {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7}, {"<=", 7},
                                                 {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},
                                                 {"*", 10}, {"/", 10}, {"%", 10}};
    auto it = p.find(op);
    // Anything that is not a binary operator, such as ")", gets -1, which is below every minimum
    // and ends the loop in Binary.
    return it == p.end() ? -1 : it->second;
  }
  Value Binary(int minPrec) {
    Value a = IfUnary();
    while (c_.Peek().kind == Tk::Punct && Prec(c_.Peek().text) > minPrec) {
      Token op = c_.Next();
      // Passing the operator's own precedence makes equal operators group to the left: in 8 - 3 -
      // 2 the inner call returns 3, a becomes 5, and the loop then gives 3.
      Value b = Binary(Prec(op.text));
      // Operands are taken as signed 32-bit, so -1 < 0 holds, and widened to 64 bits so that the
      // lowest value divided by -1 still fits.
      long long x = (int32_t)a.v, y = (int32_t)b.v, z = 0;
      const std::string& o = op.text;
      if (o == "||") z = x || y;
      else if (o == "&&") z = x && y;
      else if (o == "|") z = x | y;
      else if (o == "^") z = x ^ y;
      else if (o == "&") z = x & y;
      else if (o == "==") z = x == y;
      else if (o == "!=") z = x != y;
      else if (o == "<") z = x < y;
      else if (o == ">") z = x > y;
      else if (o == "<=") z = x <= y;
      else if (o == ">=") z = x >= y;
      else if (o == "<<") z = x << (y & 31);
      else if (o == ">>") z = x >> (y & 31);
      else if (o == "+") z = x + y;
      else if (o == "-") z = x - y;
      else if (o == "*") z = x * y;
      else {
        if (y == 0) Fail(op.loc, "division by zero");
        z = o == "/" ? x / y : x % y;
      }
      a.v = (uint32_t)z;
    }
    return a;
  }
  Value IfUnary() {
    if (c_.IsWord("defined")) {
      c_.Next();
      bool paren = c_.Accept("(");
      Token id = c_.Next();
      if (id.kind != Tk::Ident) Fail(id.loc, "defined needs a name");
      if (paren) c_.Expect(")");
      Value r;
      // Asks the script's macros alone; a built-in constant does not count as defined.
      r.v = macros_ && macros_->count(id.text) ? 1 : 0;
      return r;
    }
    if (c_.Accept("!")) {
      Value b = IfUnary();
      b.v = b.v ? 0 : 1;
      return b;
    }
    if (c_.Accept("-")) {
      Value b = IfUnary();
      b.v = 0u - b.v;
      return b;
    }
    if (c_.Accept("~")) {
      Value b = IfUnary();
      b.v = ~b.v;
      return b;
    }
    if (c_.Accept("(")) {
      Value b = Binary(0);
      c_.Expect(")");
      return b;
    }
    return Primary();
  }

  Cursor& c_;
  bool if_;
  const std::map<std::string, Macro>* macros_;
};

}  // namespace

bool StartsValue(const Cursor& c) {
  // BEGIN and END are identifiers to the lexer, so they are shut out here; otherwise a block mark
  // would be taken for the name of a constant.
  const Token& t = c.Peek();
  return t.kind == Tk::Number || (t.kind == Tk::Ident && !c.IsWord("BEGIN") && !c.IsWord("END")) ||
         c.IsPunct("(") || c.IsPunct("-") || c.IsPunct("~") || c.IsPunct("!");
}

Value ParseValue(Cursor& c) { return ExprParser(c, false, nullptr).Parse(); }

Value ParseIfExpression(Cursor& c, const std::map<std::string, Macro>& macros) {
  return ExprParser(c, true, &macros).Parse();
}

}  // namespace krrc
