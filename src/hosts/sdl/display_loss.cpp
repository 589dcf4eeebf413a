/*
 * Sets process-wide handlers for ends that come from outside. An X error or a lost X connection
 * prints one line and leaves with status 1, while a hang-up is passed on as SIGTERM for the
 * handler already in charge of that.
 */
#include "hosts/sdl/display_loss.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#ifdef TOBERICK_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace tob::sdl {

namespace {

[[noreturn]] void EndWith(const char* line) {
  std::fputs(line, stderr);
  // _exit does not flush stdio, so the line is pushed out here.
  std::fflush(stderr);
  // Not exit(): the handlers run inside Xlib, and whatever cleaned up after exit() would talk
  // to the display again.
  ::_exit(1);
}

#ifdef TOBERICK_HAVE_X11
int OnXError(Display*, XErrorEvent*) {
  EndWith("toberick: the window was closed by another program; the game ends\n");
}

int OnXConnectionLost(Display*) { EndWith("toberick: the display went away; the game ends\n"); }
#endif

void OnHangUp(int) { ::raise(SIGTERM); }

}  // namespace

void EndPlainlyWhenTheDisplayGoes(SDL_Window* window) {
#ifdef TOBERICK_HAVE_X11
  SDL_SysWMinfo info;
  // SDL reads the version from the struct, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXConnectionLost);
#else
  (void)window;
#endif
}

void HangUpAsTerminate() {
  struct sigaction now {};
  // With a null new action this only reads the current one.
  if (::sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction hang_up {};
  hang_up.sa_handler = &OnHangUp;
  sigemptyset(&hang_up.sa_mask);
  ::sigaction(SIGHUP, &hang_up, nullptr);
}

}  // namespace tob::sdl
