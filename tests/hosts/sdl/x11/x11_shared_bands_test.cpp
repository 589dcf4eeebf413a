// Shared memory is offered only to a server on this machine: one reached by a host name, even
// this machine's (as a forwarded display is), may be elsewhere and would attach another
// process's segment of the same number, or none.
#include "hosts/sdl/x11/x11_shared_bands.h"

#include <gtest/gtest.h>

namespace tob::sdl {
namespace {

TEST(SharedBands, OnlyADisplayOnThisMachineIsOfferedSharedMemory) {
  const struct {
    const char* name;
    bool local;
  } cases[] = {
      {":0", true},
      {":1.0", true},
      {"unix:0", true},
      {"/tmp/.X11-unix/X0", true},
      {"localhost:10.0", false},
      {"otherhost:0", false},
      {"127.0.0.1:0", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayIsLocal(c.name), c.local) << (c.name ? c.name : "(none)");
  }
}

}  // namespace
}  // namespace tob::sdl
