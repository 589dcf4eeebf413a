#include <cstdio>

#include "app/tool_commands.h"

namespace tob::tool {

int Render(int, char**) {
  std::fprintf(stderr, "toberick-tool: this command is not built yet\n");
  return 1;
}

}  // namespace tob::tool
