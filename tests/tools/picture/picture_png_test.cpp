// The picture converter: IMG and PNG round trip, colour mapping, limits.
#include "picture_png.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/device/png_io.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh directory and removes it with everything in it afterwards, so checks
// that a file does not exist cannot be upset by an earlier test.
class PictureConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable string, and dir_ is set
    // after the call.
    std::string pattern = (fs::temp_directory_path() / "veld-picture-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
// which then fails the caller's comparison.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ASSERT_TRUE leaves this helper but not the test that called it, so a failed write is recorded
// and the test carries on.
void WriteFlatPng(const std::string& path, int width_px, int height_px, std::uint32_t rgb) {
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_px) * height_px, rgb);
  ASSERT_TRUE(WritePngRgb(path, pixels.data(), width_px, height_px));
}

TEST_F(PictureConverter, ImgToPngToImgKeepsEveryByte) {
  // 13 wide: two bytes per plane row, the second one only partly used.
  IndexedImage image{13, 5, {}};
  // 7 and 16 have no common factor, so the 65 pixels run through all 16 colours, including 0 and
  // 15.
  for (int i = 0; i < 13 * 5; ++i) image.pixels.push_back(static_cast<std::uint8_t>((i * 7) % 16));
  const std::vector<std::uint8_t> original = EncodeImageBuffer(image);
  WriteBytes(Path("a.img"), original);

  std::ostringstream err;
  ASSERT_EQ(ConvertImgToPng(Path("a.img"), Path("a.png"), err), 0) << err.str();
  PngImage png;
  ASSERT_TRUE(ReadPngRgb(Path("a.png"), png));
  ASSERT_EQ(png.width_px, 13);
  ASSERT_EQ(png.height_px, 5);
  // The PNG shows colour 0 as the white it has on the item screen.
  for (int i = 0; i < 13 * 5; ++i) {
    ASSERT_EQ(png.rgb[i], kPicturePngRgb[image.pixels[i]]) << "pixel " << i;
  }
  EXPECT_EQ(png.rgb[0], 0xFFFFFFu);  // pixel 0 is colour 0

  ASSERT_EQ(ConvertPngToImg(Path("a.png"), Path("b.img"), err), 0) << err.str();
  // Equality here depends on colours 0 and 15 having different RGB values in the PNG, white and
  // 0xFEFEFE. If both were written as the same white, the way back could not tell them apart.
  EXPECT_EQ(ReadBytes(Path("b.img")), original);
  EXPECT_EQ(err.str(), "");  // nothing needed mapping
  // No partial output may remain beside the finished file.
  EXPECT_FALSE(fs::exists(Path("b.img.part")));
}

TEST(PictureColours, ForeignColoursGoToTheNearestButNeverToColour15) {
  const struct {
    std::uint32_t rgb;
    std::uint8_t colour;
    bool exact;
  } cases[] = {
      {0xFFFFFF, 0, true},  {0xFEFEFE, 15, true},  {0x0000AA, 1, true},  {0xFFFF55, 14, true}, {0x555555, 8, true},
      {0xFDFDFD, 0, false}, {0xF0F0F0, 0, false},  {0x000000, 8, false}, {0x0000A0, 1, false}, {0x6A6A6A, 8, false},
      {0xA0A0A0, 7, false}, {0xEEEE60, 14, false}, {0xB06010, 6, false}, {0x5050F0, 9, false},
  };
  for (const auto& c : cases) {
    // Starting from the opposite of the expected value makes the check fail if the function leaves
    // the flag unset.
    bool exact = !c.exact;
    EXPECT_EQ(PictureColourOf(c.rgb, exact), c.colour) << std::hex << c.rgb;
    EXPECT_EQ(exact, c.exact) << std::hex << c.rgb;
  }
}

