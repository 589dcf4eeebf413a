#pragma once
// An Xvfb of our own for the tests that need a real X display.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace tob::test {

// Debian 12's SDL (2.26) keeps a keyboard text buffer past SDL_Quit, and a window opened later
// in the same process reads beyond its end (AddressSanitizer: a heap overflow in strlen under
// SDL_PollEvent, once any test before has used SDL). ctest runs every test in a process of its
// own; a test program run with more than one test gives every test that opens a display a
// process of its own too, which runs it alone, and reports here whether it passed. True when
// this test has been run so.
inline bool RanInAProcessOfItsOwn(std::string& why) {
  const ::testing::UnitTest* tests = ::testing::UnitTest::GetInstance();
  const ::testing::TestInfo* info = tests->current_test_info();
  if (info == nullptr || tests->test_to_run_count() <= 1 ||
      std::getenv("TOBERICK_TEST_ALONE") != nullptr)
    return false;
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::string self = "/proc/self/exe", filter = "--gtest_filter=" + name;
  char* argv[] = {self.data(), filter.data(), nullptr};
  setenv("TOBERICK_TEST_ALONE", "1", 1);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  unsetenv("TOBERICK_TEST_ALONE");
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << name << " failed in a process of its own (its output is above)";
  }
  why = "run in a process of its own (SDL 2.26 overruns a text buffer of an earlier window)";
  return true;
}

// An Xvfb of our own on a display number nobody uses; stopped (only it) when done. It also ends
// by itself when this process does, however it ends (a crash, a kill): the display's own
// connection, held for as long as the display is, is its last client, and -terminate makes the
// server end, not reset, once its last client has gone.
class VirtualDisplay {
 public:
  // size: the screen's, as Xvfb takes it ("1024x768x24"); more: further options of the server
  // ("-extension", "MIT-SHM" for one that offers no shared memory).
  // False with why when it cannot, or when the test was run in a process of its own instead.
  bool Start(std::string& why, std::string size = "1024x768x24",
             const std::vector<std::string>& more = {}) {
    if (RanInAProcessOfItsOwn(why)) return false;
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt) {
      const int n = 300 + static_cast<int>(random() % 600);
      // Built by appending: GCC 12 warns wrongly about concatenated temporaries at -O3.
      const std::string number = std::to_string(n);
      std::string socket = "/tmp/.X11-unix/X", lock = "/tmp/.X";
      socket.append(number);
      lock.append(number).append("-lock");
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      name_ = number;
      name_.insert(name_.begin(), ':');
      std::string display = name_;
      char xvfb[] = "Xvfb";
      char screen[] = "-screen", zero[] = "0";
      char nolisten[] = "-nolisten", tcp[] = "tcp", terminate[] = "-terminate";
      std::vector<char*> argv = {xvfb,        display.data(), screen, zero,
                                 size.data(), nolisten,       tcp,    terminate};
      std::vector<std::string> options = more;
      for (std::string& option : options) argv.push_back(option.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = 0;
        why = "no Xvfb (install xvfb)";
        return false;
      }
    }
    const auto begin = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) {
      if ((display_ = XOpenDisplay(name_.c_str())) != nullptr) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        why = "Xvfb ended at once";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "Xvfb did not start";
    return false;
  }
  ~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Display* display() const { return display_; }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

// The environment of a window opened on that display: the X driver, silent sound, and a
// settings folder of the test's own, all undone (the folder removed) when it goes.
class WindowEnvironment {
 public:
  WindowEnvironment(const VirtualDisplay& display, std::filesystem::path config)
      : config_(std::move(config)) {
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  ~WindowEnvironment() {
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(config_, ignored);
  }
  WindowEnvironment(const WindowEnvironment&) = delete;
  WindowEnvironment& operator=(const WindowEnvironment&) = delete;

 private:
  std::filesystem::path config_;
};

// The first window under parent (the whole tree) whose title begins with title_start, or 0.
inline Window FindWindowTitled(Display* display, Window parent, const char* title_start) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name).starts_with(title_start)) found = children[i];
      XFree(name);
    }
    if (!found) found = FindWindowTitled(display, children[i], title_start);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace tob::test
