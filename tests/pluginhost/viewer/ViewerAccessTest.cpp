// Drawing and window-handle access to the viewer window, in process: who is
// refused and why, an access ended with the wrong handle that is released
// anyway, and a drawing thread against restorations and mode changes on
// the main thread that must never deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/RecordingLogFront.h"
#include "support/StubViewerProvider.h"
#include "support/StubViewerUser.h"

namespace {

using AccessUser = twltest::StubViewerUser;

// Completes every window operation at once, unless told to hold it, and
// hands out a target of its own.
class DrawingProvider : public twltest::StubViewerProvider {
 public:
  // The reference stays valid because the system owns the provider and so outlives it.
  explicit DrawingProvider(CControlWindowSystem& system) : StubViewerProvider("drawing"), m_System(system) {}
  bool CreateWindow(int32_t, DWORD, void* request) override {
    // A held create is accepted but not reported as done, so the system goes on seeing it as out
    // at the provider. Otherwise the completion reaches the system before this call returns.
    if (hold) {
      held = request;
      return true;
    }
    m_System.OnProviderRequestDone(true, request, GetHandle());
    return true;
  }
  bool ResizeWindow(int32_t, void* request) override {
    m_System.OnProviderRequestDone(true, request, GetHandle());
    return true;
  }
  bool BeginDraw(void** target) override {
    *target = &m_Target;
    // Begin and end are counted up and down, so 0 means that every access granted here was ended.
    ++draws;
    return true;
  }
  int32_t EndDraw(const RECT*) override {
    --draws;
    return 1;
  }
  bool GetWindowHandle(uintptr_t) override {
    ++handles;
    return true;
  }
  int32_t ReleaseWindowHandle() override {
    --handles;
    return 1;
  }

  bool hold = false;
  void* held = nullptr;
  // Atomic because the painting thread of the last test changes it. The handle count is a plain
  // int, since handle access is used on the main thread only.
  std::atomic<int> draws{0};
  int handles = 0;

 private:
  CControlWindowSystem& m_System;
  // Only its address is used, as a target that is not null.
  int m_Target = 0;
};

std::string ErrorOfThisThread() {
  const ThreadErrorState* error = GetThreadErrorState();
  return std::to_string(error->type) + " " + std::to_string(error->code) + " " + GetThreadErrorText().c_str();
}

// The text ends after the space, so a comparison with ErrorOfThisThread also requires that the
// error carries no text of its own.
std::string Misc(DWORD code) { return std::to_string(THREAD_ERROR_MISC) + " " + std::to_string(code) + " "; }

std::string Text(const char* text) { return std::to_string(THREAD_ERROR_GENERAL) + " 0 " + text; }

// Mode 2 with the visualizer in slot 2 enabled, the drawing provider
// current.
class ViewerAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.LoadSettings();
    // The system takes the provider over, so the fixture keeps a plain pointer for looking at its
    // counters and does not delete it.
    provider_ = new DrawingProvider(system_);
    system_.AddProvider(provider_);
    system_.SelectProvider(0);
    system_.SetUser(CControlWindowSystem::kModePlayers, &player_);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, &visualizer_);
    system_.EnableUser(CControlWindowSystem::kModePlayers);
    system_.EnableUser(CControlWindowSystem::kModeVisualizers);
  }
  void TearDown() override {
    // Members are destroyed in reverse order, the users before system_. Taking the users out here
    // keeps the system from holding pointers to destroyed objects.
    system_.SetUser(CControlWindowSystem::kModePlayers, nullptr);
    system_.SetUser(CControlWindowSystem::kModeVisualizers, nullptr);
  }
  // Flag 1 asks for handle access and 0 does without. The request is queued, then handed to the
  // provider, which completes it at once, so the window is up on return. With hold set the last
  // assertion would fail.
  void ShowWindow(DWORD flags) {
    int32_t id = 0;
    ASSERT_TRUE(system_.PostCreateRequest(100, flags, &id, &visualizer_));
    system_.ProcessRequests();
    ASSERT_TRUE(system_.IsWindowShown());
  }

  CControlWindowSystem system_;
  DrawingProvider* provider_ = nullptr;  // the system's
  AccessUser player_;
  AccessUser visualizer_;
};

TEST_F(ViewerAccess, EachRefusalHasItsReasonInItsOrder) {
  void* target = nullptr;
  EXPECT_FALSE(system_.BeginDraw(&target, &visualizer_));
  EXPECT_EQ(ErrorOfThisThread(), Text("Viewer window is not visible"));
  EXPECT_FALSE(system_.GetWindowHandle(0, &visualizer_));
  EXPECT_EQ(ErrorOfThisThread(), Text("Viewer window is not visible"));

  // Shown without handle access, so the handle request below is refused for that reason and no
  // longer for want of a window.
  ShowWindow(0);
  EXPECT_FALSE(system_.BeginDraw(&target, &player_)) << "the player is not the current user";
  EXPECT_EQ(ErrorOfThisThread(), Misc(MISC_ERROR_ACCESS_DENIED));
  EXPECT_FALSE(system_.BeginDraw(&target, nullptr));
  EXPECT_EQ(ErrorOfThisThread(), Misc(MISC_ERROR_ACCESS_DENIED));
  EXPECT_FALSE(system_.BeginDraw(nullptr, &visualizer_)) << "no place for the target";
  EXPECT_EQ(ErrorOfThisThread(), Misc(MISC_ERROR_INVALID_PARAM));
  EXPECT_FALSE(system_.GetWindowHandle(0, &visualizer_));
  EXPECT_EQ(ErrorOfThisThread(),
            Text("Viewer window handle not available - handle access has not been requested when the viewer window "
                 "was created."));

  // From here the create stays out, so even the current user with a valid place for the target is
  // refused.
  provider_->hold = true;
  int32_t id = 0;
  ASSERT_TRUE(system_.PostCreateRequest(120, 1, &id, &visualizer_));
  system_.ProcessRequests();
  EXPECT_FALSE(system_.BeginDraw(&target, &visualizer_)) << "a create is out at the provider";
  EXPECT_EQ(ErrorOfThisThread(), Misc(MISC_ERROR_BUSY));
  EXPECT_EQ(system_.GetAccessCount(), 0) << "no refusal keeps a hold";
  EXPECT_EQ(provider_->draws, 0);
}

