// The one little-endian reader: values come out little-endian, signed ones two's complement,
// and a read that would pass the end fails without moving or writing anything.
#include "fileio/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ByteReader, ReadsLittleEndianFields) {
  // The fields take 1 + 2 + 2 + 4 + 4 = 13 bytes, the whole buffer. FE FF is 0xFFFE, which is -2
  // as a signed value.
  const std::vector<uint8_t> bytes = {0x81, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x80};
  ByteReader reader(bytes);
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  // The && chain runs from left to right, so the fields are read in buffer order and a failed read
  // stops the rest.
  ASSERT_TRUE(reader.ReadU8(u8) && reader.ReadU16(u16) && reader.ReadI16(i16) && reader.ReadU32(u32) &&
              reader.ReadI32(i32));
  EXPECT_EQ(u8, 0x81);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(i32, INT32_MIN + 0x00FFFFFF);
  EXPECT_EQ(reader.Position(), bytes.size());
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteReader, AReadPastTheEndChangesNothing) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader reader(bytes, sizeof bytes);
  uint8_t first = 0;
  ASSERT_TRUE(reader.ReadU8(first));
  uint32_t u32 = 0xAAAAAAAA;
  int32_t i32 = 7;
  // Two bytes are left and four are needed; the outputs hold marker values to show that a failed
  // read does not write to them.
  EXPECT_FALSE(reader.ReadU32(u32));
  EXPECT_FALSE(reader.ReadI32(i32));
  EXPECT_EQ(u32, 0xAAAAAAAAu);
  EXPECT_EQ(i32, 7);
  uint8_t copy[3] = {9, 9, 9};
  EXPECT_FALSE(reader.ReadBytes(copy, 3));
  EXPECT_EQ(copy[0], 9);
  EXPECT_EQ(reader.Take(3), nullptr);
  EXPECT_FALSE(reader.Skip(3));
  EXPECT_EQ(reader.Position(), 1u);
  // What is there is still read after the failures.
  uint16_t u16 = 0;
  ASSERT_TRUE(reader.ReadU16(u16));
  EXPECT_EQ(u16, 0x0302);
  EXPECT_FALSE(reader.ReadU8(first));
}

TEST(ByteReader, BytesAreCopiedTakenOrSkipped) {
  const uint8_t bytes[] = {10, 11, 12, 13, 14, 15};
  ByteReader reader(bytes, sizeof bytes);
  uint8_t copy[2] = {};
  ASSERT_TRUE(reader.ReadBytes(copy, 2));
  EXPECT_EQ(copy[0], 10);
  EXPECT_EQ(copy[1], 11);
  // Current and Take give pointers into the caller's buffer, not copies, so that buffer must
  // outlive their use.
  EXPECT_EQ(reader.Current(), bytes + 2);
  EXPECT_EQ(reader.Take(2), bytes + 2);
  EXPECT_TRUE(reader.Skip(1));
  // Taking 0 bytes gives the current position, 2 + 2 + 1 = 5, and does not move.
  EXPECT_EQ(reader.Take(0), bytes + 5);
  EXPECT_TRUE(reader.ReadBytes(copy, 0));
  EXPECT_EQ(reader.Position(), 5u);
  EXPECT_EQ(reader.Take(1), bytes + 5);
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(ByteReader, AnEmptyBufferReadsNothing) {
  // A null buffer of size 0 is allowed: requests for 0 bytes succeed, and a request for one byte
  // fails.
  ByteReader reader(nullptr, 0);
  uint8_t value = 5;
  EXPECT_FALSE(reader.ReadU8(value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(reader.ReadBytes(&value, 0));
  EXPECT_TRUE(reader.Skip(0));
  EXPECT_EQ(reader.Remaining(), 0u);
}

}  // namespace
