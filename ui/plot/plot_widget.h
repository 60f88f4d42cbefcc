// The program's plot widgets, drawn with QPainter: an x-y plot of curves
// (axes with ticks at round numbers, axis titles with their units, a
// legend, linear or logarithmic y, a read-out of the nearest point under the
// mouse, zoom by dragging a rectangle and back by double-click) and a
// ternary map (the Gibbs triangle coloured by a value, with a colour legend,
// contour lines at round values, labelled corners and the composition under
// the mouse). Each draws its picture through one Draw(painter, rectangle),
// a sequence of named stages, so the screen, PNG, SVG and PDF pictures are the
// same drawing; what belongs to the screen only (the read-out under the mouse
// and the zoom rectangle) is drawn by paintEvent after the picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "ui/plot/plot_logic.h"

class QPainter;

namespace solvexa::plot {

enum class PictureFormat { kPng, kSvg, kPdf };

// The format of a file name by its extension (".png", ".svg", ".pdf", any
// case); std::nullopt for any other.
[[nodiscard]] std::optional<PictureFormat> PictureFormatOf(const QString& fileName);

// A text of the picture and the box it was drawn in (widget pixels).
struct DrawnLabel {
  QString text;
  QRectF box;       // the bounding box
  QPolygonF shape;  // the text's own rectangle, turned with it
};

// The smallest size the windows show a plot at; every label of the picture
// fits inside it, long names shortened with an ellipsis.
inline constexpr int kMinimumPlotWidth = 400;
inline constexpr int kMinimumPlotHeight = 300;

// What both widgets share: the drawing entry and the picture export.
class PlotSurface : public QWidget {
  Q_OBJECT

 public:
  explicit PlotSurface(QWidget* parent = nullptr);

  // The title drawn above the picture and given to SVG and PDF files as
  // theirs ("n-hexane + 2-butanone at 333.15 K").
  void SetTitle(const QString& title);
  [[nodiscard]] const QString& Title() const { return title_; }

  // The texts of the last picture drawn and their boxes, for checks that
  // nothing is cut or covered.
  [[nodiscard]] const std::vector<DrawnLabel>& Labels() const { return labels_; }

  // Draws the picture into `area` (logical pixels) of `painter`: what the
  // exported files hold, without the screen-only marks of the mouse.
  virtual void Draw(QPainter& painter, const QRectF& area) const = 0;

  // Writes the plot at the widget's size (PNG at `scale` times its pixels).
  // False when the file cannot be written.
  [[nodiscard]] bool SavePicture(const QString& fileName, PictureFormat format,
                                 int scale = 1) const;

  // A line that every exported picture carries in its lower right corner
  // (and an SVG as its description), never the screen: the parameter set
  // the plot was computed with. Empty for none.
  void SetExportNote(const QString& note) { exportNote_ = note; }
  [[nodiscard]] const QString& ExportNote() const { return exportNote_; }

 protected:
  // Draw, then DrawScreenOnly over it.
  void paintEvent(QPaintEvent* event) override;
  // What the screen shows over the picture; nothing by default.
  virtual void DrawScreenOnly(QPainter& painter, const QRectF& area) const;

  // Draws `text` in `box` with `flags`, kept in Labels().
  void DrawLabel(QPainter& painter, const QRectF& box, int flags, const QString& text) const;
  // Draws `text` with its baseline starting at `at`, kept in Labels().
  void DrawLabel(QPainter& painter, QPointF at, const QString& text) const;
  void ClearLabels() const { labels_.clear(); }

  QString title_;

 private:
  // Draw, then the export note.
  void DrawExport(QPainter& painter, const QRectF& area) const;

  mutable std::vector<DrawnLabel> labels_;
  QString exportNote_;
};

// `text` shortened with an ellipsis at its end to at most `pixels` wide in
// `font` (whole when it fits).
[[nodiscard]] QString Shortened(const QString& text, const QFont& font, double pixels);

struct Series {
  QString name;
  std::vector<double> xs;
  std::vector<double> ys;  // NaN leaves a gap
};

// A point marked on the curves (an azeotrope): a filled diamond with its
// label beside it.
struct PlotMark {
  double x = 0.0;
  double y = 0.0;
  QString label;
};

class PlotWidget : public PlotSurface {
  Q_OBJECT

