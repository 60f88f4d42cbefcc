// The plot widgets on the offscreen platform: a binary and a ternary
// diagram written as PNG, SVG and PDF (sizes, axes, curve and map colours
// present, the PNG equal to the screen's drawing), zoom by a dragged
// rectangle and back by double-click, and the read-outs under the mouse.
#include "ui/plot/plot_widget.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa::plot {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 440;

std::vector<MixturePoint> Sweep(const std::vector<std::string>& groups, int steps) {
  InitParameters();
  const GroupMatrixResult m = MatrixOfGroupTexts(groups);
  EXPECT_TRUE(m.ok());
  return SweepComposition(m.matrix, 333.15, steps);
}

// gamma1, gamma2 and gE/RT of n-hexane / 2-butanone against x1.
std::vector<Series> BinarySeries() {
  const auto points = Sweep({"1,2;2,4;", "1,1;2,1;19,1;"}, 100);
  std::vector<Series> series(3);
  series[0].name = QStringLiteral("γ1");
  series[1].name = QStringLiteral("γ2");
  series[2].name = QStringLiteral("gᴱ/RT");
  for (const MixturePoint& p : points) {
    for (Series& s : series) s.xs.push_back(p.x[0]);
    series[0].ys.push_back(p.gamma[0]);
    series[1].ys.push_back(p.gamma[1]);
    series[2].ys.push_back(p.gERT);
  }
  return series;
}

// Pixels within `tolerance` of `colour` in each channel.
int CountNear(const QImage& image, QColor colour, int tolerance = 24) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance &&
          std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

QColor StyleColour(std::size_t index) {
  const auto rgb = StyleOfSeries(index).rgb;
  return {rgb[0], rgb[1], rgb[2]};
}

// SOLVEXA_KEEP_TEST_FILES=1 keeps the pictures for a look.
void KeepIfAsked(QTemporaryDir& dir) {
  if (!qEnvironmentVariableIsEmpty("SOLVEXA_KEEP_TEST_FILES")) {
    dir.setAutoRemove(false);
    std::printf("pictures kept in %s\n", qPrintable(dir.path()));
  }
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST(PlotWidget, BinaryDiagramAsPngSvgAndPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  KeepIfAsked(dir);
  PlotWidget plot;
  plot.resize(kWidth, kHeight);
  plot.SetFixedXRange(Range{0, 1});
  plot.SetData(BinarySeries(), QStringLiteral("x1 (mole fraction of n-hexane)"),
               QStringLiteral("γ"));
  EXPECT_EQ(plot.XRange(), (Range{0, 1}));
  EXPECT_EQ(plot.YRange(), (Range{0, 5}));  // 0 (gE/RT at the ends) up to 4.3285

  const QString png = dir.filePath(QStringLiteral("binary.png"));
  const QString svg = dir.filePath(QStringLiteral("binary.svg"));
  const QString pdf = dir.filePath(QStringLiteral("binary.pdf"));
  ASSERT_TRUE(plot.SavePicture(png, PictureFormat::kPng));
  ASSERT_TRUE(plot.SavePicture(svg, PictureFormat::kSvg));
  ASSERT_TRUE(plot.SavePicture(pdf, PictureFormat::kPdf));

  const QImage image(png);
  ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
  // The frame of the axes: black along the left edge of the plot area.
  const QRectF area = PlotWidget::PlotArea(QRectF(0, 0, kWidth, kHeight));
  const QColor frame =
      image.pixelColor(static_cast<int>(area.left()), static_cast<int>(area.center().y()));
  EXPECT_LT(frame.lightness(), 60);
  // Each curve's colour is drawn.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_GT(CountNear(image, StyleColour(k)), 100) << k;
  // The saved PNG is the screen's drawing, pixel for pixel.
  EXPECT_EQ(plot.grab().toImage().convertToFormat(QImage::Format_RGB32),
            image.convertToFormat(QImage::Format_RGB32));

  const QByteArray svgText = ReadAll(svg);
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("width=\"640"));
  EXPECT_TRUE(svgText.contains("#003c96"));  // the first curve's colour
  EXPECT_TRUE(svgText.contains("#d55e00"));  // the second's
  EXPECT_GT(svgText.size(), 5000);
  const QByteArray pdfText = ReadAll(pdf);
  EXPECT_TRUE(pdfText.startsWith("%PDF"));
  // The files carry the plot's title as theirs.
  plot.SetTitle(QStringLiteral("Hexane and butanone"));
  ASSERT_TRUE(plot.SavePicture(svg, PictureFormat::kSvg));
  ASSERT_TRUE(plot.SavePicture(pdf, PictureFormat::kPdf));
  EXPECT_TRUE(ReadAll(svg).contains("<title>Hexane and butanone</title>"));
  const QByteArray utf16Title = QByteArray::fromHex("0048006500780061006E0065");  // "Hexane"
  const QByteArray titled = ReadAll(pdf);
  EXPECT_TRUE(titled.contains("/Title") &&
              (titled.contains("Hexane and butanone") || titled.contains(utf16Title) ||
               titled.toLower().contains(utf16Title.toHex())))
      << "no title in the PDF";
  EXPECT_GT(pdfText.size(), 2000);

  EXPECT_FALSE(
      plot.SavePicture(dir.filePath(QStringLiteral("no/such/folder/x.png")), PictureFormat::kPng));
  EXPECT_EQ(PictureFormatOf(QStringLiteral("a.PDF")), PictureFormat::kPdf);
  EXPECT_EQ(PictureFormatOf(QStringLiteral("a.svg")), PictureFormat::kSvg);
  EXPECT_EQ(PictureFormatOf(QStringLiteral("a.png")), PictureFormat::kPng);
  EXPECT_EQ(PictureFormatOf(QStringLiteral("a.jpg")), std::nullopt);
}

