// The eleven emblem pictures: one face whole at each end, narrowing to an
// edge in the middle.
#include "ui/about/emblem.h"

#include <gtest/gtest.h>
#include <QImage>

#include <array>

namespace solvexa {
namespace {

struct Extent {
  int left = -1, right = -1;  // of the non-transparent pixels
  [[nodiscard]] int Width() const { return left < 0 ? 0 : right - left + 1; }
};

Extent Drawn(const QImage& image) {
  Extent e;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      if (e.left < 0 || x < e.left) e.left = x;
      if (x > e.right) e.right = x;
    }
  }
  return e;
}

TEST(Emblem, FramesNarrowToAnEdgeAndWidenAgain) {
  const std::array<QPixmap, kEmblemFrames> frames = DrawEmblemFrames();
  std::array<Extent, kEmblemFrames + 1> extent{};  // by picture number
  for (int k = 1; k <= kEmblemFrames; ++k) {
    const QImage image = frames[k - 1].toImage();
    ASSERT_EQ(image.size(), QSize(kEmblemPixels, kEmblemPixels)) << "frame " << k;
    extent[k] = Drawn(image);
  }
  EXPECT_GE(extent[1].Width(), 50);
  EXPECT_GE(extent[11].Width(), 50);
  EXPECT_GT(extent[6].Width(), 0) << "the edge still shows";
  EXPECT_LE(extent[6].Width(), 3) << "edge-on: a thin vertical line";
  for (int k = 1; k < 6; ++k) {
    EXPECT_GT(extent[k].Width(), extent[k + 1].Width()) << "frame " << k;
    EXPECT_LT(extent[12 - k - 1].Width(), extent[12 - k].Width()) << "frame " << 12 - k;
    // A turn by the same angle either side of edge-on is equally wide.
    EXPECT_NEAR(extent[k].Width(), extent[12 - k].Width(), 1) << "frame " << k;
  }
  for (int k = 1; k <= kEmblemFrames; ++k) {
    // Turning about the vertical axis through the picture's middle.
    EXPECT_NEAR(extent[k].left + extent[k].right, kEmblemPixels - 1, 2) << "frame " << k;
  }
}

TEST(Emblem, FrontAndBackFacesDiffer) {
  const QImage front = DrawEmblemFrame(1).toImage();
  const QImage back = DrawEmblemFrame(11).toImage();
  int differing = 0;
  for (int y = 0; y < kEmblemPixels; ++y)
    for (int x = 0; x < kEmblemPixels; ++x)
      if (front.pixel(x, y) != back.pixel(x, y)) ++differing;
  // Far more than an outline: the faces have different fields and motifs.
  EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace solvexa