 public:
  explicit PlotWidget(QWidget* parent = nullptr);

  // Replaces the curves and the axis titles; the view returns to the whole
  // data. An empty `message` is drawn in the middle when there are no curves.
  void SetData(std::vector<Series> series, const QString& xTitle, const QString& yTitle);
  void SetLogY(bool on);
  void SetEmptyMessage(const QString& message);

  // The x range to show however the data lie (a composition axis: 0..1).
  void SetFixedXRange(std::optional<Range> range);

  // Replaces the marked points; SetData keeps them.
  void SetMarks(std::vector<PlotMark> marks);
  [[nodiscard]] const std::vector<PlotMark>& Marks() const { return marks_; }

  [[nodiscard]] const std::vector<Series>& SeriesList() const { return series_; }
  [[nodiscard]] bool LogY() const { return logY_; }
  [[nodiscard]] Range XRange() const;  // what the axes show now (zoom included)
  [[nodiscard]] Range YRange() const;
  [[nodiscard]] bool Zoomed() const { return zoomX_.has_value(); }

  // Shows [x] x [y] (a zoom); ResetZoom goes back to the whole data.
  void ZoomTo(Range x, Range y);
  void ResetZoom();

  // The plot area (inside the axes) for a widget drawn into `area`, with
  // room above for a title when `titled`.
  [[nodiscard]] static QRectF PlotArea(const QRectF& area, bool titled = false);
  [[nodiscard]] QRectF PlotAreaOf(const QRectF& area) const {
    return PlotArea(area, !title_.isEmpty());
  }

  void Draw(QPainter& painter, const QRectF& area) const override;

  // The read-out text of the nearest point under the mouse, empty when none.
  [[nodiscard]] const QString& ReadOut() const { return readOut_; }

 signals:
  void ReadOutChanged(const QString& text);

 protected:
  void DrawScreenOnly(QPainter& painter, const QRectF& area) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Where one drawing puts the plot area and how the data map onto it.
  struct Frame {
    QRectF area;
    QRectF plot;
    AxisMap xm;
    AxisMap ym;
    Ticks xt;
    Ticks yt;
  };

  [[nodiscard]] AxisMap XMap(const QRectF& plotArea) const;
  [[nodiscard]] AxisMap YMap(const QRectF& plotArea) const;
  [[nodiscard]] Frame FrameOf(const QRectF& area) const;
  void UpdateReadOut(QPointF at);

  // The stages of the picture, in drawing order.
  void DrawGrid(QPainter& painter, const Frame& frame) const;
  void DrawCurves(QPainter& painter, const Frame& frame) const;
  void DrawAxesFrame(QPainter& painter, const Frame& frame) const;
  void DrawLegend(QPainter& painter, const Frame& frame) const;
  void DrawMarks(QPainter& painter, const Frame& frame) const;
  void DrawTitle(QPainter& painter, const QRectF& area) const;
  // Where a mark's label goes: above the mark on the side with more room,
  // inside the plot area; its baseline start.
  [[nodiscard]] QPointF MarkLabelAt(const Frame& frame, const PlotMark& mark,
                                    const QFontMetricsF& metrics) const;
  // The boxes of the marks' diamonds and labels.
  [[nodiscard]] std::vector<QRectF> MarkBoxes(const Frame& frame) const;
  // The legend's names (shortened to fit) and its box: the corner of the
  // plot area that covers the fewest points of the curves and no mark (a
  // mark counts as many points), the top right among equals.
  [[nodiscard]] std::vector<QString> LegendNames(const Frame& frame) const;
  [[nodiscard]] QRectF LegendBox(const Frame& frame) const;
  // Screen only: the read-out point and box, the rectangle being dragged.
  void DrawReadOut(QPainter& painter, const Frame& frame) const;
  void DrawZoomBox(QPainter& painter) const;