TEST(PlotWidget, LogarithmicYLeavesOutWhatIsNotPositive) {
  PlotWidget plot;
  plot.resize(kWidth, kHeight);
  plot.SetData(BinarySeries(), QStringLiteral("x1"), QStringLiteral("γ"));
  plot.SetLogY(true);
  EXPECT_EQ(plot.YRange(), (Range{0.01, 10}));  // gE/RT falls towards 0 at the ends
  const QImage image = plot.grab().toImage();
  EXPECT_GT(CountNear(image, StyleColour(0)), 100);
}

// The PNG picture of a plot as its export writes it.
QImage PictureOf(const PlotSurface& plot) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("picture.png"));
  EXPECT_TRUE(plot.SavePicture(png, PictureFormat::kPng));
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Shows the binary's curves over x1 from 0 to 1 in a plot of the test size;
// false when the window never appeared.
bool ShowBinaryPlot(PlotWidget& plot) {
  plot.resize(kWidth, kHeight);
  plot.SetFixedXRange(Range{0, 1});
  plot.SetData(BinarySeries(), QStringLiteral("x1"), QStringLiteral("γ"));
  plot.show();
  return QTest::qWaitForWindowExposed(&plot);
}

TEST(PlotWidget, DragZoomsAndDoubleClickGoesBack) {
  PlotWidget plot;
  ASSERT_TRUE(ShowBinaryPlot(plot));
  const QRectF area = PlotWidget::PlotArea(QRectF(plot.rect()));
  const QPoint from(static_cast<int>(area.left() + area.width() * 0.25),
                    static_cast<int>(area.top() + 20));
  const QPoint to(static_cast<int>(area.left() + area.width() * 0.5),
                  static_cast<int>(area.bottom() - 20));
  const QImage before = PictureOf(plot);
  QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&plot, to);
  // The rectangle being dragged is drawn on the screen, not in a picture.
  EXPECT_EQ(PictureOf(plot), before);
  EXPECT_NE(plot.grab().toImage().convertToFormat(QImage::Format_RGB32), before);
  QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_TRUE(plot.Zoomed());
  EXPECT_NEAR(plot.XRange().lo, 0.25, 0.01);
  EXPECT_NEAR(plot.XRange().hi, 0.5, 0.01);
  EXPECT_LT(plot.YRange().hi - plot.YRange().lo, 5);

  // A click without dragging is no zoom.
  QTest::mouseClick(&plot, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_NEAR(plot.XRange().hi, 0.5, 0.01);
  QTest::mouseDClick(&plot, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_FALSE(plot.Zoomed());
  EXPECT_EQ(plot.XRange(), (Range{0, 1}));
  plot.hide();
}

TEST(PlotWidget, ReadOutOfTheNearestPointUnderTheMouse) {
  PlotWidget plot;
  ASSERT_TRUE(ShowBinaryPlot(plot));
  QSignalSpy spy(&plot, &PlotWidget::ReadOutChanged);
  // Over gamma1 at x1 = 0: 3.566.
  const QRectF area = PlotWidget::PlotArea(QRectF(plot.rect()));
  const AxisMap y{0, 5, area.bottom(), area.top(), false};
  QTest::mouseMove(&plot,
                   QPoint(static_cast<int>(area.left()) + 2, static_cast<int>(y.ToPixel(3.566))));
  ASSERT_GE(spy.count(), 1);
  EXPECT_EQ(plot.ReadOut(), QStringLiteral("γ1: 0, 3.566"));
  // The read-out is on the screen only: the exported picture is that of a
  // plot without the mouse.
  const QImage screen = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage picture = PictureOf(plot);
  PlotWidget still;
  still.resize(plot.size());
  still.SetFixedXRange(Range{0, 1});
  still.SetData(BinarySeries(), QStringLiteral("x1"), QStringLiteral("γ"));
  EXPECT_EQ(picture, PictureOf(still));
  EXPECT_NE(screen, picture);
  // Far from every curve: no read-out.
  QTest::mouseMove(&plot,
                   QPoint(static_cast<int>(area.center().x()), static_cast<int>(area.top()) + 4));
  EXPECT_TRUE(plot.ReadOut().isEmpty());
  plot.hide();
}

TEST(TernaryWidget, MapAsPngAndSvgWithLegendAndContours) {
  constexpr int kSteps = 20;
  const auto points = Sweep({"1,2;2,4;", "1,1;2,1;19,1;", "17,1;"}, kSteps);
  std::vector<std::optional<double>> values;
  values.reserve(points.size());
  for (const MixturePoint& p : points) values.emplace_back(p.gERT);
  TernaryWidget map;
  map.resize(kWidth, kHeight);
  map.SetData(kSteps, values,
              {QStringLiteral("n-hexane"), QStringLiteral("2-butanone"), QStringLiteral("water")},
              QStringLiteral("gᴱ/RT at 333.15 K"));
  EXPECT_FALSE(map.ContourLevels().empty());
  for (const double level : map.ContourLevels()) {
    EXPECT_GT(level, map.ValueRange().lo);
    EXPECT_LT(level, map.ValueRange().hi);
  }

  QTemporaryDir dir;
  KeepIfAsked(dir);
  const QString png = dir.filePath(QStringLiteral("ternary.png"));
  const QString svg = dir.filePath(QStringLiteral("ternary.svg"));
  ASSERT_TRUE(map.SavePicture(png, PictureFormat::kPng));
  ASSERT_TRUE(map.SavePicture(svg, PictureFormat::kSvg));
  const QImage image(png);
  ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(map.grab().toImage().convertToFormat(QImage::Format_RGB32),
            image.convertToFormat(QImage::Format_RGB32));

  // Inside the triangle near corner 2 (pure 2-butanone, gE/RT near 0) the
  // map has the colour of the low end of the scale; the legend bar shows
  // both ends of the scale.
  const auto corners = TernaryWidget::Corners(QRectF(0, 0, kWidth, kHeight));
  const QPointF nearCorner2 = corners[1] + (corners[0] + corners[2] - 2 * corners[1]) * 0.02;
  const QColor low = image.pixelColor(nearCorner2.toPoint());
  const QColor expected = MapColourOf(points[GridIndex(kSteps, 0, kSteps)].gERT, map.ValueRange());
  EXPECT_NEAR(low.red(), expected.red(), 40);
  EXPECT_NEAR(low.green(), expected.green(), 40);
  EXPECT_NEAR(low.blue(), expected.blue(), 40);
  const auto top = MapColour(1);
  EXPECT_GT(CountNear(image, QColor(top[0], top[1], top[2]), 10), 20);
  // The triangle's outline at the middle of its base.
  const QPointF base = (corners[1] + corners[2]) / 2;
  EXPECT_LT(image.pixelColor(base.toPoint()).lightness(), 80);

  const QByteArray svgText = ReadAll(svg);
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("n-hexane"));
  EXPECT_GT(svgText.size(), 20000);  // a polygon per cell
}

