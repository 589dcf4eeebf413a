#include "hosts/sdl/x11/x11_event_wait.h"

#ifdef TOBERICK_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#endif

namespace tob::sdl {

#ifdef TOBERICK_HAVE_X11

namespace {

// The wake of the one wait there is: written by threads that queue SDL events and by the quit
// signals' handler, read by the wait. -1 while there is none.
std::atomic<int> g_wake_fd{-1};

void GiveWake() {
  const int fd = g_wake_fd.load();
  if (fd < 0) return;
  const uint64_t one = 1;
  // A full counter already wakes; nothing else can go wrong that a wake could report.
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

// SDL answers interrupt and terminate with a quit event at its next look at events; the wait
// must wake for that look, whichever thread the signal came to.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
struct sigaction g_sdl_action[2];
bool g_wrapped[2] = {false, false};

void OnQuitSignal(int signal) {
  const int saved_errno = errno;
  for (int i = 0; i < 2; ++i) {
    if (kQuitSignals[i] != signal) continue;
    // SDL's handler notes the quit and puts itself back in place; then this one goes back,
    // with the flags SDL chose.
    g_sdl_action[i].sa_handler(signal);
    struct sigaction again {};
    if (::sigaction(signal, nullptr, &again) == 0 && again.sa_handler != &OnQuitSignal) {
      again.sa_handler = &OnQuitSignal;
      ::sigaction(signal, &again, nullptr);
    }
  }
  GiveWake();
  errno = saved_errno;
}

void WrapQuitSignals() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction now {};
    if (::sigaction(kQuitSignals[i], nullptr, &now) != 0) continue;
    // Only a plain handler of SDL's is wrapped: the default ends the program anyway, and an
    // ignored signal stays ignored.
    if ((now.sa_flags & SA_SIGINFO) || now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN ||
        now.sa_handler == &OnQuitSignal) {
      continue;
    }
    g_sdl_action[i] = now;
    struct sigaction wrapped = now;
    wrapped.sa_handler = &OnQuitSignal;
    if (::sigaction(kQuitSignals[i], &wrapped, nullptr) == 0) g_wrapped[i] = true;
  }
}

void UnwrapQuitSignals() {
  for (int i = 0; i < 2; ++i) {
    if (!g_wrapped[i]) continue;
    ::sigaction(kQuitSignals[i], &g_sdl_action[i], nullptr);
    g_wrapped[i] = false;
  }
}

// Every event SDL queues passes here first, in the thread that queues it. One from another
// thread than the waiting one wakes the wait. (The event is queued just after this: a wait that
// wakes too soon to find it looks again at the latest after its time runs out.)
int WakeForOtherThreads(void* waiting_thread, SDL_Event*) {
  if (SDL_ThreadID() != *static_cast<SDL_threadID*>(waiting_thread)) GiveWake();
  return 0;
}

// Empties the wake's counter once the poll has seen it: the wait that follows sleeps again.
void TakeWakes(const pollfd& wake) {
  if (!(wake.revents & POLLIN)) return;
  uint64_t wakes = 0;
  [[maybe_unused]] const ssize_t got = ::read(wake.fd, &wakes, sizeof wakes);
}

}  // namespace

struct X11EventWait::Connection {
  Display* display = nullptr;
  int wake_fd = -1;
  SDL_threadID thread = 0;
  // Requests had gone out up to here when the display was last found to hold nothing.
  unsigned long looked_at_request = 0;

  ~Connection() {
    SDL_DelEventWatch(&WakeForOtherThreads, &thread);
    UnwrapQuitSignals();
    g_wake_fd = -1;
    if (wake_fd >= 0) ::close(wake_fd);
  }
};

std::unique_ptr<X11EventWait> X11EventWait::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (g_wake_fd.load() >= 0) return nullptr;  // one wait at a time
  auto x = std::make_unique<Connection>();
  x->display = info.info.x11.display;
  x->wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (x->wake_fd < 0) return nullptr;
  x->thread = SDL_ThreadID();
  x->looked_at_request = XNextRequest(x->display) - 1;  // never looked: the first wait asks
  g_wake_fd = x->wake_fd;
  WrapQuitSignals();
  SDL_AddEventWatch(&WakeForOtherThreads, &x->thread);
  return std::unique_ptr<X11EventWait>(new X11EventWait(std::move(x)));
}

X11EventWait::X11EventWait(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11EventWait::~X11EventWait() = default;

bool X11EventWait::QueuedAnywhere() {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  Display* d = x_->display;
  if (XEventsQueued(d, QueuedAlready) > 0) return true;
  if (XNextRequest(d) != x_->looked_at_request) {
    // Sends what Xlib holds, takes what XCB read while sending, and reads the connection only
    // when neither holds an event.
    if (XPending(d) > 0) return true;
    x_->looked_at_request = XNextRequest(d);
  }
  return false;
}

bool X11EventWait::EventsWaiting() {
  if (QueuedAnywhere()) return true;
  pollfd fds[2] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->wake_fd, POLLIN, 0}};
  if (::poll(fds, 2, 0) == 0) return false;
  TakeWakes(fds[1]);
  return true;
}

bool X11EventWait::Wait(int ms) {
  // Nothing is sent between this look and the sleep, so nothing can come in unseen.
  if (QueuedAnywhere()) return true;
  pollfd fds[2] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->wake_fd, POLLIN, 0}};
  const int ready = ::poll(fds, 2, ms);
  if (ready == 0) return false;
  if (ready > 0) TakeWakes(fds[1]);
  return true;  // something came, or a signal: SDL is asked
}

#else

struct X11EventWait::Connection {};

std::unique_ptr<X11EventWait> X11EventWait::Open(SDL_Window*) { return nullptr; }
X11EventWait::X11EventWait(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}
X11EventWait::~X11EventWait() = default;
bool X11EventWait::QueuedAnywhere() { return true; }
bool X11EventWait::EventsWaiting() { return true; }
bool X11EventWait::Wait(int) { return true; }

#endif

}  // namespace tob::sdl
