// The first stage: reads a script and what it includes, honours the conditional and macro
// directives, and hands on the lines that remain with their file and line.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "krrc.h"

namespace krrc {

struct Line {
  std::string text;  // GBK
  Loc loc;
};

struct Macro {
  std::string body;
  bool function = false;
};

class Preprocessor {
 public:
  std::vector<std::string> includeDirs;
  std::map<std::string, Macro> macros;
  std::vector<Line> lines;
  std::set<std::string> deps;

  void Run(const std::string& path, const Loc* from) { ProcessFile(path, from, false); }

  static std::string DirOf(const std::string& p);
  std::string FindFile(const std::string& name, const std::string& curDir, bool angle) const;

  long long EvalIf(const std::string& expr, const Loc& loc);

 private:
  struct Cond {
    bool active;     // this branch is taken
    bool anyTaken;   // some branch of this #if was taken
    bool parentOn;   // the enclosing text is active
    bool sawElse;
  };

  static bool IsSystemHeader(const std::string& name);
  static std::string Decode(const std::string& raw, const Loc& loc);
  static std::string StripComments(const std::string& s, const Loc& loc);
  static std::string FirstIdent(const std::string& s);
  void ProcessFile(const std::string& path, const Loc* from, bool directivesOnly);
  void Directive(const std::string& d, const Loc& loc, std::vector<Cond>& conds, bool on);

  int depth_ = 0;
};

}  // namespace krrc
