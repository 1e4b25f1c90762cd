// Installs the notice sounds in the program folder's tSounds under the names the program
// plays. The names are in the program's code page (this file is compiled to it), which a
// build script cannot write.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: install_sounds <source folder> <tSounds folder>\n");
    return 2;
  }
  static const char* const kNames[][2] = {
      {"success1.wav", "成功1.wav"}, {"success2.wav", "成功2.wav"}, {"success3.wav", "成功3.wav"},
      {"failure0.wav", "失败0.wav"}, {"failure1.wav", "失败1.wav"}, {"failure2.wav", "失败2.wav"},
  };
  for (const auto& n : kNames) {
    std::string from = std::string(argv[1]) + "/" + n[0], to = std::string(argv[2]) + "/" + n[1];
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
      std::fprintf(stderr, "install_sounds: cannot read %s\n", from.c_str());
      return 1;
    }
    std::string bytes;
    char buf[4096];
    for (size_t k; (k = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, k);
    std::fclose(in);
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      std::fprintf(stderr, "install_sounds: cannot write %s\n", to.c_str());
      if (out) std::fclose(out);
      return 1;
    }
    std::fclose(out);
  }
  return 0;
}
