// The simulator's settings file: an INI text in GBK with the sections Server, Accounts,
// Market, Push, Files, Auth, Info and Web. Missing keys keep their defaults; a value that cannot be used is
// an error naming the section, the key and the line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "info/InfoSettings.h"
#include "server/ServiceTable.h"

namespace qsim {

enum class ClockMode { kReal, kSession, kManual };

struct Settings {
  std::string address = "127.0.0.1";
  bool allowRemote = false;
  int port = 17709;
  int maxClients = 64;
  int compressAbove = 148;
  // user name -> MD5 text of the password, lowercase
  std::map<std::string, std::string> accounts;
  uint32_t seed = 1;
  int stocks = 300;
  // Futures (with and without order-book levels), gold and foreign exchange beside the
  // two stock exchanges.
  bool otherMarkets = false;
  int years = 5;
  double volatility = 0.02;  // daily standard deviation of the log price
  int limitPercent = 10;
  ClockMode clock = ClockMode::kReal;
  double speed = 60;
  int pushIntervalMs = 1000;
  std::string filesFolder;
  // [Files] Welcome: a "welcome.htm" the folder lacks is made (the system announcement).
  bool welcomePage = true;
  // [Push] Files: files of the simulator's settings folder (the folder of its settings
  // file), each sent as a 0x0405 answer after a quote login; the client merges it into its
  // own settings folder.
  std::vector<std::string> pushFiles;
  // [Push] CommentarySeconds: market seconds between two 0x0A08 commentary pushes; 0: none.
  int commentarySeconds = 0;
  std::string settingsFolder;
  // The authentication listener's port (on the same address); 0 takes any free port.
  int authPort = 17710;
  // [Info] Folder: files answering information requests by their names.
  std::string infoFolder;
  // [Info] NewsSeconds / BulletinSeconds: market seconds between two versions of the news
  // file and between two bulletins; 0 pushes neither.
  int newsSeconds = 0;
  int bulletinSeconds = 0;
  // [Info] PromptSeconds: market seconds between two pushed information notices (0x0906);
  // 0 pushes none.
  int promptSeconds = 600;
  // [Web]: the web site's port (the authentication's listener serves both when they are
  // the same) and the folder whose files override its pages.
  int webPort = 17710;
  // [Web] AnswerSeconds: how long after a question the expert service answers it.
  int answerSeconds = 60;
  // [Http] Port: the data download service (GET /datadl) on [Server] Address; 0 takes any
  // free port, -1 serves none.
  int httpPort = 5000;
  std::string webFolder;
  // The information service on the quote connection.
  InfoServiceSettings info = InfoServiceSettings::Defaults();
  // [Services]: the user's service list sent after each quote login (0x0C0A).
  ServiceTableSettings services = ServiceTableSettings::Defaults();

  // The account "demo" with the password "demo".
  static Settings Defaults();
};

// Reads path over the defaults; false with a message in error when the file cannot be read
// or holds a value that cannot be used.
bool LoadSettings(const std::string& path, Settings& out, std::string& error);
// Parses INI text the same way (what the file holds).
bool ParseSettings(const std::string& text, Settings& out, std::string& error);
// True for 127.0.0.0/8, "localhost" and ::1.
bool IsLoopback(const std::string& address);

}  // namespace qsim
