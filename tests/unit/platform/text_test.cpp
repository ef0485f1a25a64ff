/*
 * Checks text drawn with TextOutA pixel by pixel on an off-screen DirectDraw surface. SetUp makes
 * the window, the device and one 640 x 480 surface; a test then picks a code page where it
 * matters, draws through a device context and reads the pixels back through Lock. The drawing
 * helper gives its device context back before it returns, so the surface is free to be locked.
 * Expected pixels come from a copied bitmap of the digit zero or from the platform's own glyphs.
 */
#include <initializer_list>

#include "font/font.h"
#include "tests/unit/platform/platform_fixture.h"

namespace {

// Unifont's '0' (U+0030): 16 rows, leftmost pixel in the top bit.
constexpr uint8_t kDigitZero[16] = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x42, 0x46,
                                    0x4A, 0x52, 0x62, 0x42, 0x24, 0x18, 0x00, 0x00};

class TextTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    hwnd_ = MakeWindow();
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&dd7_)), DD_OK);
    dd->Release();
    ASSERT_EQ(dd7_->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    ASSERT_EQ(dd7_->CreateSurface(&desc, &surface_, nullptr), DD_OK);
  }
  void TearDown() override {
    // gtest runs TearDown even when an assertion has cut SetUp short, hence the null checks. The
    // surface goes before the device, and both before the platform is reset.
    if (surface_ != nullptr) surface_->Release();
    if (dd7_ != nullptr) dd7_->Release();
    PlatformTest::TearDown();
  }

  void Draw(const char* text, int x, int y, COLORREF color, int mode = TRANSPARENT) {
    HDC dc = nullptr;
    ASSERT_EQ(surface_->GetDC(&dc), DD_OK);
    SetBkMode(dc, mode);
    SetTextColor(dc, color);
    // lstrlenA counts bytes, so a double-byte character counts as 2, which is the length TextOutA
    // takes.
    EXPECT_TRUE(TextOutA(dc, x, y, text, lstrlenA(text)));
    ASSERT_EQ(surface_->ReleaseDC(dc), DD_OK);
  }

  void Fill(uint32_t color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    ASSERT_EQ(surface_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }

  // Copies the pixels out through Lock.
  std::vector<uint32_t> Pixels() {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Rows lie lPitch bytes apart, which may be more than 640 pixels take, so they are copied one
    // by one into a packed vector where (x, y) is at y * 640 + x.
    std::vector<uint32_t> out(640 * 480);
    for (int y = 0; y < 480; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch);
      std::copy(row, row + 640, out.begin() + y * 640);
    }
    surface_->Unlock(nullptr);
    return out;
  }

  HWND hwnd_ = nullptr;
  IDirectDraw7* dd7_ = nullptr;
  IDirectDrawSurface7* surface_ = nullptr;
};

TEST_F(TextTest, DigitZeroIsDrawnInBlueFromAColorrefOfFF0000) {
  Draw("0", 50, 50, 0xFF0000);
  const std::vector<uint32_t> pixels = Pixels();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inCell = x >= 50 && x < 58 && y >= 50 && y < 66;
      // Row 4 of the digit is 0x18, binary 00011000, so at y = 54 the pixels x = 53 and 54 are
      // set. Outside the cell the new surface must still be 0.
      const bool set = inCell && ((kDigitZero[y - 50] >> (7 - (x - 50))) & 1);
      ASSERT_EQ(pixels[y * 640 + x], set ? 0x000000FFu : 0u) << x << "," << y;
    }
  }
}

TEST_F(TextTest, ColorrefBecomesRedInTheHighByte) {
  Draw("0", 0, 0, 0x0000FF);
  // COLORREF has red in its lowest byte, a pixel has blue there: 0x00336699 is blue 33, green 66,
  // red 99 and becomes 0x00996633. Pixel (3, 4) is one the digit sets.
  EXPECT_EQ(Pixels()[4 * 640 + 3], 0x00FF0000u);
  Draw("0", 0, 0, 0x00336699);
  EXPECT_EQ(Pixels()[4 * 640 + 3], 0x00996633u);
}

TEST_F(TextTest, TransparentKeepsTheBackgroundOpaqueFillsTheCell) {
  Fill(0x00808080);
  Draw("0", 0, 0, 0xFF0000, TRANSPARENT);
  EXPECT_EQ(Pixels()[0], 0x00808080u);
  Draw("0", 100, 0, 0xFF0000, OPAQUE);
  const std::vector<uint32_t> pixels = Pixels();
  // Row 0 of the digit is empty, so this pixel shows the cell's background. No background color
  // was set, and 0 is expected.
  EXPECT_EQ(pixels[100], 0u);
  EXPECT_EQ(pixels[4 * 640 + 103], 0x000000FFu);
  EXPECT_EQ(pixels[108], 0x00808080u) << "the cell ends after 8 pixels";
}

TEST_F(TextTest, DoubleByteCharacterTakesASixteenPixelCell) {
  platform::SetAnsiCodePage(949);
  Draw("\xC7\xD1" "0", 50, 50, 0xFF0000);  // 한 then '0'
  const std::vector<uint32_t> pixels = Pixels();
  auto anyBlueIn = [&](int x0, int x1) {
    for (int y = 50; y < 66; ++y)
      for (int x = x0; x < x1; ++x)
        if (pixels[y * 640 + x] == 0xFFu) return true;
    return false;
  };
  EXPECT_TRUE(anyBlueIn(50, 58));
  EXPECT_TRUE(anyBlueIn(58, 66)) << "the Hangul glyph reaches into its second half";
  // '0' follows at x = 66, pixel for pixel.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col)
      ASSERT_EQ(pixels[(50 + row) * 640 + 66 + col], ((kDigitZero[row] >> (7 - col)) & 1) ? 0xFFu : 0u)
          << col << "," << row;
}

