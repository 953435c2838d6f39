#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

namespace platform {

void Routine::WaitAwaiter::await_suspend(Handle h) const {
  auto& p = h.promise();
  const double now = p.scheduler->Now();
  p.scheduler->Schedule(p.taskId, h, frame ? now : now + delay);
}

std::coroutine_handle<> ChildAwaiter::await_suspend(Routine::Handle parent) noexcept {
  auto& cp = child.handle_.promise();
  cp.scheduler = parent.promise().scheduler;
  cp.taskId = parent.promise().taskId;
  cp.continuation = parent;
  return child.handle_;
}

void ChildAwaiter::await_resume() {
  if (child.handle_ && child.handle_.promise().exception) {
    std::rethrow_exception(child.handle_.promise().exception);
  }
}

Scheduler::~Scheduler() {
  // Frames may own other routines' objects; destroy them before the queue goes.
  tasks_.clear();
}

RoutineHandle Scheduler::Start(Routine routine) {
  if (!routine.handle_) return {};
  const uint64_t id = ++nextId_;
  auto& p = routine.handle_.promise();
  p.scheduler = this;
  p.taskId = id;
  auto handle = routine.handle_;
  tasks_.emplace(id, Task{std::move(routine)});
  Resume(Entry{Now(), 0, id, handle});
  return {id};
}

void Scheduler::Stop(RoutineHandle h) {
  auto it = tasks_.find(h.id);
  if (it == tasks_.end()) return;
  if (std::find(runningStack_.begin(), runningStack_.end(), h.id) != runningStack_.end()) {
    // A routine cannot destroy its own frame while it runs; it ends when it next suspends.
    it->second.stopRequested = true;
    return;
  }
  tasks_.erase(it);
}

void Scheduler::Schedule(uint64_t taskId, std::coroutine_handle<> h, double wake) {
  auto it = tasks_.find(taskId);
  if (it == tasks_.end()) return;
  const uint64_t seq = ++nextSeq_;
  it->second.waitSeq = seq;
  queue_.push(Entry{wake, seq, taskId, h});
}

void Scheduler::Resume(const Entry& e) {
  runningStack_.push_back(e.taskId);
  e.handle.resume();
  runningStack_.pop_back();
  auto it = tasks_.find(e.taskId);
  if (it == tasks_.end()) return;
  auto& task = it->second;
  if (task.root.Done() || task.stopRequested) {
    std::exception_ptr error = task.root.handle_.done() ? task.root.handle_.promise().exception : nullptr;
    tasks_.erase(it);
    if (error) std::rethrow_exception(error);
  }
}

void Scheduler::DropStaleTop() {
  while (!queue_.empty()) {
    const Entry& top = queue_.top();
    auto it = tasks_.find(top.taskId);
    if (it != tasks_.end() && it->second.waitSeq == top.seq) return;
    queue_.pop();
  }
}

void Scheduler::RunPass(double now) {
  const uint64_t passLimit = nextSeq_;
  for (;;) {
    DropStaleTop();
    if (queue_.empty()) return;
    const Entry top = queue_.top();
    if (top.wake > now || top.seq > passLimit) return;
    queue_.pop();
    tasks_.at(top.taskId).waitSeq = 0;
    Resume(top);
  }
}

void Scheduler::RunDue() { RunPass(Now()); }

double Scheduler::NextWake() {
  DropStaleTop();
  return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.top().wake;
}

void Scheduler::AdvanceBy(ManualClock& clock, double seconds) {
  const double target = clock.Seconds() + std::max(0.0, seconds);
  for (;;) {
    DropStaleTop();
    if (queue_.empty()) break;
    const double wake = queue_.top().wake;
    if (wake > target) break;
    const double now = clock.Seconds();
    // Something already due (a frame wait) moves time on by one frame.
    const double at = wake > now ? wake : std::min(target, now + frameStep_);
    if (at <= now) break;  // frame waits at the target itself wait for the next call
    clock.SetSeconds(at);
    RunPass(at);
  }
  clock.SetSeconds(target);
}

RoutineHandle RoutineGroup::Start(Routine r) {
  std::erase_if(handles_, [this](RoutineHandle h) { return !scheduler_->IsRunning(h); });
  const RoutineHandle h = scheduler_->Start(std::move(r));
  if (h.Valid()) handles_.push_back(h);
  return h;
}

void RoutineGroup::StopAll() {
  for (const auto h : handles_) scheduler_->Stop(h);
  handles_.clear();
}

}  // namespace platform