TEST_F(ViewerAccess, AnAccessGrantedHoldsTheLocksUntilItEnds) {
  ShowWindow(1);
  void* target = nullptr;
  ASSERT_TRUE(system_.BeginDraw(&target, &visualizer_));
  EXPECT_NE(target, nullptr);
  EXPECT_EQ(system_.GetAccessCount(), 1);
  std::atomic<bool> changed{false};
  // GetMode needs the same state lock as the open draw, so this thread stops there until EndDraw.
  std::thread other([&] {
    system_.GetMode();  // waits for the state lock
    changed = true;
  });
  // The other thread cannot get past the lock while the draw is open; give
  // it every chance to.
  for (int turn = 0; turn < 50 && !changed; ++turn) std::this_thread::yield();
  EXPECT_FALSE(changed) << "the draw holds the state lock";
  // The draw has to end before the join: the other thread waits for the lock held here, and
  // joining first would block both for good.
  system_.EndDraw(nullptr, &visualizer_);
  other.join();
  EXPECT_TRUE(changed);
  EXPECT_EQ(system_.GetAccessCount(), 0);
  EXPECT_EQ(provider_->draws, 0);

  ASSERT_TRUE(system_.GetWindowHandle(7, &visualizer_));
  system_.ReleaseWindowHandle(&visualizer_);
  EXPECT_EQ(provider_->handles, 0);
  EXPECT_EQ(system_.GetAccessCount(), 0);
}

TEST_F(ViewerAccess, AnAccessEndedWithTheWrongHandleIsReleasedAndLogged) {
  twltest::RecordingLogFront log;
  ShowWindow(1);
  struct Row {
    const void* endingCaller;
    bool handle;
    const char* why;
  };
  // Its address serves as a caller that is not null and belongs to no user.
  int stranger = 0;
  const Row rows[] = {
      {nullptr, false, "a draw ended without handle"},
      {&stranger, false, "a draw ended with a handle of nobody"},
      {&player_, true, "a handle access ended with another user's handle"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Cleared for each row, so that a "released" logged by an earlier row cannot satisfy this one.
    log.Clear();
    void* target = nullptr;
    if (row.handle) {
      ASSERT_TRUE(system_.GetWindowHandle(0, &visualizer_));
      system_.ReleaseWindowHandle(row.endingCaller);
    } else {
      ASSERT_TRUE(system_.BeginDraw(&target, &visualizer_));
      system_.EndDraw(nullptr, row.endingCaller);
    }
    EXPECT_EQ(system_.GetAccessCount(), 0);
    EXPECT_EQ(provider_->draws + provider_->handles, 0) << "the provider's access ended too";
    EXPECT_NE(log.Text().find("released"), std::string::npos) << log.Text();
  }
  // The last row's message has to go before the log is expected to be empty.
  log.Clear();
  system_.EndDraw(nullptr, nullptr);
  system_.ReleaseWindowHandle(&visualizer_);
  EXPECT_TRUE(log.Text().empty()) << "nothing open: nothing to end, nothing to log";
  system_.SetMode(0);  // would wait for good on a hold left over
  EXPECT_EQ(system_.GetMode(), 0);
}

TEST_F(ViewerAccess, ADrawingThreadAgainstRestorationsAndModeChangesNeverDeadlocks) {
  ShowWindow(0);
  std::atomic<bool> stop{false};
  std::atomic<long> drawn{0};
  std::thread painter([&] {
    while (!stop) {
      void* target = nullptr;
      // A refusal is normal here, as the main thread keeps changing the mode. EndDraw follows only
      // a granted draw, so each hold is released by the thread that took it.
      if (system_.BeginDraw(&target, &visualizer_)) {
        system_.EndDraw(nullptr, &visualizer_);
        ++drawn;
      }
      std::this_thread::yield();
    }
  });
  // No timeout guards the loop: a deadlock would show as a test that does not finish.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  long rounds = 0;
  while (std::chrono::steady_clock::now() < end) {
    system_.RestoreSurfaces();
    // Even rounds turn the viewer off and odd ones back to the visualizer: round 0 sets mode 0,
    // and round 1 sets mode 2 and asks for a new window, so the painter again finds something to
    // draw on.
    system_.SetMode(rounds % 2 == 0 ? 0 : 2);
    if (system_.GetMode() == 2) {
      int32_t id = 0;
      system_.PostCreateRequest(100, 0, &id, &visualizer_);
      system_.ProcessRequests();
    }
    ++rounds;
  }
  // The painter leaves its loop only when it sees this, so it has to be set before the join. The
  // counts below are read once no draw can be open on that thread.
  stop = true;
  painter.join();
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(system_.GetAccessCount(), 0);
  EXPECT_EQ(provider_->draws, 0);
}

}  // namespace