TEST(TernaryWidget, LiquidOverlayIsShadedOutlinedAndExported) {
  constexpr int kSteps = 10;
  // A map of one value throughout, so that the overlay alone changes it.
  const std::vector<std::optional<double>> values(GridIndex(kSteps, kSteps, 0) + 1, 0.5);
  TernaryWidget map;
  map.resize(kWidth, kHeight);
  map.SetData(kSteps, values, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
              QStringLiteral("flat"));
  QTemporaryDir dir;
  KeepIfAsked(dir);
  const QString plain = dir.filePath(QStringLiteral("plain.png"));
  ASSERT_TRUE(map.SavePicture(plain, PictureFormat::kPng));
  TernaryOverlay overlay;
  overlay.regions = {{{0.1, 0.1, 0.8}, {0.1, 0.8, 0.1}, {0.5, 0.25, 0.25}}};
  overlay.tieLines = {{{{0.1, 0.1, 0.8}, {0.1, 0.8, 0.1}}}};
  overlay.plaits = {{0.5, 0.25, 0.25}};
  map.SetLiquidOverlay(overlay);
  const QString shaded = dir.filePath(QStringLiteral("shaded.png"));
  const QString svg = dir.filePath(QStringLiteral("shaded.svg"));
  ASSERT_TRUE(map.SavePicture(shaded, PictureFormat::kPng));
  ASSERT_TRUE(map.SavePicture(svg, PictureFormat::kSvg));
  const QImage before(plain);
  const QImage after(shaded);
  const TriangleGeometry g = TernaryWidget::GeometryOf(QRectF(0, 0, kWidth, kHeight));
  // Inside the region the map shows lighter; outside it is as it was.
  const QPoint inside = g.ToWidget(0.25, 0.4, 0.35).toPoint();
  EXPECT_GT(after.pixelColor(inside).lightness(), before.pixelColor(inside).lightness() + 30);
  const QPoint outside = g.ToWidget(0.8, 0.1, 0.1).toPoint();
  EXPECT_EQ(after.pixelColor(outside), before.pixelColor(outside));
  // The tie line along the region's edge, and the plait point's red ring.
  EXPECT_LT(after.pixelColor(g.ToWidget(0.1, 0.45, 0.45).toPoint()).lightness(), 90);
  EXPECT_GT(CountNear(after, QColor(200, 0, 0), 60), 10);
  EXPECT_EQ(CountNear(before, QColor(200, 0, 0), 60), 0);
  EXPECT_GT(ReadAll(svg).size(), 0);
}

