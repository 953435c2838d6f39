#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Clock.h"

namespace platform {

class Scheduler;

// co_await Seconds{2.5}: resume on the frame loop once the clock has passed the delay.
struct Seconds {
  double value;
};
// co_await NextFrame{}: resume on the next frame.
struct NextFrame {};

// A timed routine. Created suspended; Scheduler::Start runs it at once up to its first wait.
// A routine may co_await another Routine, which then runs inside it (same owner, same handle).
struct ChildAwaiter;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    double delay;
    bool frame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    uint64_t taskId = 0;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          auto c = h.promise().continuation;
          return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    WaitAwaiter await_transform(Seconds s) { return {s.value < 0 ? 0 : s.value, false}; }
    WaitAwaiter await_transform(NextFrame) { return {0, true}; }
    ChildAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }

 private:
  friend class Scheduler;
  friend struct ChildAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Runs a routine inside the awaiting one.
struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return child.Done(); }
  std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept;
  void await_resume();
};

inline ChildAwaiter Routine::promise_type::await_transform(Routine&& child) { return ChildAwaiter{std::move(child)}; }

// Identifies a started routine; stopping an ended routine does nothing.
struct RoutineHandle {
  uint64_t id = 0;
  bool Valid() const { return id != 0; }
};

// Runs routines by wake time. Single-threaded: every routine resumes inside RunDue or AdvanceBy.
class Scheduler {
 public:
  explicit Scheduler(Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(Routine routine);
  void Stop(RoutineHandle h);
  bool IsRunning(RoutineHandle h) const { return tasks_.contains(h.id); }

  // Resumes every routine whose wake time has come, in wake order (earlier start first on ties).
  // Routines that start waiting during this call resume in a later call.
  void RunDue();

  // With a manual clock: moves time forward by `seconds`, stopping at every wake-up on the way
  // and running what is due there, in wake order. Frame waits advance by one frame step.
  void AdvanceBy(ManualClock& clock, double seconds);
  void SetFrameStep(double seconds) { frameStep_ = seconds; }
  double FrameStep() const { return frameStep_; }

  // When the earliest waiting routine wakes, in the clock's seconds (a frame wait wakes at the
  // time it began waiting); infinity when none waits. Drops stale entries on the way.
  double NextWake();

  size_t RunningCount() const { return tasks_.size(); }
  Clock& GetClock() const { return clock_; }
  double Now() const { return clock_.Seconds(); }

 private:
  friend struct Routine::WaitAwaiter;
  struct Task {
    Routine root;
    uint64_t waitSeq = 0;
    bool stopRequested = false;
  };
  struct Entry {
    double wake;
    uint64_t seq;
    uint64_t taskId;
    std::coroutine_handle<> handle;
    bool operator>(const Entry& o) const { return wake != o.wake ? wake > o.wake : seq > o.seq; }
  };

  void Schedule(uint64_t taskId, std::coroutine_handle<> h, double wake);
  void Resume(const Entry& e);
  void DropStaleTop();
  void RunPass(double now);

  Clock& clock_;
  std::unordered_map<uint64_t, Task> tasks_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  uint64_t nextId_ = 0;
  uint64_t nextSeq_ = 0;
  std::vector<uint64_t> runningStack_;  // routines resuming right now, innermost last
  double frameStep_ = 1.0 / 300.0;
};

// Owns a set of routines: stopping the owner (or destroying it) stops them all.
class RoutineGroup {
 public:
  explicit RoutineGroup(Scheduler& s) : scheduler_(&s) {}
  ~RoutineGroup() { StopAll(); }
  RoutineGroup(const RoutineGroup&) = delete;
  RoutineGroup& operator=(const RoutineGroup&) = delete;

  RoutineHandle Start(Routine r);
  void Stop(RoutineHandle h) { scheduler_->Stop(h); }
  void StopAll();
  Scheduler& GetScheduler() const { return *scheduler_; }

 private:
  Scheduler* scheduler_;
  std::vector<RoutineHandle> handles_;
};

}  // namespace platform