TEST_F(PictureConverter, MappedPixelsAreCountedAndReported) {
  // Pixels are stored row by row, 20 to a row, so index 21 is x 1, y 1 and index 59 is x 19, y 2.
  std::vector<std::uint32_t> rgb(20 * 3, 0xFFFFFF);
  rgb[0] = 0x000000;   // -> 8
  rgb[5] = 0x0000AA;   // exact blue
  rgb[21] = 0xF8F8F8;  // antialiased white -> 0
  rgb[59] = 0xA8A8A8;  // -> 7
  ASSERT_TRUE(WritePngRgb(Path("in.png"), rgb.data(), 20, 3));
  std::ostringstream err;
  ASSERT_EQ(ConvertPngToImg(Path("in.png"), Path("out.img"), err), 0);
  // Index 5 is an exact palette colour and is not counted, which leaves 0, 21 and 59. Mapping is
  // reported but does not fail the conversion.
  EXPECT_NE(err.str().find(": 3 pixels are not picture colours"), std::string::npos) << err.str();

  const std::vector<std::uint8_t> bytes = ReadBytes(Path("out.img"));
  ASSERT_EQ(bytes.size(), ImageBufferBytes(20, 3));
  const auto image = DecodeImageBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->at(0, 0), 8);
  EXPECT_EQ(image->at(5, 0), 1);
  EXPECT_EQ(image->at(1, 1), 0);
  EXPECT_EQ(image->at(19, 2), 7);
  EXPECT_EQ(image->at(10, 1), 0);
}

TEST_F(PictureConverter, RefusesPicturesThatDoNotShowWhole) {
  // One pixel too wide, one too high, and both at once, so each limit is tested by itself.
  const struct { int width_px, height_px; } too_large[] = {{441, 10}, {10, 221}, {441, 221}};
  for (const auto& size : too_large) {
    WriteFlatPng(Path("big.png"), size.width_px, size.height_px, 0x00AA00);
    std::ostringstream err;
    EXPECT_EQ(ConvertPngToImg(Path("big.png"), Path("big.img"), err), 1);
    EXPECT_NE(err.str().find("at most 440 x 220"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(Path("big.img")));
  }

  WriteFlatPng(Path("full.png"), 440, 220, 0x00AA00);
  std::ostringstream err;
  ASSERT_EQ(ConvertPngToImg(Path("full.png"), Path("full.img"), err), 0) << err.str();
  // At four bits a pixel, 440 x 220 takes 48,400 bytes, and the header adds 4. The limits
  // themselves are allowed.
  EXPECT_EQ(fs::file_size(Path("full.img")), 48404u);
}

TEST_F(PictureConverter, RefusesBrokenInputAndCommandLines) {
  // An image file shorter than its header announces is not drawn into a PNG.
  std::vector<std::uint8_t> bytes = EncodeImageBuffer(IndexedImage{10, 4, std::vector<std::uint8_t>(40, 3)});
  // A single missing byte is enough for the file to be refused.
  bytes.pop_back();
  WriteBytes(Path("short.img"), bytes);
  std::ostringstream err;
  EXPECT_EQ(ConvertImgToPng(Path("short.img"), Path("short.png"), err), 1);
  EXPECT_NE(err.str().find("not a whole picture"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(Path("short.png")));

  WriteBytes(Path("notpng.png"), {1, 2, 3, 4});
  EXPECT_EQ(ConvertPngToImg(Path("notpng.png"), Path("x.img"), err), 1);
  EXPECT_EQ(ConvertPngToImg(Path("missing.png"), Path("x.img"), err), 1);
  EXPECT_FALSE(fs::exists(Path("x.img")));

  const char* wrong[] = {"veldoransk-picture", "to-jpg", "a", "b"};
  // The tool returns 2 for a command line it cannot use and the converters return 1 for files they
  // cannot convert. The count includes the program name, so a complete line has four entries.
  EXPECT_EQ(PictureToolMain(4, wrong, err), 2);
  const char* short_line[] = {"veldoransk-picture", "to-img", "a"};
  EXPECT_EQ(PictureToolMain(3, short_line, err), 2);

  // Aimed at the file it reads, it writes nothing.
  WriteBytes(Path("same.png"), {1, 2, 3});
  const std::string same = Path("same.png");
  const char* onto_itself[] = {"veldoransk-picture", "to-img", same.c_str(), same.c_str()};
  // These three bytes are no PNG, so an attempted conversion would fail with 1. The 2 shows that
  // equal paths are refused beforehand, and the size shows that the input was not truncated.
  EXPECT_EQ(PictureToolMain(4, onto_itself, err), 2);
  EXPECT_EQ(fs::file_size(Path("same.png")), 3u);
}

}  // namespace

}  // namespace veld
