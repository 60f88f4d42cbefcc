// The about box's emblem: a flat shield with two faces, drawn at load time
// in eleven pictures that show it turning about its vertical axis. The front
// face is a navy shield with a gold benzene ring, the back face a gold shield
// with a navy flask.
#pragma once

#include <QPixmap>

#include <array>

#include "ui/about/about_logic.h"

namespace solvexa {

inline constexpr int kEmblemPixels = 75;  // each picture is 75 x 75 pixels

// Picture `frame` (1..11): 1 the front face whole, 2 to 5 the front face
// narrower (its width scaled by the cosine of the turn, 18 degrees a frame),
// 6 edge-on as a thin vertical line, 7 to 10 the back face wider, 11 the
// back face whole. Outside the emblem the picture is transparent. A frame
// outside 1..11 gives an empty (transparent) picture.
[[nodiscard]] QPixmap DrawEmblemFrame(int frame);

// All eleven pictures, picture k at index k - 1.
[[nodiscard]] std::array<QPixmap, kEmblemFrames> DrawEmblemFrames();

}  // namespace solvexa
