// The idle wait on an X display sleeps in one poll of the connection: it must still end for an
// event that is no longer on the connection because Xlib or the X library under it (XCB) took
// it off while sending or in a round trip, for an SDL event another thread queues, and for a
// terminate signal that another thread takes.
#include "hosts/sdl/x11/x11_event_wait.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// Where the tests can reach X themselves; after gtest, whose None Xlib's would stand for.
#ifdef TOBERICK_HAVE_XTEST
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "hosts/sdl/virtual_display.h"

namespace tob::sdl {
namespace {

class X11EventWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!display_.Start(why)) GTEST_SKIP() << why;
    environment_.emplace(display_, std::filesystem::path(TOBERICK_BINARY_DIR) / "x11-wait-config");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("wait", 0, 0, 64, 64, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    ours_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    // Every X event comes out of SDL as one of its own, so the test sees which arrived.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    wait_ = X11EventWait::Open(window_);
    ASSERT_NE(wait_, nullptr);
    message_ = XInternAtom(display_.display(), "TOBERICK_TEST_MESSAGE", False);
    Settle();
  }
  void TearDown() override {
    wait_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    environment_.reset();
  }
  // Takes whatever the window's opening brought, until a wait runs out with nothing.
  void Settle() {
    while (wait_->Wait(200)) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
  }
  // Another client sends the window a message; true once it is readable on our connection.
  bool SendMessageFromElsewhere() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwindow_;
    e.xclient.message_type = message_;
    e.xclient.format = 32;
    XSendEvent(display_.display(), xwindow_, False, NoEventMask, &e);
    XSync(display_.display(), False);
    pollfd fd{ConnectionNumber(ours_), POLLIN, 0};
    return poll(&fd, 1, 5000) == 1;
  }
  // SDL, asked once, gives the message.
  bool MessageArrives() {
    SDL_PumpEvents();
    SDL_Event e;
    bool seen = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      if (e.type == SDL_SYSWMEVENT && e.syswm.msg->msg.x11.event.type == ClientMessage &&
          e.syswm.msg->msg.x11.event.xclient.message_type == message_) {
        seen = true;
      }
    }
    return seen;
  }

  test::VirtualDisplay display_;
  std::optional<test::WindowEnvironment> environment_;
  SDL_Window* window_ = nullptr;
  Display* ours_ = nullptr;
  Window xwindow_ = 0;
  Atom message_ = 0;
  std::unique_ptr<X11EventWait> wait_;
};

TEST_F(X11EventWaitTest, NothingComingRunsOutAndAnEventOnTheConnectionEndsTheWait) {
  EXPECT_FALSE(wait_->EventsWaiting());
  EXPECT_FALSE(wait_->Wait(50));
  ASSERT_TRUE(SendMessageFromElsewhere());
  EXPECT_TRUE(wait_->EventsWaiting());
  EXPECT_TRUE(wait_->Wait(5000));
  EXPECT_TRUE(MessageArrives());
  EXPECT_FALSE(wait_->Wait(50)) << "nothing is left once SDL took it";
}

// Each way an event can be on its way past the connection when the wait looks: the wait must
// end at once, where a poll of the connection alone would sleep the whole time.
TEST_F(X11EventWaitTest, AnEventAlreadyTakenOffTheConnectionEndsTheWait) {
  struct Case {
    const char* how;
    void (*take)(Display*);
  } cases[] = {
      // Sending a request takes in what the server sent.
      {"taken while a request was sent",
       [](Display* d) {
         XNoOp(d);
         XFlush(d);
       }},
      {"taken in a round trip", [](Display* d) { XSync(d, False); }},
      // A request still held by Xlib: sending it before the sleep takes the event in.
      {"taken when a held request is sent", [](Display* d) { XNoOp(d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(SendMessageFromElsewhere());
    c.take(ours_);
    EXPECT_TRUE(wait_->Wait(5000));
    EXPECT_TRUE(MessageArrives());
  }
}

// What the window asked for is sent before the wait sleeps, so its answer can wake it.
TEST_F(X11EventWaitTest, ARequestHeldByXlibIsSentBeforeTheSleep) {
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(ours_, xwindow_, &attributes));
  XSelectInput(ours_, xwindow_, attributes.your_event_mask | PropertyChangeMask);
  XSync(ours_, False);
  Settle();
  const unsigned char text[] = "x";
  XChangeProperty(ours_, xwindow_, message_, XA_STRING, 8, PropModeReplace, text, 1);
  EXPECT_TRUE(wait_->Wait(5000)) << "the property's change comes back as an event";
}

TEST_F(X11EventWaitTest, AnEventAnotherThreadQueuesEndsTheWait) {
  std::thread pusher([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  const bool woke = wait_->Wait(5000);
  pusher.join();
  EXPECT_TRUE(woke);
  EXPECT_TRUE(SDL_HasEvent(SDL_USEREVENT));
}

// SDL turns a terminate into a quit event at its next look; the wait wakes for that look even
// when the signal goes to another thread.
TEST_F(X11EventWaitTest, ATerminateTakenByAnotherThreadEndsTheWaitWithAQuit) {
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    raise(SIGTERM);  // to this thread, not the waiting one
  });
  const bool woke = wait_->Wait(5000);
  signaller.join();
  EXPECT_TRUE(woke);
  SDL_PumpEvents();
  EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
}

}  // namespace
}  // namespace tob::sdl

#endif  // TOBERICK_HAVE_XTEST
