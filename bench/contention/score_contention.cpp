// Many winners saving their scores into one table at the same moment: each of count processes
// shows the top-ten box for a won game with a score of its own (11, 12, ...) over a table of ten
// scores below them all, released together. Then the table must hold the best ten scores, and
// no winner may have been told that its score was not saved. Run it with a slow fsync (see
// scripts/bench-score-contention.sh) to see a slow disk.
//
//   toberick-score-contention FOLDER [COUNT]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/top_ten.h"
#include "hosts/headless/headless_host.h"
#include "mmouse/mouse.h"
#include "modules/utility.h"

namespace {

namespace fs = std::filesystem;

// One winner: 0 when its score went into the file, 1 when it was told it did not.
int Winner(const fs::path& folder, int score, int start) {
  char go = 0;
  if (::read(start, &go, 1) < 0) return 2;  // released when the parent closes its end
  tob::MachineOptions options = tob::headless::HeadlessOptions();
  options.folder = folder;
  options.mouse_vector = tob::MouseVector::kNone;
  tob::headless::HeadlessMachine hm(options);
  tob::mmouse::Mouse mouse(hm.machine);
  tob::modules::Utility util(hm.machine, mouse);
  tob::game::InputState input;
  tob::game::TopTenTable table;
  std::string title = "TOBERICK", name = "W" + std::to_string(score);
  int16_t run_best = 0;
  tob::game::TopTenBox(util, input, 0, table, title, name, 1, static_cast<int16_t>(score),
                       run_best);
  if (table.TopError != 0) {
    for (const std::string& line : hm.trace_lines)
      if (line.find("not saved") != std::string::npos)
        std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
  }
  return table.TopError == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: toberick-score-contention FOLDER [COUNT]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 30;
  fs::create_directories(folder);
  {
    std::ofstream table(folder / "TOBERICK.TOP", std::ios::binary | std::ios::trunc);
    for (int s = 10; s >= 1; --s) table << "\"OLD" << s << "\"," << s << ",1,\"01JAN90\"\r\n";
  }
  int gate[2];
  if (::pipe(gate) != 0) return 2;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      std::_Exit(Winner(folder, 11 + i, gate[0]));
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  const auto start = std::chrono::steady_clock::now();
  ::close(gate[1]);
  int not_saved = 0;
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++not_saved;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  std::ifstream in(folder / "TOBERICK.TOP", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  int lost = 0;
  for (int s = 10 + count; s > 10 + count - 10 && s > 10; --s)
    if (text.str().find("\"W" + std::to_string(s) + "\"," + std::to_string(s) + ",") ==
        std::string::npos)
      ++lost;
  std::printf("%d winners in %.1f s: %d told \"not saved\", %d of the best ten lost\n", count,
              took.count(), not_saved, lost);
  return not_saved == 0 && lost == 0 ? 0 : 1;
}
