// krrc: compiles resource scripts (.rc) into a C++ source holding the module's resource
// tables in the Win32 binary layouts (dialog templates, menu templates, string blocks,
// accelerator tables, DIBs, icon groups, version blocks, raw data). The generated source
// registers its tables with platform_ui when the module loads.
//
//   krrc -o out.cpp [-d out.d] [-I dir]... [-D name[=value]]... script.rc
//
// Errors are reported as "file:line: error: text" and the tool exits with status 1
// without writing the output.
//
// The stages, a file pair each: preprocessor, lexer, expressions, compiler (with one
// compile_<kind>.cpp per resource kind) and writer; constants.* holds the names every script
// knows, krrc.h what the stages share.
#include <cstdio>
#include <fstream>
#include <string>

#include "compiler.h"
#include "preprocessor.h"
#include "writer.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: krrc -o out.cpp [-d out.d] [-I dir]... [-D name[=value]]... script.rc\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, dep, input;
  krrc::Preprocessor pp;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (a.size() > 2) dst = a.substr(2);
      else if (i + 1 < argc) dst = argv[++i];
      else return false;
      return true;
    };
    if (a.rfind("-o", 0) == 0) {
      if (!value(out)) return Usage();
    } else if (a.rfind("-d", 0) == 0) {
      if (!value(dep)) return Usage();
    } else if (a.rfind("-I", 0) == 0) {
      std::string d;
      if (!value(d)) return Usage();
      pp.includeDirs.push_back(d);
    } else if (a.rfind("-D", 0) == 0) {
      std::string d;
      if (!value(d)) return Usage();
      size_t eq = d.find('=');
      krrc::Macro m;
      m.body = eq == std::string::npos ? "1" : d.substr(eq + 1);
      pp.macros[d.substr(0, eq)] = m;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      if (!input.empty()) return Usage();
      input = a;
    }
  }
  if (input.empty() || out.empty()) return Usage();
  pp.macros["RC_INVOKED"] = krrc::Macro{"1", false};
  try {
    pp.Run(input, nullptr);
    krrc::Compiler c(pp);
    c.Run();
    std::string text = krrc::Generate(c.resources, input);
    std::string tmp = out + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      if (!f || !(f << text) || !f.flush()) {
        std::fprintf(stderr, "krrc: cannot write '%s'\n", tmp.c_str());
        return 1;
      }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
      std::fprintf(stderr, "krrc: cannot write '%s'\n", out.c_str());
      return 1;
    }
    if (!dep.empty()) {
      std::ofstream d(dep, std::ios::binary | std::ios::trunc);
      d << krrc::DepEscape(out) << ":";
      for (const std::string& p : pp.deps) d << " \\\n  " << krrc::DepEscape(p);
      d << "\n";
    }
  } catch (const krrc::CompileError& e) {
    std::fprintf(stderr, "%s:%d: error: %s\n", e.loc.file.c_str(), e.loc.line, e.what());
    return 1;
  }
  return 0;
}
