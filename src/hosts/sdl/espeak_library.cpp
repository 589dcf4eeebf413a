#ifdef TOBERICK_HAVE_ESPEAK

#include "hosts/sdl/espeak_library.h"

#include <dlfcn.h>

namespace tob::sdl {
namespace {

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function && missing.empty()) missing = name;
  return function != nullptr;
}

}  // namespace

bool LoadESpeak(const char* file, ESpeakFunctions& functions, std::string& why_not) {
  // Its own functions bound at once, so that a library that does not fit says so here.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    why_not = std::string("eSpeak NG cannot be loaded: ") + (why ? why : file);
    return false;
  }
  ESpeakFunctions found;
  std::string missing;
  Find(library, "espeak_Initialize", found.initialize, missing);
  Find(library, "espeak_SetVoiceByName", found.set_voice_by_name, missing);
  Find(library, "espeak_SetSynthCallback", found.set_synth_callback, missing);
  Find(library, "espeak_SetParameter", found.set_parameter, missing);
  Find(library, "espeak_Synth", found.synth, missing);
  if (!missing.empty()) {
    dlclose(library);
    why_not = std::string(file) + " is not eSpeak NG's library (it has no " + missing + ")";
    return false;
  }
  // Never closed: eSpeak NG is set up once for the program and its functions stay in use.
  functions = found;
  return true;
}

}  // namespace tob::sdl

#endif