TEST_F(TextTest, SameBytesAreTwoNarrowCharactersInCodePage1252) {
  platform::SetAnsiCodePage(1252);
  Draw("\xC7\xD1" "0", 50, 50, 0xFF0000);  // Ç Ñ then '0' at x = 66 as well, each 8 wide
  const std::vector<uint32_t> pixels = Pixels();
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col)
      ASSERT_EQ(pixels[(50 + row) * 640 + 66 + col], ((kDigitZero[row] >> (7 - col)) & 1) ? 0xFFu : 0u);
}

// Whether the 8 x 16 cell at (x, 50) holds exactly the union of these glyphs' pixels.
bool CellShows(const std::vector<uint32_t>& pixels, int x, const std::vector<uint32_t>& codePoints) {
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 8; ++col) {
      bool on = false;
      for (const uint32_t c : codePoints) {
        const platform::Glyph glyph = platform::GlyphFor(c);
        // A row takes width / 8 bytes, 1 for a glyph 8 pixels wide and 2 for one of 16; only the
        // leftmost 8 columns are compared.
        on = on || ((glyph.rows[row * (glyph.width / 8)] >> (7 - col)) & 1);
      }
      if ((pixels[(50 + row) * 640 + x + col] == 0xFFu) != on) return false;
    }
  }
  return true;
}

// The single-byte code pages' characters are drawn with their own glyphs, and a combining
// mark (a Vietnamese tone mark, a Thai vowel above) over the letter before it, taking no room.
TEST_F(TextTest, SingleByteCodePagesDrawTheirLettersAndMarksOverTheLetter) {
  struct Case {
    uint32_t codePage;
    const char* text;
    std::vector<std::vector<uint32_t>> cells;  // owned: an initializer_list would dangle
  };
  // In the 1258 case four bytes make three cells: V at x = 50, the letter with its mark at 58 and
  // '0' at 66. A mark that took room would push '0' to 74.
  const std::vector<Case> cases{
      {1251, "\xC6" "0", {{0x0416}, {'0'}}},                   // Ж
      {1250, "\xB3" "0", {{0x0142}, {'0'}}},                   // ł
      {1253, "\xEB" "0", {{0x03BB}, {'0'}}},                   // λ
      {1254, "\xF0" "0", {{0x011F}, {'0'}}},                   // ğ
      {1257, "\xE8" "0", {{0x010D}, {'0'}}},                   // č
      {1258, "V\xEA\xF2" "0", {{'V'}, {0x00EA, 0x0323}, {'0'}}},  // V, ê with a dot below
      {874, "\xA1\xD4" "0", {{0x0E01, 0x0E34}, {'0'}}},         // ก with sara i above
  };
  for (const Case& c : cases) {
    platform::SetAnsiCodePage(c.codePage);
    // Text is drawn transparent, so the pixels of the case before would show through.
    Fill(0);
    Draw(c.text, 50, 50, 0xFF0000);
    const std::vector<uint32_t> pixels = Pixels();
    for (size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_TRUE(CellShows(pixels, 50 + 8 * static_cast<int>(i), c.cells[i])) << c.codePage << " cell " << i;
  }
}

TEST_F(TextTest, TextIsClippedToTheSurface) {
  // The first line's cells start at x = -12, -4, 4, 12 and 20 without their top six rows; of the
  // second line's, at 630, 638, 646 and 654, the last two lie wholly outside.
  Draw("00000", -12, -6, 0xFF0000);
  Draw("0000", 630, 470, 0xFF0000);
  const std::vector<uint32_t> pixels = Pixels();
  // Row 4 of the glyph ("...XX...") of the second '0' (x = -4) lands at y = -2: off the surface;
  // row 7 (0x46) at y = 1 has pixels at x = -3, 1, 2.
  EXPECT_EQ(pixels[1 * 640 + 1], 0xFFu);
  EXPECT_EQ(pixels[1 * 640 + 2], 0xFFu);
  // The first '0' at (630, 470): row 4 at y = 474, columns 3 and 4.
  EXPECT_EQ(pixels[474 * 640 + 633], 0xFFu);
}

TEST_F(TextTest, DeviceContextCallsRefuseUnknownHandles) {
  int notADc = 0;
  HDC bogus = reinterpret_cast<HDC>(&notADc);
  EXPECT_FALSE(TextOutA(bogus, 0, 0, "0", 1));
  EXPECT_EQ(SetBkMode(bogus, TRANSPARENT), 0);
  EXPECT_EQ(SetTextColor(bogus, 0), 0xFFFFFFFFu);
  HDC dc = nullptr;
  ASSERT_EQ(surface_->GetDC(&dc), DD_OK);
  // Each setter returns the value it replaces, so these calls also show that a new context starts
  // opaque with black text.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetTextColor(dc, 0xFF0000), 0u);
  EXPECT_EQ(SetTextColor(dc, 0), 0xFF0000u);
  surface_->ReleaseDC(dc);
}

}  // namespace
