#pragma once
// eSpeak NG's library, loaded when read-aloud first has something to say rather than with the
// window: it brings its own sound output and sound-file libraries (a dozen of them), which
// would add milliseconds to every start for a voice that most games never use. The program is
// built with eSpeak NG's header but not linked with it, so a machine without the library plays
// on with no voice.
#include <espeak-ng/speak_lib.h>

#include <string>

namespace tob::sdl {

// The library as the dynamic loader knows it: the major version of the header it was built with.
inline constexpr const char* kESpeakLibraryFile = "libespeak-ng.so.1";

// The functions the voice calls, found in the loaded library.
struct ESpeakFunctions {
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_SetVoiceByName) set_voice_by_name = nullptr;
  decltype(&espeak_SetSynthCallback) set_synth_callback = nullptr;
  decltype(&espeak_SetParameter) set_parameter = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
};

// Loads the library (kept until the program ends) and finds the functions; false, with the
// reason in a few words, when it is not there or lacks one of them.
bool LoadESpeak(const char* file, ESpeakFunctions& functions, std::string& why_not);

}  // namespace tob::sdl
