// The manual page describes what the program really offers: every option of --help, every key
// the window keeps for itself and every setting the settings file holds. A key, an option or a
// setting added without a word in packaging/toberick.6.in fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"

namespace {

// The manual as built, with roff's escaped hyphens made plain.
std::string Manual() {
  std::ifstream in(TOBERICK_BINARY_DIR "/packaging/toberick.6");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  for (std::size_t at = 0; (at = s.find("\\-", at)) != std::string::npos;) s.replace(at, 2, "-");
  return s;
}

// The text of one section, from its .SH line to the next one.
std::string Section(const std::string& manual, const std::string& title) {
  const std::string head = ".SH " + title + "\n";
  const std::size_t begin = manual.find(head);
  if (begin == std::string::npos) return {};
  const std::size_t end = manual.find("\n.SH ", begin + head.size());
  return manual.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool HasWord(const std::string& text, const std::string& word) {
  return std::regex_search(text, std::regex("(^|[^-A-Za-z0-9])" + word + "($|[^-A-Za-z0-9])"));
}

TEST(Manual, NamesEveryOptionOfTheHelp) {
  std::FILE* help = popen(TOBERICK_BINARY_DIR "/toberick --help", "r");
  ASSERT_NE(help, nullptr);
  std::string text;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, help)) > 0;) text.append(buffer, n);
  ASSERT_EQ(pclose(help), 0);

  std::set<std::string> options;
  const std::regex option("--[a-z][-a-z]*");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    options.insert(it->str());
  ASSERT_GT(options.size(), 10u) << text;
  const std::string described = Section(Manual(), "OPTIONS");
  ASSERT_FALSE(described.empty());
  for (const std::string& o : options)
    EXPECT_TRUE(HasWord(described, o)) << o << " is in --help but not under OPTIONS";
}

TEST(Manual, NamesEveryKeyTheWindowKeeps) {
  const std::string keys = Section(Manual(), "KEYS");
  ASSERT_FALSE(keys.empty());
  // Every action the hosts know, whatever its number: an unknown one has no key.
  int seen = 0;
  for (int a = 0; a < 64; ++a) {
    const int f = tob::hosts::HostActionKey(static_cast<tob::hosts::HostAction>(a));
    if (f == 0) continue;
    ++seen;
    EXPECT_TRUE(HasWord(keys, "F" + std::to_string(f))) << "F" << f << " is not under KEYS";
  }
  EXPECT_GE(seen, 7);
  for (const char* fixed : {"F12", "Alt\\+Enter"})
    EXPECT_TRUE(HasWord(keys, fixed)) << fixed << " is not under KEYS";
}

TEST(Manual, NamesEverySettingOfTheFile) {
  tob::hosts::HostSettings all;
  all.window_w = 800, all.window_h = 600;  // written only when the window was resized
  std::istringstream written(tob::hosts::FormatSettings(all));
  const std::string settings = Section(Manual(), "SETTINGS");
  ASSERT_FALSE(settings.empty());
  int seen = 0;
  for (std::string line; std::getline(written, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string name = line.substr(0, line.find(' '));
    ++seen;
    // Each setting is the term of an entry: ".BR name ..." or ".BI name ...".
    EXPECT_TRUE(std::regex_search(settings, std::regex("\n\\.B[RI]? " + name + " ")))
        << "the setting " << name << " is not under SETTINGS";
  }
  EXPECT_GE(seen, 8);
}

}  // namespace
