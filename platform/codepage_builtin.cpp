// The code page tables built into the program (the browser build: codepage_data.S embeds what
// tools/build/codepagegen packed from glibc's iconv).
#include <cstdint>

#include "platform/codepage_table.h"

extern "C" const uint8_t platform_codepage_data[];
extern "C" const uint8_t platform_codepage_data_end[];

namespace platform {

const CodePageTable* BuiltInCodePageTable(uint32_t codePage) {
  // Read once, on the first conversion; the blob is the build's own, so it always reads.
  static const std::vector<CodePageTable> tables =
      ParseCodePageTables(platform_codepage_data, static_cast<size_t>(platform_codepage_data_end - platform_codepage_data))
          .value_or(std::vector<CodePageTable>{});
  for (const CodePageTable& table : tables)
    if (table.codePage == codePage) return &table;
  return nullptr;
}

}  // namespace platform
