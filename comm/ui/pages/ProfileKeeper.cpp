#include "ProfileKeeper.h"

#include <cctype>
#include <map>
#include <vector>

#include "KqConfigBase.h"

namespace {

struct Section {
  std::string name;  // empty for the text before the first section
  std::string text;  // its lines, line ends included
};

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos || e < b ? std::string() : s.substr(b, e - b + 1);
}

// Lowered ASCII letters only: the names are GBK.
std::string Key(const std::string& name) {
  std::string k = name;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return k;
}

// A section without the blank lines that end it.
std::string Body(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '\t'))
    --end;
  return text.substr(0, end);
}

// The file cut at each line that opens a section; the pieces put together are the file.
std::vector<Section> Split(const std::string& text) {
  std::vector<Section> out(1);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    std::string t = Trimmed(line);
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos) {
      out.push_back({Trimmed(t.substr(1, t.find(']') - 1)), std::string()});
    }
    out.back().text += line;
    at = end;
  }
  return out;
}

bool ReadAll(const CString& path, std::string* out) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  std::string bytes((size_t)file.GetLength(), '\0');
  UINT n = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
  bytes.resize(n);
  *out = bytes;
  return true;
}

}  // namespace

CProfileKeeper::CProfileKeeper(const CString& strPath) : m_strPath(strPath) {
  m_bExisted = ReadAll(strPath, &m_strKept);
}

bool CProfileKeeper::IsSettingsSection(const std::string& strName) {
  if (strName == "站点公共信息" || strName.rfind("代理", 0) == 0) return true;
  for (char market = 1; market <= 7; ++market) {
    std::string word = (LPCSTR)(CKqConfigBase::GetSectionWord(market) + "-");
    if (strName.rfind(word, 0) == 0) return true;
  }
  return false;
}

std::string CProfileKeeper::Merge(const std::string& strKept, const std::string& strNow) {
  std::vector<Section> kept = Split(strKept), now = Split(strNow);
  // Each name of the file now, in order, for the sections that others may have changed.
  std::map<std::string, std::vector<const Section*>> others;
  for (size_t i = 1; i < now.size(); ++i)
    if (!IsSettingsSection(now[i].name)) others[Key(now[i].name)].push_back(&now[i]);
  std::string out = now[0].text;
  for (size_t i = 1; i < kept.size(); ++i) {
    if (IsSettingsSection(kept[i].name)) {
      out += kept[i].text;
      continue;
    }
    auto& still = others[Key(kept[i].name)];
    if (still.empty()) continue;  // removed meanwhile
    // The blank lines after a section come and go as sections are added behind it.
    out += Body(still.front()->text) == Body(kept[i].text) ? kept[i].text : still.front()->text;
    still.erase(still.begin());
  }
  // Sections others added meanwhile, in their order.
  for (size_t i = 1; i < now.size(); ++i) {
    if (IsSettingsSection(now[i].name)) continue;
    auto& left = others[Key(now[i].name)];
    for (auto it = left.begin(); it != left.end(); ++it) {
      if (*it != &now[i]) continue;
      out += now[i].text;
      left.erase(it);
      break;
    }
  }
  return out;
}

bool CProfileKeeper::Restore() const {
  std::string now;
  bool exists = ReadAll(m_strPath, &now);
  std::string text = Merge(m_strKept, exists ? now : std::string());
  if (exists && text == now) return true;
  if (!m_bExisted && text.empty()) return !exists || ::DeleteFileA(m_strPath);
  // Written beside it and renamed over it: an interrupted restore leaves one whole file.
  CString temp = m_strPath + ".restore";
  try {
    CFile file(temp, CFile::modeCreate | CFile::modeWrite);
    if (!text.empty()) file.Write(text.data(), (UINT)text.size());
    file.Close();
  } catch (CException* e) {
    e->Delete();
    ::DeleteFileA(temp);
    return false;
  }
  if (::MoveFileExA(temp, m_strPath, MOVEFILE_REPLACE_EXISTING)) return true;
  ::DeleteFileA(temp);
  return false;
}
