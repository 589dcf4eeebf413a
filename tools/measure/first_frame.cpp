// Starts a program on the X display and says how many milliseconds after it was started the
// server had received its first whole picture: the images it put into one window (by plain or
// shared-memory requests) covering the whole window, as the server's record extension sees them,
// to the millisecond by the server's own clock (the recording reaches this tool later, and a
// plain request's pixels with it). The program is then stopped.
//   toberick-first-frame [--timeout SECONDS] -- PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Watch {
  Display* control = nullptr;
  int shm_major = -1;
  std::map<unsigned long, long long> covered;  // pixels put into each window so far
  bool done = false;
  Time done_at = 0;  // the server's time when it took the request that completed the picture
};

unsigned Word16(const unsigned char* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
unsigned long Word32(const unsigned char* p) {
  return static_cast<unsigned long>(p[0] | p[1] << 8 | p[2] << 16) |
         static_cast<unsigned long>(p[3]) << 24;
}

void Intercepted(XPointer closure, XRecordInterceptData* data) {
  Watch& watch = *reinterpret_cast<Watch*>(closure);
  if (data->category == XRecordFromClient && !watch.done && data->data_len >= 6) {
    // Requests in the client's byte order; this tool runs on the machine the game does.
    const unsigned char* r = data->data;
    unsigned long drawable = Word32(r + 4);
    long long pixels = 0;
    if (r[0] == X_PutImage) {
      pixels = static_cast<long long>(Word16(r + 12)) * Word16(r + 14);
    } else if (static_cast<int>(r[0]) == watch.shm_major && r[1] == 3 && data->data_len >= 7) {
      pixels = static_cast<long long>(Word16(r + 20)) * Word16(r + 22);  // ShmPutImage
    }
    if (pixels > 0) {
      long long& sum = watch.covered[drawable];
      sum += pixels;
      Window root = 0;
      int x = 0, y = 0;
      unsigned w = 0, h = 0, border = 0, depth = 0;
      if (XGetGeometry(watch.control, drawable, &root, &x, &y, &w, &h, &border, &depth) &&
          sum >= static_cast<long long>(w) * h && w * h > 1) {
        watch.done = true;
        watch.done_at = data->server_time;
      }
    }
  }
  XRecordFreeData(data);
}

}  // namespace

int main(int argc, char** argv) {
  double timeout = 10;
  int first = 1;
  if (first + 1 < argc && std::strcmp(argv[first], "--timeout") == 0) {
    timeout = std::atof(argv[first + 1]);
    first += 2;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: toberick-first-frame [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  Watch watch;
  watch.control = XOpenDisplay(nullptr);
  Display* data = XOpenDisplay(nullptr);
  if (!watch.control || !data) {
    std::fprintf(stderr, "toberick-first-frame: no X display\n");
    return 2;
  }
  int major = 0, event = 0, error = 0;
  if (!XRecordQueryVersion(watch.control, &major, &error)) {
    std::fprintf(stderr, "toberick-first-frame: the display has no record extension\n");
    return 2;
  }
  if (XQueryExtension(watch.control, "MIT-SHM", &major, &event, &error)) watch.shm_major = major;

  XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
  ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
  int range_count = 1;
  if (watch.shm_major >= 0) {
    ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last =
        static_cast<unsigned char>(watch.shm_major);
    ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = 3;
    range_count = 2;
  }
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(watch.control, 0, &clients, 1, ranges, range_count);
  XSync(watch.control, False);
  if (!XRecordEnableContextAsync(data, context, &Intercepted, reinterpret_cast<XPointer>(&watch))) {
    std::fprintf(stderr, "toberick-first-frame: cannot record the display\n");
    return 2;
  }
  XFlush(data);

  const double started = Now();
  // The server's time is this machine's monotonic clock in milliseconds, as 32 bits.
  const auto started_ms = static_cast<Time>(static_cast<unsigned long long>(started * 1000));
  const pid_t program = fork();
  if (program == 0) {
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }
  int status = 0;
  bool ended = false;
  while (!watch.done && Now() - started < timeout) {
    pollfd fd{ConnectionNumber(data), POLLIN, 0};
    // The server holds what it recorded until it next sends anything to any client: after a
    // shared-memory request, which gives nothing back, that could be seconds. A round trip
    // makes it send; the times are the server's own, so this costs the figure nothing.
    if (poll(&fd, 1, 20) == 0) XSync(watch.control, False);
    XRecordProcessReplies(data);
    if (waitpid(program, &status, WNOHANG) == program) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    // Asked to end first; a window that asks before it closes is then made to.
    kill(program, SIGTERM);
    for (int i = 0; i < 20 && !ended; ++i) {
      ended = waitpid(program, &status, WNOHANG) == program;
      if (!ended) usleep(50000);
    }
    if (!ended) {
      kill(program, SIGKILL);
      waitpid(program, &status, 0);
    }
  }
  // The recording connection is left to the end of the process: closing it waits on the
  // recording, which ends only when the server is told on the other connection.
  XRecordDisableContext(watch.control, context);
  XSync(watch.control, False);
  if (!watch.done) {
    std::fprintf(stderr, "toberick-first-frame: no whole picture within %.0f s\n", timeout);
    return 1;
  }
  std::printf("%lu\n", static_cast<unsigned long>((watch.done_at - started_ms) & 0xFFFFFFFFu));
  return 0;
}
