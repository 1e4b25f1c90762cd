/*
 * Reads the INI text into Settings in one pass and stops at the first value it refuses, with a
 * message naming the line. Simple values are range-checked on the spot, while the lines of
 * [Services] and most of [InfoService] go to parsers of their own. An unknown section, or an
 * unknown key in a section with fixed keys, is skipped without a message, so a misspelt key leaves
 * the default standing. ParseSettings writes straight into its output; LoadSettings shields its
 * caller from a half-read file by parsing a copy.
 */
#include "server/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "wire/Frame.h"

namespace qsim {

namespace {

// '\r' counts as blank because the file is read in binary mode: with CRLF line ends, getline
// leaves it at the end of each line.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Section and key names compare without ASCII case; GBK bytes are left alone.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// Takes the whole text or nothing: trailing characters, overflow and values outside lo..hi all
// fail, and out then keeps its old value.
bool ToInt(const std::string& v, long lo, long hi, long& out) {
  if (v.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (errno || *end || n < lo || n > hi) return false;
  out = n;
  return true;
}

// The negated range test also refuses "nan", which strtod accepts: comparisons with NaN are false.
// An infinity fails the same test, so errno is not needed.
bool ToDouble(const std::string& v, double lo, double hi, double& out) {
  if (v.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  if (*end || !(d >= lo && d <= hi)) return false;
  out = d;
  return true;
}

}  // namespace

Settings Settings::Defaults() {
  Settings s;
  s.accounts["demo"] = Md5Text("demo");
  return s;
}

bool IsLoopback(const std::string& a) {
  return a == "localhost" || a == "::1" || a.rfind("127.", 0) == 0;
}

bool ParseSettings(const std::string& text, Settings& out, std::string& error) {
  std::istringstream in(text);
  std::string line, section;
  int lineNo = 0;
  // Kept for the whole text, not per section: a second [Accounts] section adds to the first
  // instead of clearing it again.
  bool accountsSeen = false;
  std::set<std::string> infoSeen;
  bool servicesSeen = false;
  while (std::getline(in, line)) {
    ++lineNo;
    line = Trim(line);
    // Only a whole line can be a comment. A later ';' belongs to the value, which the fields of a
    // [Services] line depend on.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string::npos) {
        error = "line " + std::to_string(lineNo) + ": section without ']'";
        return false;
      }
      section = Lower(Trim(line.substr(1, close - 1)));
      continue;
    }
    // The first '=' splits the line, so a value may itself contain '='.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = "line " + std::to_string(lineNo) + ": no '=' in \"" + line + "\"";
      return false;
    }
    // keyText keeps its case for keys that are data, such as user names and site codes; key is the
    // lowered form for comparing with fixed names.
    const std::string keyText = Trim(line.substr(0, eq)), key = Lower(keyText), value = Trim(line.substr(eq + 1));
    auto bad = [&](const char* what) {
      error = "line " + std::to_string(lineNo) + ": [" + section + "] " + keyText + " = \"" + value + "\": " + what;
      return false;
    };
    long n = 0;
    double d = 0;
    if (section == "server") {
      if (key == "address") {
        if (value.empty()) return bad("an address is needed");
        out.address = value;
      } else if (key == "allowremote") {
        if (!ToInt(value, 0, 1, n)) return bad("0 or 1");
        out.allowRemote = n == 1;
      } else if (key == "port") {
        if (!ToInt(value, 0, 65535, n)) return bad("a port from 0 to 65535");
        out.port = (int)n;
      } else if (key == "maxclients") {
        if (!ToInt(value, 1, 4096, n)) return bad("from 1 to 4096");
        out.maxClients = (int)n;
      } else if (key == "compressabove") {
        if (!ToInt(value, -1, 1 << 30, n)) return bad("a byte count, or -1 for never");
        out.compressAbove = (int)n;
      }
    } else if (section == "accounts") {
      // The first account line drops the default account. This happens before the line is checked,
      // so a refusal here leaves out without accounts.
      if (!accountsSeen) out.accounts.clear();
      accountsSeen = true;
      // Upper-case hex digits are accepted but stored in lower case, the form Settings::accounts
      // holds.
      std::string digest = Lower(value);
      if (digest.size() != 32 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        return bad("the MD5 text of the password (32 hex digits)");
      if (keyText.empty() || keyText.size() > 63) return bad("a user name of 1 to 63 bytes");
      // User names are case-sensitive, and a repeated name replaces the earlier digest.
      out.accounts[keyText] = digest;
    } else if (section == "market") {
      if (key == "seed") {
        if (!ToInt(value, 0, 0x7FFFFFFF, n)) return bad("a number from 0 to 2147483647");
        out.seed = (uint32_t)n;
      } else if (key == "stocks") {
        if (!ToInt(value, 2, 20000, n)) return bad("from 2 to 20000");
        out.stocks = (int)n;
      } else if (key == "othermarkets") {
        if (!ToInt(value, 0, 1, n)) return bad("0 or 1");
        out.otherMarkets = n == 1;
      } else if (key == "years") {
        if (!ToInt(value, 1, 20, n)) return bad("from 1 to 20");
        out.years = (int)n;
      } else if (key == "volatility") {
        if (!ToDouble(value, 0.0, 0.2, d)) return bad("a daily deviation from 0 to 0.2");
        out.volatility = d;
      } else if (key == "limitpercent") {
        if (!ToInt(value, 1, 50, n)) return bad("from 1 to 50");
        out.limitPercent = (int)n;
      } else if (key == "clock") {
        const std::string v = Lower(value);
        if (v == "real") out.clock = ClockMode::kReal;
        else if (v == "session") out.clock = ClockMode::kSession;
        else if (v == "manual") out.clock = ClockMode::kManual;
        else return bad("real, session or manual");
      } else if (key == "speed") {
        if (!ToDouble(value, 0.01, 100000, d)) return bad("a factor from 0.01 to 100000");
        out.speed = d;
      }
    } else if (section == "push") {
      if (key == "intervalms") {
        if (!ToInt(value, 10, 3600000, n)) return bad("from 10 to 3600000 milliseconds");
        out.pushIntervalMs = (int)n;
      } else if (key == "files") {
        // A later Files line replaces an earlier one, and an empty value pushes no files.
        out.pushFiles.clear();
        std::string name;
        std::istringstream list(value);
        while (std::getline(list, name, ',')) {
          // For a blank name find_first_not_of gives npos and the whole text is erased; the next
          // line then erases from npos + 1, which is 0, on an empty string. Empty entries, as in
          // "a,,b", are skipped.
          name.erase(0, name.find_first_not_of(" \t"));
          name.erase(name.find_last_not_of(" \t") + 1);
          if (name.empty()) continue;
          // Separators, a drive colon or a bare ".." could lead out of the settings folder, so the
          // whole line is refused.
          if (name.find_first_of("/\\:") != std::string::npos || name == "..")
            return bad("file names of the settings folder, separated by commas");
          out.pushFiles.push_back(name);
        }
      } else if (key == "commentaryseconds") {
        if (!ToInt(value, 0, 86400, n)) return bad("0 (none) to 86400 seconds of market time");
        out.commentarySeconds = (int)n;
      }
    } else if (section == "files") {
      // Any Welcome value other than "0" switches the page on, even an empty one.
      if (key == "folder") out.filesFolder = value;
      else if (key == "welcome") out.welcomePage = value != "0";
    } else if (section == "infoservice" && key == "store") {
      // Store has to be matched ahead of the general [InfoService] branch, which would otherwise
      // hand it to ParseInfoServiceLine.
      out.info.store = value;
    } else if (section == "infoservice") {
      std::string why;
      if (!ParseInfoServiceLine(keyText, value, out.info, infoSeen, why)) return bad(why.c_str());
    } else if (section == "services") {
      std::string why;
      if (!ParseServiceLine(keyText, value, out.services, !servicesSeen, why)) return bad(why.c_str());
      // Set after the first accepted line, so later ones are appended, also those of a second
      // [Services] section.
      servicesSeen = true;
    } else if (section == "info") {
      if (key == "folder") out.infoFolder = value;
      else if (key == "promptseconds") {
        if (!ToInt(value, 0, 86400, n)) return bad("seconds from 0 to 86400");
        out.promptSeconds = (int)n;
      } else if (key == "newsseconds" || key == "bulletinseconds") {
        if (!ToInt(value, 0, 86400, n)) return bad("seconds from 0 to 86400");
        (key == "newsseconds" ? out.newsSeconds : out.bulletinSeconds) = (int)n;
      }
    } else if (section == "web") {
      if (key == "port") {
        if (!ToInt(value, 0, 65535, n)) return bad("a port from 0 to 65535");
        out.webPort = (int)n;
      } else if (key == "folder") {
        out.webFolder = value;
      } else if (key == "answerseconds") {
        if (!ToInt(value, 0, 86400, n)) return bad("seconds from 0 to 86400");
        out.answerSeconds = (int)n;
      }
    } else if (section == "http") {
      if (key == "port") {
        if (!ToInt(value, 0, 65535, n)) return bad("a port from 0 to 65535");
        out.httpPort = (int)n;
      }
    } else if (section == "auth") {
      if (key == "port") {
        if (!ToInt(value, 0, 65535, n)) return bad("a port from 0 to 65535");
        out.authPort = (int)n;
      }
    }
  }
  // Checked after the last line because Address and AllowRemote may come in either order. It
  // judges the final values, including those out already held before parsing.
  if (!IsLoopback(out.address) && !out.allowRemote) {
    error = "[Server] Address " + out.address +
            " is not a loopback address: the login carries an unsalted password digest in the clear; set "
            "AllowRemote=1 to serve it anyway";
    return false;
  }
  return true;
}

// Parses into a copy of out and assigns it only at the end, so an unreadable file or a refused
// value leaves the caller's settings untouched. The error gets the path in front of the line
// message.
bool LoadSettings(const std::string& path, Settings& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream all;
  all << f.rdbuf();
  Settings parsed = out;
  if (!ParseSettings(all.str(), parsed, error)) {
    error = path + ": " + error;
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // "conf/sim.ini" gives "conf", and a bare "sim.ini" gives ".". ParseSettings has no path and
  // leaves this field alone.
  parsed.settingsFolder = slash == std::string::npos ? "." : path.substr(0, slash);
  out = parsed;
  return true;
}

}  // namespace qsim
