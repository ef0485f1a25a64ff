// Each fuzz target is one function over bytes. Built for libFuzzer (CLIENT_LIBFUZZER), it is
// also the target's LLVMFuzzerTestOneInput; in the ordinary test build the regression suite
// calls it by name on every input that ever made it fail.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(CLIENT_LIBFUZZER)
#define CLIENT_FUZZ_TARGET(name)                                                           \
  int name(const uint8_t* data, size_t size);                                              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return name(data, size); } \
  int name(const uint8_t* data, size_t size)
#else
#define CLIENT_FUZZ_TARGET(name) int name(const uint8_t* data, size_t size)
#endif

// Stops the run the way a sanitizer report would, naming the broken rule.
[[noreturn]] void FuzzCheckFailed(const char* file, int line, const char* condition);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : FuzzCheckFailed(__FILE__, __LINE__, #condition))

int FuzzSpriteFile(const uint8_t* data, size_t size);
int FuzzSpriteList(const uint8_t* data, size_t size);
int FuzzMapFile(const uint8_t* data, size_t size);
int FuzzWindowMessages(const uint8_t* data, size_t size);
int FuzzSpriteManifest(const uint8_t* data, size_t size);
int FuzzTiledMap(const uint8_t* data, size_t size);
int FuzzPngImage(const uint8_t* data, size_t size);
int FuzzTiledNesting(const uint8_t* data, size_t size);
int FuzzAmplification(const uint8_t* data, size_t size);
