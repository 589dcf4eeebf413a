// toberick-soak: plays many random games at once on the headless runner and reports every game
// that crashed, hung, printed a sanitizer report, stopped taking input, or ended with an error
// it did not explain. Each game's script is generated from the run's seed and the game's
// number, so a finding is replayed with the script kept beside the report.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path program;  // the game's program
  fs::path data;     // the data folder, copied once for the run
  fs::path out = "soak-out";
  int games = 100;
  int jobs = 2;
  uint32_t seed = 1;
  double timeout_seconds = 120;  // real seconds before a game counts as hung
};

// --- Random scripts ---------------------------------------------------------------------------

const char* const kKeys[] = {"Up",   "Down",   "Left",   "Right", "Home",      "End",  "PgUp",
                             "PgDn", "Ins",    "Del",    "Tab",   "Backspace", "F1",   "F5",
                             "F10",  "Ctrl+A", "Ctrl+Z", "Alt+X", "Alt+1",     "y",    "n",
                             "Y",    "N",      "1",      "2",     "3",         "4",    "0",
                             "9",    "q",      "#",      "\\x01", "\\xFF",     "\\xAA"};

std::string RandomScript(uint32_t seed, int game) {
  std::mt19937 rng(seed * 1000003u + static_cast<uint32_t>(game));
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::ostringstream s;
  s << "# soak game " << game << " of seed " << seed << "\n";
  const int commands = 100 + pick(900);
  for (int i = 0; i < commands; ++i) {
    const int roll = pick(100);
    if (roll < 30) {
      s << "key Enter\n";  // most prompts go on with Enter
    } else if (roll < 45) {
      s << "key Space\n";
    } else if (roll < 60) {
      s << "key " << kKeys[pick(sizeof kKeys / sizeof kKeys[0])] << "\n";
    } else if (roll < 62) {
      s << "key Esc\n";
    } else if (roll < 67) {
      std::string text;
      for (int n = 1 + pick(20); n > 0; --n) text += static_cast<char>('A' + pick(26));
      if (pick(4) == 0) text += ", J";
      s << "type \"" << text << "\"\n";
    } else if (roll < 82) {
      static const char* const kButtons[] = {"left", "left", "left", "right", "middle", "both"};
      const int b = pick(6);
      if (b == 5 && pick(4) != 0) continue;  // both buttons are Esc: rarely
      s << "click " << kButtons[b] << " " << pick(700) - 30 << " " << pick(400) - 25 << "\n";
    } else if (roll < 87) {
      s << "move " << pick(640) << " " << pick(350) << "\n";
    } else {
      s << "pass " << (pick(4) == 0 ? pick(30) : pick(3)) << "." << pick(10) << "\n";
    }
  }
  return s.str();
}

// --- Running games ----------------------------------------------------------------------------

struct Game {
  int number = 0;
  pid_t pid = -1;
  fs::path dir;
  std::chrono::steady_clock::time_point started;
  bool killed = false;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

pid_t Start(const Options& o, const fs::path& data, Game& g) {
  std::ofstream(g.dir / "game.script", std::ios::binary) << RandomScript(o.seed, g.number);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int out = ::open((g.dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open((g.dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0) ::_exit(126);
  ::dup2(out, 1);
  ::dup2(err, 2);
  const std::string program = o.program.string(), script = (g.dir / "game.script").string(),
                    folder = data.string();
  ::execl(program.c_str(), program.c_str(), "--headless", "--data", folder.c_str(), "--script",
          script.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// What went wrong in a finished game, or "" when nothing did.
std::string Judge(const Game& g, int status) {
  const std::string err = Slurp(g.dir / "stderr");
  if (g.killed) return "hang: still running after the time limit";
  if (err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos)
    return "sanitizer report";
  if (WIFSIGNALED(status)) return "crash: signal " + std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  if (code == 0) return "";
  if (code == 3) {
    // A random script often outlives the game (Esc ends it): that is no fault, unless the
    // game ended with an error; a game that takes no input for a minute is one.
    if (err.find("before this input") != std::string::npos) {
      if (err.find("(status 0)") != std::string::npos) return "";
      if (err.find("(status 1)") != std::string::npos && err.find("toberick:") == std::string::npos)
        return "status 1 with nothing said about it";
      return "";
    }
    return "stopped taking input: " + err.substr(0, err.find('\n'));
  }
  if (code == 1 && err.empty()) return "status 1 with nothing said about it";
  return "status " + std::to_string(code) + ": " + err.substr(0, err.find('\n'));
}

int Usage() {
  std::fprintf(stderr,
               "usage: toberick-soak --program PATH --data DIR [--games N] [--jobs N] "
               "[--seed N] [--out DIR] [--timeout SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    const bool number = end != v && *end == '\0' && n > 0;
    if (arg == "--program") {
      o.program = v;
    } else if (arg == "--data") {
      o.data = v;
    } else if (arg == "--out") {
      o.out = v;
    } else if (arg == "--games" && number) {
      o.games = static_cast<int>(n);
    } else if (arg == "--jobs" && number) {
      o.jobs = static_cast<int>(n);
    } else if (arg == "--seed" && number) {
      o.seed = static_cast<uint32_t>(n);
    } else if (arg == "--timeout" && number) {
      o.timeout_seconds = static_cast<double>(n);
    } else {
      return Usage();
    }
  }
  if (o.program.empty() || o.data.empty()) return Usage();
  std::error_code ec;
  fs::remove_all(o.out, ec);
  fs::create_directories(o.out / "games");
  // One data folder for all: games that win at once share the score table, as families do.
  const fs::path data = o.out / "data";
  fs::create_directories(data);
  for (const char* name : {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"})
    fs::copy_file(o.data / name, data / name, fs::copy_options::overwrite_existing, ec);

  std::map<pid_t, Game> running;
  std::map<std::string, int> findings;
  int next = 0, done = 0, failed = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (done < o.games) {
    while (next < o.games && static_cast<int>(running.size()) < o.jobs) {
      Game g;
      g.number = next++;
      g.dir = o.out / "games" / std::to_string(g.number);
      fs::create_directories(g.dir);
      g.started = std::chrono::steady_clock::now();
      g.pid = Start(o, data, g);
      running[g.pid] = g;
    }
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0 && running.count(pid) != 0) {
      Game g = running[pid];
      running.erase(pid);
      ++done;
      const std::string what = Judge(g, status);
      if (what.empty()) {
        fs::remove_all(g.dir, ec);
      } else {
        ++failed;
        ++findings[what.substr(0, what.find(':'))];
        std::printf("game %d: %s (%s)\n", g.number, what.c_str(), g.dir.c_str());
        std::fflush(stdout);
      }
      continue;
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto& [p, g] : running) {
      if (!g.killed && now - g.started > std::chrono::duration<double>(o.timeout_seconds)) {
        ::kill(p, SIGKILL);
        g.killed = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%d games, %d findings, %.1f s (%.1f games/s, %d at a time)\n", o.games, failed,
              seconds, o.games / seconds, o.jobs);
  for (const auto& [what, n] : findings) std::printf("  %5d  %s\n", n, what.c_str());
  return failed == 0 ? 0 : 1;
}
