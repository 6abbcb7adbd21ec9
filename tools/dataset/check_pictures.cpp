// pic1.img .. pic24.img: whether the item screen can draw each, and how much
// of it shows.
#include <array>
#include <fstream>
#include <sstream>

#include "dataset_check.h"
#include "items/picture.h"
#include "model/protocol.h"
#include "platform/files/files.h"
#include "platform/pc/image_buffer.h"

namespace veld {

namespace {

constexpr int kScreenWidthPx = 640;
constexpr int kScreenHeightPx = 350;
// The room from the picture's left edge to the right edge of the screen; the height below is
// worked out the same way.
constexpr int kShownWidthPx = kScreenWidthPx - kPictureX;
constexpr int kShownHeightPx = kScreenHeightPx - kPictureY;
constexpr std::uint8_t kBackgroundColour = 0;  // shows as the white background
constexpr std::uint8_t kWhite = 15;

// Counts the pixels of each colour to find pictures that vanish, wholly or in part, into the
// background.
void CheckColours(const std::string& name, const IndexedImage& image, Findings& findings) {
  std::array<std::size_t, 16> pixels{};
  // The mask keeps the index inside the 16 counters: a pixel value of 0x1F is counted as colour
  // 15.
  for (const std::uint8_t colour : image.pixels) ++pixels[colour & 0x0F];
  const std::size_t total = image.pixels.size();
  if (pixels[kBackgroundColour] == total) {
    findings.push_back(
        {name, 0, Effect::Subject, "все точки цвета 0, который виден как белый фон: картинки на экране не будет"});
    return;
  }
  // A picture painted on white 15 whose colour 0 was meant as black ink:
  // colour 0 shows as the white background, so that ink vanishes.
  std::size_t most = 0;
  // Starts from colour 0 and moves only on a strictly greater count, so a tie stays with the lower
  // colour. With 500 pixels each of 0 and 15, `most` stays 0 and no warning follows.
  for (std::size_t colour = 1; colour < pixels.size(); ++colour) {
    if (pixels[colour] > pixels[most]) most = colour;
  }
  if (most == kWhite && pixels[kBackgroundColour] > 0) {
    findings.push_back({name, 0, Effect::Subject,
                        "фон нарисован цветом 15 (белый), и есть " + std::to_string(pixels[kBackgroundColour]) +
                            " точек цвета 0: цвет 0 виден как белый фон, так что если они задуманы чёрными, "
                            "их не будет видно; для чёрного берите цвет 8 или другой из 1..14"});
  }
}

// The checks run from fatal to cosmetic: open, decode, width, height, colours. Each failure that
// leaves nothing to draw returns, so later checks do not report on a picture that is not shown.
void CheckPicture(int number, Findings& findings) {
  const std::string name = "pic" + std::to_string(number) + ".img";
  // The program's own probe first: a missing or unreadable file stops it.
  TextFile probe;
  TextAssign(probe, name);
  const int error = TextProbeReset(probe);
  if (error != kIoOk) {
    findings.push_back({name, 0, Effect::Stops,
                        error == kIoFileNotFound
                            ? "файла нет: программа остановится с ошибкой 2 на картинке " + std::to_string(number)
                            : "файл не читается: программа остановится с ошибкой " + std::to_string(error)});
    return;
  }
  // Binary mode matters: a text-mode read may change line-end bytes on some platforms, and the
  // size and pixels would no longer match the file.
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  // Points into `bytes`, which must stay alive and unchanged while `data` is in use.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // IsDrawablePicture alone decides; the branches inside only choose the explanation.
  if (!IsDrawablePicture(data, bytes.size())) {
    std::string why;
    const auto header = ReadImageHeader(data, bytes.size());
    // Size is tested first, so an oversized file gets that reason whatever its header says. The
    // header is dereferenced only in the last branch, once it is known to exist.
    if (bytes.size() >= kPictureSizeLimit) {
      why = "файл в " + std::to_string(bytes.size()) + " байт, а программа берёт не больше 65535";
    } else if (!header) {
      why = "в файле нет даже заголовка изображения (" + std::to_string(bytes.size()) + " байт)";
    } else {
      why = "заголовок обещает " + std::to_string(header->width_px) + "×" + std::to_string(header->height_px) +
            " точек, это " + std::to_string(ImageBufferBytes(header->width_px, header->height_px)) +
            " байт, а в файле " + std::to_string(bytes.size());
    }
    findings.push_back(
        {name, 0, Effect::Stops, why + ": программа остановится с ошибкой 100 на картинке " + std::to_string(number)});
    return;
  }
  // Dereferencing the result without a test relies on IsDrawablePicture having accepted these same
  // bytes.
  const auto image = DecodeImageBuffer(data, bytes.size());
  // Too wide means nothing is drawn, hence the return. Too tall only loses the lower rows, so that
  // case goes on to the colours.
  if (image->width_px > kShownWidthPx) {
    findings.push_back({name, 0, Effect::Subject,
                        "ширина " + std::to_string(image->width_px) + " точек, помещается " +
                            std::to_string(kShownWidthPx) + ": картинка не будет нарисована совсем"});
    return;
  }
  // A picture exactly as high as the room passes; one 20 rows higher is reported with 20 hidden
  // rows.
  if (image->height_px > kShownHeightPx) {
    findings.push_back({name, 0, Effect::Subject,
                        "высота " + std::to_string(image->height_px) + " точек, помещается " +
                            std::to_string(kShownHeightPx) + ": нижние " +
                            std::to_string(image->height_px - kShownHeightPx) + " строк точек не видны"});
  }
  CheckColours(name, *image, findings);
}

}  // namespace

void CheckPictureFiles(Findings& findings) {
  // Numbering starts at 1, matching the file names, and one bad picture does not stop the checks
  // of the others.
  for (int number = 1; number <= kPictureCount; ++number) CheckPicture(number, findings);
}

}  // namespace veld