TEST(TernaryWidget, MouseGivesTheCompositionUnderIt) {
  TernaryWidget map;
  map.resize(kWidth, kHeight);
  std::vector<std::optional<double>> values(GridIndex(4, 4, 0) + 1, 1.0);
  map.SetData(4, values, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
              QStringLiteral("value"));
  map.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
  QSignalSpy hovered(&map, &TernaryWidget::Hovered);
  QSignalSpy left(&map, &TernaryWidget::LeftTriangle);
  const auto c = TernaryWidget::Corners(QRectF(map.rect()));
  const QPointF centre = (c[0] + c[1] + c[2]) / 3;
  const QImage before = PictureOf(map);
  QTest::mouseMove(&map, centre.toPoint());
  ASSERT_EQ(hovered.count(), 1);
  map.SetReadOut(QStringLiteral("x1 = 0.333"));
  EXPECT_EQ(PictureOf(map), before);  // the mouse ring and read-out: screen only
  EXPECT_NE(map.grab().toImage().convertToFormat(QImage::Format_RGB32), before);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(hovered.at(0).at(k).toDouble(), 1.0 / 3, 0.01);
  QTest::mouseMove(&map, QPoint(5, 5));
  EXPECT_EQ(left.count(), 1);
  map.hide();
}

}  // namespace
}  // namespace solvexa::plot

namespace solvexa::plot {
namespace {

// The labels of a picture drawn at `size`: every one inside the picture,
// none over another.
void ExpectLabelsInsideAndApart(const PlotSurface& plot, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    plot.Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  const QRectF picture(QPointF(0, 0), QSizeF(size));
  const auto& labels = plot.Labels();
  ASSERT_FALSE(labels.empty());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const DrawnLabel& a = labels[i];
    EXPECT_TRUE(picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a.box))
        << a.text.toStdString() << " at " << a.box.x() << "," << a.box.y() << " " << a.box.width()
        << "x" << a.box.height();
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const DrawnLabel& b = labels[j];
      // Turned texts by their own rectangles, a pixel in from each edge.
      auto inner = [](const DrawnLabel& l) {
        const QPointF c = l.shape.boundingRect().center();
        QPolygonF shrunk;
        for (const QPointF& p : l.shape) {
          const QPointF d = c - p;
          const double length = std::hypot(d.x(), d.y());
          shrunk << (length > 1.5 ? p + d * (1.5 / length) : c);
        }
        return shrunk;
      };
      EXPECT_FALSE(inner(a).intersects(inner(b)))
          << a.text.toStdString() << " over " << b.text.toStdString();
    }
  }
}

