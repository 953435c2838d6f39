/*
 * Runs coroutine routines in order of wake time. Start gives a routine a slot and resumes it at
 * once; each wait calls Schedule, which queues the suspended frame, and RunPass later pops due
 * entries and hands them to Resume, which ends tasks that finished or were told to stop. A slot
 * number indexes tasks_ and heapIndex_ alike, so the two grow together. A resumed frame may start,
 * stop or queue other routines, so references into tasks_ must not be kept across a resume.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

namespace platform {

// A frame wait is queued as already due; RunPass's sequence limit is what holds it back until a
// later pass.
void Routine::WaitAwaiter::await_suspend(Handle h) const {
  auto& p = h.promise();
  const double now = p.scheduler->Now();
  p.scheduler->Schedule(p.taskId, h, frame ? now : now + delay);
}

// The child takes over the parent's task id, so its waits are queued under the parent's slot and
// stopping that task destroys both. Returning the child's handle starts it straight away, and its
// final suspend resumes the parent through `continuation`.
std::coroutine_handle<> ChildAwaiter::await_suspend(Routine::Handle parent) noexcept {
  auto& cp = child.handle_.promise();
  cp.scheduler = parent.promise().scheduler;
  cp.taskId = parent.promise().taskId;
  cp.continuation = parent;
  return child.handle_;
}

void ChildAwaiter::await_resume() {
  // An empty child counts as done and never suspends the parent, so its handle may be null here.
  if (child.handle_ && child.handle_.promise().exception) {
    std::rethrow_exception(child.handle_.promise().exception);
  }
}

Scheduler::~Scheduler() {
  // Frames may own other routines' objects; destroy them before the heap goes.
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i].live) End(static_cast<uint32_t>(i));
}

RoutineHandle Scheduler::Start(Routine routine) {
  if (!routine.handle_) return {};
  uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<uint32_t>(tasks_.size());
    tasks_.emplace_back();
    heapIndex_.push_back(kNotQueued);
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Task& task = tasks_[slot];
  // Slot 0 in generation 0 gives id 1, which leaves 0 free to mean no routine.
  const uint64_t id = IdOf(slot, task.generation);
  auto& p = routine.handle_.promise();
  p.scheduler = this;
  p.taskId = id;
  auto handle = routine.handle_;
  task.root = std::move(routine);
  task.live = true;
  task.stopRequested = false;
  ++running_;
  Resume(slot, handle);
  // The routine may already have ended here, if it never waited.
  return {id};
}

void Scheduler::Stop(RoutineHandle h) {
  Task* task = Find(h.id);
  if (!task) return;
  const auto slot = static_cast<uint32_t>(task - tasks_.data());
  // The whole stack is searched, since a routine that is starting another is still running beneath
  // it.
  if (std::find(runningStack_.begin(), runningStack_.end(), slot) != runningStack_.end()) {
    // A routine cannot destroy its own frame while it runs; it ends when it next suspends.
    task->stopRequested = true;
    return;
  }
  End(slot);
}

void Scheduler::End(uint32_t slot) {
  Task& task = tasks_[slot];
  if (heapIndex_[slot] != kNotQueued) HeapRemove(heapIndex_[slot]);
  // Every change to the slot comes before `root` is destroyed, because that may grow tasks_ and
  // leave `task` dangling.
  Routine root = std::move(task.root);
  task.live = false;
  task.stopRequested = false;
  task.waiting = {};
  ++task.generation;
  freeSlots_.push_back(slot);
  --running_;
  // `root` goes last: its frame may stop or start other routines as it is destroyed.
}

void Scheduler::Schedule(uint64_t taskId, std::coroutine_handle<> h, double wake) {
  Task* task = Find(taskId);
  if (!task) return;
  const auto slot = static_cast<uint32_t>(task - tasks_.data());
  if (heapIndex_[slot] != kNotQueued) HeapRemove(heapIndex_[slot]);
  task->wake = wake;
  task->seq = ++nextSeq_;
  task->waiting = h;
  HeapPush(slot);
}

void Scheduler::Resume(uint32_t slot, std::coroutine_handle<> h) {
  runningStack_.push_back(slot);
  h.resume();
  runningStack_.pop_back();
  Task& task = tasks_[slot];  // the slots may have moved meanwhile
  if (!task.live) return;
  if (task.root.Done() || task.stopRequested) {
    // The exception is copied out first, as End destroys the promise that holds it. It then
    // reaches the caller of Start, RunDue or AdvanceBy, and entries still queued wait for a later
    // pass.
    std::exception_ptr error = task.root.handle_.done() ? task.root.handle_.promise().exception : nullptr;
    End(slot);
    if (error) std::rethrow_exception(error);
  }
}

void Scheduler::Place(uint32_t index, const Entry& e) {
  heap_[index] = e;
  heapIndex_[e.slot] = index;
}

// Parents slide down into the gap and the entry is written once at the end. Entries 5 to 8 have
// parent 1.
void Scheduler::SiftUp(uint32_t index) {
  const Entry e = heap_[index];
  while (index > 0) {
    const uint32_t parent = (index - 1) / 4;
    if (!e.Before(heap_[parent])) break;
    Place(index, heap_[parent]);
    index = parent;
  }
  Place(index, e);
}

void Scheduler::SiftDown(uint32_t index) {
  const Entry e = heap_[index];
  const auto n = static_cast<uint32_t>(heap_.size());
  for (;;) {
    const uint32_t first = 4 * index + 1;
    if (first >= n) break;
    uint32_t child = first;
    // The last node may have fewer than four children: with n = 7, node 1 has only 5 and 6.
    const uint32_t end = std::min(first + 4, n);
    for (uint32_t c = first + 1; c < end; ++c)
      if (heap_[c].Before(heap_[child])) child = c;
    if (!heap_[child].Before(e)) break;
    Place(index, heap_[child]);
    index = child;
  }
  Place(index, e);
}

void Scheduler::HeapPush(uint32_t slot) {
  const Task& t = tasks_[slot];
  heap_.push_back(Entry{OrderBits(t.wake), t.seq, slot});
  SiftUp(static_cast<uint32_t>(heap_.size() - 1));
}

void Scheduler::HeapRemove(uint32_t index) {
  heapIndex_[heap_[index].slot] = kNotQueued;
  const Entry last = heap_.back();
  heap_.pop_back();
  if (index == heap_.size()) return;
  Place(index, last);
  // The last entry may come from another branch, so it can belong above or below the gap.
  if (index > 0 && last.Before(heap_[(index - 1) / 4])) {
    SiftUp(index);
  } else {
    SiftDown(index);
  }
}

void Scheduler::HeapPopFront() {
  // The hole goes down to a leaf along the earliest children, then the last entry fills it.
  heapIndex_[heap_[0].slot] = kNotQueued;
  const Entry last = heap_.back();
  heap_.pop_back();
  const auto n = static_cast<uint32_t>(heap_.size());
  if (n == 0) return;
  uint32_t hole = 0;
  for (;;) {
    const uint32_t first = 4 * hole + 1;
    if (first >= n) break;
    uint32_t child = first;
    const uint32_t end = std::min(first + 4, n);
    for (uint32_t c = first + 1; c < end; ++c)
      if (heap_[c].Before(heap_[child])) child = c;
    Place(hole, heap_[child]);
    hole = child;
  }
  heap_[hole] = last;
  // This also records the entry's place in heapIndex_, even when it does not move.
  SiftUp(hole);
}

void Scheduler::RunPass(double now) {
  // With a limit of 7, a routine that waits again during the pass gets number 8 or more and stays
  // queued, so a loop of frame waits cannot hold the pass forever.
  const uint64_t passLimit = nextSeq_;
  const uint64_t nowBits = OrderBits(now);
  while (!heap_.empty()) {
    const Entry top = heap_.front();
    if (top.wake > nowBits || top.seq > passLimit) return;
    HeapPopFront();
    const auto h = tasks_[top.slot].waiting;
    // Cleared before resuming, since the routine may set a new wait while it runs.
    tasks_[top.slot].waiting = {};
    Resume(top.slot, h);
  }
}

void Scheduler::RunDue() { RunPass(Now()); }

double Scheduler::NextWake() const {
  return heap_.empty() ? std::numeric_limits<double>::infinity() : TimeOf(heap_.front().wake);
}

void Scheduler::AdvanceBy(ManualClock& clock, double seconds) {
  const double target = clock.Seconds() + std::max(0.0, seconds);
  while (!heap_.empty()) {
    const double wake = TimeOf(heap_.front().wake);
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
  // Ended routines are dropped here, so the list does not grow with every start.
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
