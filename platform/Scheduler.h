#pragma once
#include <bit>
#include <coroutine>
#include <cstdint>
#include <exception>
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
  bool IsRunning(RoutineHandle h) const { return Find(h.id) != nullptr; }

  // Resumes every routine whose wake time has come, in wake order (earlier start first on ties).
  // Routines that start waiting during this call resume in a later call.
  void RunDue();

  // With a manual clock: moves time forward by `seconds`, stopping at every wake-up on the way
  // and running what is due there, in wake order. Frame waits advance by one frame step.
  void AdvanceBy(ManualClock& clock, double seconds);
  void SetFrameStep(double seconds) { frameStep_ = seconds; }
  double FrameStep() const { return frameStep_; }

  // When the earliest waiting routine wakes, in the clock's seconds (a frame wait wakes at the
  // time it began waiting); infinity when none waits.
  double NextWake() const;

  size_t RunningCount() const { return running_; }
  Clock& GetClock() const { return clock_; }
  double Now() const { return clock_.Seconds(); }

 private:
  friend struct Routine::WaitAwaiter;
  static constexpr uint32_t kNotQueued = UINT32_MAX;
  // A started routine lives in a slot; its handle's id is the slot and the slot's generation, so
  // a handle of an ended routine never finds the slot's next occupant.
  struct Task {
    Routine root;
    uint32_t generation = 0;
    bool live = false;
    bool stopRequested = false;
    double wake = 0;
    uint64_t seq = 0;
    std::coroutine_handle<> waiting;  // the frame that waits (the root or a child)
  };
  // A heap entry names its task's slot; a task waits at most once, so no entry goes stale.
  struct Entry {
    uint64_t wake;  // the wake time's bits, in the order of the times
    uint64_t seq;
    uint32_t slot;
    bool Before(const Entry& o) const { return wake < o.wake || (wake == o.wake && seq < o.seq); }
  };
  static uint64_t OrderBits(double t) {
    if (t == 0) t = 0;  // -0 is +0
    const auto bits = std::bit_cast<uint64_t>(t);
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
  }
  static double TimeOf(uint64_t order) {
    return std::bit_cast<double>(order >> 63 ? order & ~(uint64_t{1} << 63) : ~order);
  }

  static uint64_t IdOf(uint32_t slot, uint32_t generation) {
    return (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(slot) + 1);
  }
  // The live task of a handle, or nullptr.
  Task* Find(uint64_t id) {
    const uint64_t slot = (id & 0xffffffffu) - 1;
    if (id == 0 || slot >= tasks_.size()) return nullptr;
    Task& t = tasks_[slot];
    return t.live && t.generation == (id >> 32) ? &t : nullptr;
  }
  const Task* Find(uint64_t id) const { return const_cast<Scheduler*>(this)->Find(id); }

  void Schedule(uint64_t taskId, std::coroutine_handle<> h, double wake);
  void Resume(uint32_t slot, std::coroutine_handle<> h);
  void RunPass(double now);
  void End(uint32_t slot);  // frees the slot, then destroys the frame
  // The wake heap, ordered by (wake, seq); four children a node, for fewer levels.
  void HeapPush(uint32_t slot);
  void HeapRemove(uint32_t index);
  void HeapPopFront();
  void SiftUp(uint32_t index);
  void SiftDown(uint32_t index);
  void Place(uint32_t index, const Entry& e);

  Clock& clock_;
  std::vector<Task> tasks_;
  std::vector<uint32_t> heapIndex_;  // by slot: its place in the wake heap while it waits
  std::vector<uint32_t> freeSlots_;
  size_t running_ = 0;
  std::vector<Entry> heap_;
  uint64_t nextSeq_ = 0;
  std::vector<uint32_t> runningStack_;  // slots of the routines resuming right now, innermost last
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
