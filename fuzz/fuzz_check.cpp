/*
 * Prints a failed check to stderr, then aborts, so libFuzzer saves the input.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entry.h"

void FuzzCheckFailed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}
