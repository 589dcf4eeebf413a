// A build without the headless runner (the browser's, which has no command line to ask for it).
#include <cstdio>

#include "app/hosts.h"

namespace tob::app {

int RunHeadlessMode(headless::HeadlessRunOptions, bool, const std::function<int(Machine&)>&) {
  std::fprintf(stderr, "toberick: this build has no headless runner\n");
  return 1;
}

}  // namespace tob::app
