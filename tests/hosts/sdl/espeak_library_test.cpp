// eSpeak NG's library, loaded only when read-aloud first speaks: a machine without it, or with
// another library under its name, gets a reason for the "no voice" notice, not a crash; a build
// with eSpeak NG finds every function in the library installed with its header.
#include <gtest/gtest.h>

#include <string>

#ifdef TOBERICK_HAVE_ESPEAK
#include "hosts/sdl/espeak_library.h"

namespace tob::sdl {
namespace {

TEST(ESpeakLibrary, AMissingOrWrongLibraryIsAReasonAndTheInstalledOneHasEveryFunction) {
  ESpeakFunctions functions;
  std::string why;
  EXPECT_FALSE(LoadESpeak("libtoberick-no-such-voice.so.1", functions, why));
  EXPECT_NE(why.find("eSpeak NG cannot be loaded: libtoberick-no-such-voice.so.1"),
            std::string::npos)
      << why;
  EXPECT_EQ(functions.synth, nullptr);

  why.clear();
  EXPECT_FALSE(LoadESpeak("libm.so.6", functions, why));
  EXPECT_EQ(why, "libm.so.6 is not eSpeak NG's library (it has no espeak_Initialize)");
  EXPECT_EQ(functions.initialize, nullptr);

  why.clear();
  ASSERT_TRUE(LoadESpeak(kESpeakLibraryFile, functions, why)) << why;
  EXPECT_NE(functions.initialize, nullptr);
  EXPECT_NE(functions.set_voice_by_name, nullptr);
  EXPECT_NE(functions.set_synth_callback, nullptr);
  EXPECT_NE(functions.set_parameter, nullptr);
  EXPECT_NE(functions.synth, nullptr);
}

}  // namespace
}  // namespace tob::sdl

#endif