const QSize kSizes[] = {{kMinimumPlotWidth, kMinimumPlotHeight}, {540, 540}, {kWidth, kHeight}};

TEST(PlotLabels, CurvesWithLongNamesAndMarksFitAtEverySize) {
  const QString longName = QStringLiteral("Methyl ethyl ketone (2-butanone), from the library");
  for (const bool logGamma : {false, true}) {
    std::vector<Series> series = BinarySeries();
    if (logGamma) {
      for (Series& s : series) {
        for (double& y : s.ys) y = std::log(y);
      }
      series.pop_back();  // ln of gE/RT is no curve of the views
    }
    series[0].name = QStringLiteral("γ₁ ") + longName;
    series[1].name = QStringLiteral("γ₂ water, the second component");
    PlotWidget plot;
    plot.SetFixedXRange(Range{0, 1});
    plot.SetData(series, QStringLiteral("x₁, mole fraction of ") + longName,
                 QStringLiteral("γ, gᴱ/RT at 333.15 K, the long way round"));
    plot.SetTitle(longName + QStringLiteral(" + water at 101.325 kPa, standard parameters"));
    // A mark in each corner, where the legend might go.
    plot.SetMarks({{0.02, series[0].ys.front(), QStringLiteral("azeotrope x₁ = 0.02")},
                   {0.98, series[1].ys.back(), QStringLiteral("azeotrope x₁ = 0.98")}});
    for (const QSize size : kSizes) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                   (logGamma ? " ln" : ""));
      plot.resize(size);
      ExpectLabelsInsideAndApart(plot, size);
      // The legend covers no curve's end.
      const QRectF area = plot.PlotAreaOf(QRectF(QPointF(0, 0), QSizeF(size)));
      const AxisMap xm{plot.XRange().lo, plot.XRange().hi, area.left(), area.right(), false};
      const AxisMap ym{plot.YRange().lo, plot.YRange().hi, area.bottom(), area.top(), false};
      for (const DrawnLabel& label : plot.Labels()) {
        // The legend's rows: the curves' names.
        if (!label.text.startsWith(QStringLiteral("γ₁")) &&
            !label.text.startsWith(QStringLiteral("γ₂")))
          continue;
        const QRectF legendRow = label.box.adjusted(-40, -2, 2, 2);
        for (const Series& s : series) {
          for (const std::size_t end : {std::size_t{0}, s.xs.size() - 1}) {
            EXPECT_FALSE(legendRow.contains(xm.ToPixel(s.xs[end]), ym.ToPixel(s.ys[end])))
                << s.name.toStdString() << " end " << end;
          }
        }
      }
    }
  }
}

TEST(PlotLabels, TernaryCornersSidesAndColourBarFitAtEverySize) {
  constexpr int kSteps = 10;
  std::vector<std::optional<double>> values;
  for (std::size_t k = 0; k <= GridIndex(kSteps, kSteps, 0); ++k) {
    values.emplace_back(1e-3 * static_cast<double>(k) - 0.0123);
  }
  TernaryWidget map;
  map.SetData(kSteps, values,
              {QStringLiteral("N-hexane of a long name"), QStringLiteral("Methyl ethyl ketone"),
               QStringLiteral("1,1,2,2-tetrachloroethane")},
              QStringLiteral("ln γ₂ (Methyl ethyl ketone) at 333.15 K, the others fixed"));
  for (const QSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ExpectLabelsInsideAndApart(map, size);
    // Each side carries its component's fraction and name.
    for (const char* side : {"x₁ ", "x₂ ", "x₃ "}) {
      EXPECT_TRUE(std::any_of(map.Labels().begin(), map.Labels().end(), [&](const DrawnLabel& l) {
        return l.text.startsWith(QString::fromUtf8(side));
      })) << side;
    }
  }
}

}  // namespace
}  // namespace solvexa::plot
