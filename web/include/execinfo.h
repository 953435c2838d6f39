// A browser has no native stack to walk: a crash report there says so instead of listing frames.
#pragma once
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static inline int backtrace(void** buffer, int size) {
  (void)buffer;
  (void)size;
  return 0;
}

static inline void backtrace_symbols_fd(void* const* buffer, int size, int fd) {
  (void)buffer;
  (void)size;
  static const char line[] = "(no stack frames in the browser build)\n";
  if (write(fd, line, sizeof line - 1) < 0) return;
}