  std::vector<Series> series_;
  QString xTitle_;
  QString yTitle_;
  QString emptyMessage_;
  bool logY_ = false;
  std::optional<Range> fixedX_;
  std::vector<PlotMark> marks_;
  std::optional<Range> zoomX_;
  std::optional<Range> zoomY_;
  std::optional<QPointF> dragFrom_;
  QPointF dragTo_;
  std::optional<std::array<double, 2>> marked_;  // the data point of the read-out
  QString readOut_;
};

// The Gibbs triangle of a ternary map in a widget: its corners, top
// (component 1), bottom left (2) and bottom right (3), and the mapping of the
// composition plane onto them.
struct TriangleGeometry {
  std::array<QPointF, 3> corners;
  [[nodiscard]] double Side() const { return corners[2].x() - corners[1].x(); }
  [[nodiscard]] QPointF ToWidget(PlanePoint p) const;
  [[nodiscard]] QPointF ToWidget(double x1, double x2, double x3) const {
    return ToWidget(TriangleToPlane(x1, x2, x3));
  }
  // The mole fractions at a widget point (one negative outside).
  [[nodiscard]] std::array<double, 3> CompositionAt(QPointF at) const;
};

// A ternary map over the triangular grid of the sweeps.
class TernaryWidget : public PlotSurface {
  Q_OBJECT

 public:
  explicit TernaryWidget(QWidget* parent = nullptr);

  // `values` in grid order (GridIndex); a missing value leaves its cells
  // blank. `corners` name components 1, 2 and 3; `title` names the value.
  void SetData(int steps, std::vector<std::optional<double>> values,
               const std::array<QString, 3>& corners, const QString& title);
  void SetEmptyMessage(const QString& message);
  // The liquid-liquid overlay drawn over the map (empty: none): the
  // two-liquid regions shaded and bounded by their binodal, the tie lines,
  // and the plait points marked. SetData keeps it; set it after.
  void SetLiquidOverlay(TernaryOverlay overlay);
  [[nodiscard]] const TernaryOverlay& LiquidOverlay() const { return overlay_; }

  [[nodiscard]] int Steps() const { return steps_; }
  [[nodiscard]] Range ValueRange() const { return valueRange_; }
  [[nodiscard]] const std::vector<double>& ContourLevels() const { return levels_; }

  // The triangle's corners in a widget drawn into `area`: top (component
  // 1), bottom left (2), bottom right (3).
  [[nodiscard]] static std::array<QPointF, 3> Corners(const QRectF& area);
  [[nodiscard]] static TriangleGeometry GeometryOf(const QRectF& area) { return {Corners(area)}; }

  void Draw(QPainter& painter, const QRectF& area) const override;

  // Set by the window: the text of the read-out (composition and values),
  // shown on the screen only.
  void SetReadOut(const QString& text);
  [[nodiscard]] const QString& ReadOut() const { return readOut_; }

 signals:
  // The mouse stands over the composition (x1, x2, x3) of the triangle.
  void Hovered(double x1, double x2, double x3);
  void LeftTriangle();

 protected:
  void DrawScreenOnly(QPainter& painter, const QRectF& area) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The stages of the picture, in drawing order.
  void DrawCells(QPainter& painter, const TriangleGeometry& triangle) const;
  void DrawSideTitles(QPainter& painter, const TriangleGeometry& triangle) const;
  void DrawContours(QPainter& painter, const TriangleGeometry& triangle) const;
  void DrawLiquids(QPainter& painter, const TriangleGeometry& triangle) const;
  void DrawTriangle(QPainter& painter, const TriangleGeometry& triangle) const;
  void DrawTitles(QPainter& painter, const QRectF& area, const TriangleGeometry& triangle) const;
  void DrawColourBar(QPainter& painter, const QRectF& area, const TriangleGeometry& triangle) const;

  int steps_ = 0;
  std::vector<std::optional<double>> values_;
  std::array<QString, 3> corners_;
  QString emptyMessage_;
  Range valueRange_;
  std::vector<double> levels_;
  TernaryOverlay overlay_;
  QString readOut_;
  std::optional<QPointF> mouse_;
};

// The colour of a map value on the widget's scale.
[[nodiscard]] QColor MapColourOf(double value, Range range);

}  // namespace solvexa::plot
