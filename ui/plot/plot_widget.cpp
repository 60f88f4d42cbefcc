// Drawing, mouse handling and picture export of the plot widgets.
#include "ui/plot/plot_widget.h"

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace solvexa::plot {
namespace {

// Paints x-y curves and ternary maps, handles the mouse over them and writes them to PNG, SVG or
// PDF. The setters only store data and ask for a repaint; painting derives ranges, pixel maps and
// ticks afresh from that state, and the mouse handlers use the same maps backwards to find values.
// A base surface calls the picture itself first and the screen-only extras second, while export
// calls the picture alone, so read-outs and zoom boxes stay out of saved files. Labels drawn
// through the shared helpers are also recorded with their positions, and the list is restarted
// with each drawing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxTicks = 8;
// The farthest the mouse may be from a data point for the read-out to pick it.
constexpr double kReadOutRadiusPixels = 24;
// Both sides of a dragged box must reach this size, so a click or a slight slip of the mouse does
// not zoom.
constexpr double kMinimumZoomPixels = 6;
constexpr int kFontPixels = 12;
// Used for SVG and PDF, so that one drawing unit there is one logical pixel, 1/96 inch.
constexpr int kLogicalDpi = 96;

// Margins of the x-y plot area inside the widget (logical pixels).
constexpr double kLeftMargin = 72;
constexpr double kRightMargin = 18;
constexpr double kTopMargin = 16;
constexpr double kBottomMargin = 48;
constexpr double kTitleRoom = 22;  // above the plot area for a title

// The size is in pixels, not points, so text keeps its proportion to the pixel margins whatever
// the resolution of the device painted on.
QFont PlotFont(int pixels = kFontPixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QColor ColourOf(const std::array<int, 3>& rgb) { return {rgb[0], rgb[1], rgb[2]}; }

// Dash lengths count in pen widths: at width 2, {6, 3} is 12 pixels of line and 6 of gap. Flat
// caps keep those lengths, where Qt's default square cap would lengthen each dash by one pen width
// and eat into the gaps. Dash 0 and unlisted numbers leave the line solid.
QPen SeriesPen(std::size_t index) {
  const SeriesStyle style = StyleOfSeries(index);
  QPen pen(ColourOf(style.rgb), 2.0);
  pen.setCapStyle(Qt::FlatCap);
  switch (style.dash) {
    case 1:
      pen.setDashPattern({6, 3});
      break;
    case 2:
      pen.setDashPattern({1.5, 2.5});
      break;
    case 3:
      pen.setDashPattern({7, 3, 1.5, 3});
      break;
    case 4:
      pen.setDashPattern({7, 2.5, 1.5, 2.5, 1.5, 2.5});
      break;
    case 5:
      pen.setDashPattern({12, 4});
      break;
    default:
      break;
  }
  return pen;
}

// Changes the painter's pen and font without restoring them; the callers save and restore around
// it.
void DrawMessage(QPainter& painter, const QRectF& area, const QString& message) {
  painter.setPen(QColor(80, 80, 80));
  painter.setFont(PlotFont());
  painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, message);
}

}  // namespace

// Looks only at what follows the last dot, in either case: "a.PNG" gives kPng, while "a.svg.gz" or
// a name without a suffix gives no format.
std::optional<PictureFormat> PictureFormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png")) return PictureFormat::kPng;
  if (suffix == QLatin1String("svg")) return PictureFormat::kSvg;
  if (suffix == QLatin1String("pdf")) return PictureFormat::kPdf;
  return std::nullopt;
}

// A range without width puts the value in the middle of the scale, which avoids dividing by zero.
// Otherwise 3 in the range 1 to 5 gives (3 - 1) / 4 = 0.5.
QColor MapColourOf(double value, Range range) {
  const double t = range.hi > range.lo ? (value - range.lo) / (range.hi - range.lo) : 0.5;
  return ColourOf(MapColour(t));
}

// ---- PlotSurface ---------------------------------------------------------------

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
  // Qt then no longer clears the background before a paint, so a Draw must cover the whole area
  // itself; both widgets begin theirs with a white fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events arrive only while a button is held, and hovering would show no
  // read-out.
  setMouseTracking(true);
}

void PlotSurface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRectF area(rect());
  Draw(painter, area);
  DrawScreenOnly(painter, area);
}

// Does nothing unless a widget overrides it, so a surface without extras looks the same on screen
// and in a file.
void PlotSurface::DrawScreenOnly(QPainter& /*painter*/, const QRectF& /*area*/) const {}

void PlotSurface::SetTitle(const QString& title) {
  title_ = title;
  update();
}

// Draws the text and records where it landed. The rectangle Qt reports is in the painter's own
// coordinates, so it is mapped through the world transform; for a turned label this gives both the
// upright bounding box and the turned outline. Empty texts are not recorded.
void PlotSurface::DrawLabel(QPainter& painter, const QRectF& box, int flags,
                            const QString& text) const {
  QRectF used;
  painter.drawText(box, flags, text, &used);
  if (!text.isEmpty()) {
    labels_.push_back({text, painter.worldTransform().mapRect(used),
                       painter.worldTransform().map(QPolygonF(used))});
  }
}

// Here the point is the left end of the baseline, so the recorded box starts one ascent above it.
// The metrics come from the painter's current font, which the caller must have set first.
void PlotSurface::DrawLabel(QPainter& painter, QPointF at, const QString& text) const {
  const QFontMetricsF metrics(painter.font());
  painter.drawText(at, text);
  const QRectF box(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                   metrics.height());
  if (!text.isEmpty()) {
    labels_.push_back({text, painter.worldTransform().mapRect(box),
                       painter.worldTransform().map(QPolygonF(box))});
  }
}

// The room may come out negative in a very narrow widget and is then taken as 0.
QString Shortened(const QString& text, const QFont& font, double pixels) {
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, pixels));
}

void PlotSurface::DrawExport(QPainter& painter, const QRectF& area) const {
  Draw(painter, area);
  if (exportNote_.isEmpty()) return;
  QFont font = PlotFont();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  painter.setFont(font);
  painter.setPen(QColor(90, 90, 90));
  painter.drawText(area.adjusted(4, 4, -4, -3), Qt::AlignRight | Qt::AlignBottom, exportNote_);
}

// All three formats draw over an area of the widget's current size, so the layout matches the
// screen. The result tells whether the file was written; an unwritable file shows up either when
// painting begins or in the check at the end.
bool PlotSurface::SavePicture(const QString& fileName, PictureFormat format, int scale) const {
  const QSize size = this->size();
  const QRectF area(QPointF(0, 0), QSizeF(size));
  switch (format) {
    case PictureFormat::kPng: {
      scale = std::max(1, scale);
      // The image has more device pixels but the same logical size: a 600 by 400 plot at scale 3
      // is stored as 1800 by 1200, while the drawing code still works in 600 by 400.
      QImage image(size * scale, QImage::Format_RGB32);
      image.setDevicePixelRatio(scale);
      image.fill(Qt::white);
      {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        DrawExport(painter, area);
      }
      return image.save(fileName, "PNG");
    }
    case PictureFormat::kSvg: {
      QSvgGenerator generator;
      generator.setFileName(fileName);
      generator.setSize(size);
      generator.setViewBox(area);
      generator.setResolution(kLogicalDpi);
      // The first text that is not empty wins: plot title, window title, object name.
      generator.setTitle(!title_.isEmpty()         ? title_
                         : windowTitle().isEmpty() ? objectName()
                                                   : windowTitle());
      if (!exportNote_.isEmpty()) generator.setDescription(exportNote_);
      // Built without a device so that the result of begin() can be tested.
      QPainter painter;
      if (!painter.begin(&generator)) return false;
      DrawExport(painter, area);
      // The order matters: end() finishes the picture, and only then does the file size say
      // whether anything reached the disk.
      return painter.end() && QFileInfo(fileName).size() > 0;
    }
    case PictureFormat::kPdf: {
      QPdfWriter writer(fileName);
      // A plot 960 pixels wide thus becomes a page of 960 * 72 / 96 = 720 points, or 10 inches.
      writer.setResolution(kLogicalDpi);
      // A page exactly the size of the plot: logical pixels at 96 dpi.
      writer.setPageSize(QPageSize(QSizeF(size) * 72.0 / kLogicalDpi, QPageSize::Point));
      // With margins, the painter's origin would lie inside the page and the right and bottom of
      // the plot would run over its edge.
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setTitle(!title_.isEmpty() ? title_ : objectName());
      writer.setCreator(QStringLiteral("Solvexa"));
      QPainter painter;
      if (!painter.begin(&writer)) return false;
      DrawExport(painter, area);
      return painter.end() && QFileInfo(fileName).size() > 0;
    }
  }
  // Reached only for a value outside the three formats.
  return false;
}

// ---- PlotWidget ----------------------------------------------------------------

PlotWidget::PlotWidget(QWidget* parent) : PlotSurface(parent) {}

// Zoom and read-out belong to the old data and are dropped. The marks, the fixed x range and the
// logarithmic setting stay, so a caller whose marks belong to the old data must replace them too.
void PlotWidget::SetData(std::vector<Series> series, const QString& xTitle, const QString& yTitle) {
  series_ = std::move(series);
  xTitle_ = xTitle;
  yTitle_ = yTitle;
  zoomX_.reset();
  zoomY_.reset();
  marked_.reset();
  readOut_.clear();
  update();
}

// A range zoomed on the linear axis may reach zero or below, which has no place on a logarithmic
// one, so the zoom goes.
void PlotWidget::SetLogY(bool on) {
  logY_ = on;
  zoomX_.reset();
  zoomY_.reset();
  update();
}

void PlotWidget::SetEmptyMessage(const QString& message) {
  emptyMessage_ = message;
  update();
}

// Marks do not widen the axes, which follow the series alone; a mark outside the view is not
// drawn.
void PlotWidget::SetMarks(std::vector<PlotMark> marks) {
  marks_ = std::move(marks);
  update();
}

// Stays in force across new data, but a zoom takes precedence until it is reset.
void PlotWidget::SetFixedXRange(std::optional<Range> range) {
  fixedX_ = range;
  update();
}

// The zoom comes first, then the fixed range, then the data of all series together. NaN separators
// may be handed on, since AxisRange looks at finite values only.
Range PlotWidget::XRange() const {
  if (zoomX_) return *zoomX_;
  if (fixedX_) return *fixedX_;
  std::vector<double> all;
  for (const Series& s : series_) all.insert(all.end(), s.xs.begin(), s.xs.end());
  return AxisRange(all, false, kMaxTicks);
}

// There is no fixed y range. All y values count, even those of points that a fixed x range leaves
// outside.
Range PlotWidget::YRange() const {
  if (zoomY_) return *zoomY_;
  std::vector<double> all;
  for (const Series& s : series_) all.insert(all.end(), s.ys.begin(), s.ys.end());
  return AxisRange(all, logY_, kMaxTicks);
}

// Written as a negated comparison so that NaN bounds are refused as well as empty or reversed
// ones; the view then stays as it was. The ring of the read-out disappears until the next mouse
// move looks for a point again.
void PlotWidget::ZoomTo(Range x, Range y) {
  if (!(x.hi > x.lo) || !(y.hi > y.lo)) return;
  zoomX_ = x;
  zoomY_ = y;
  marked_.reset();
  update();
}

void PlotWidget::ResetZoom() {
  zoomX_.reset();
  zoomY_.reset();
  update();
}

// Untitled, a 600 by 400 area gives a plot from x 72 to 582 and y 16 to 352; with a title the top
// moves down to 38.
QRectF PlotWidget::PlotArea(const QRectF& area, bool titled) {
  return area.adjusted(kLeftMargin, kTopMargin + (titled ? kTitleRoom : 0), -kRightMargin,
                       -kBottomMargin);
}

AxisMap PlotWidget::XMap(const QRectF& plotArea) const {
  const Range r = XRange();
  return {r.lo, r.hi, plotArea.left(), plotArea.right(), false};
}

// The low end is paired with the bottom edge, as widget pixels grow downwards while values grow
// upwards.
AxisMap PlotWidget::YMap(const QRectF& plotArea) const {
  const Range r = YRange();
  return {r.lo, r.hi, plotArea.bottom(), plotArea.top(), logY_};
}

// Gathers the rectangles, maps and ticks once for a drawing, so that the grid, curves, legend and
// marks all share the same scale.
PlotWidget::Frame PlotWidget::FrameOf(const QRectF& area) const {
  const QRectF plot = PlotAreaOf(area);
  const Range xr = XRange();
  const Range yr = YRange();
  return {area,
          plot,
          XMap(plot),
          YMap(plot),
          LinearTicks(xr.lo, xr.hi, kMaxTicks),
          logY_ ? LogTicks(yr.lo, yr.hi, kMaxTicks) : LinearTicks(yr.lo, yr.hi, kMaxTicks)};
}

void PlotWidget::Draw(QPainter& painter, const QRectF& area) const {
  // Must come before anything is drawn, or the list would still hold labels of the previous
  // drawing.
  ClearLabels();
  painter.save();
  painter.fillRect(area, Qt::white);
  // Any x value counts, finite or not: a series of NaN alone still gets axes, while empty series
  // give the message.
  bool anyData = false;
  for (const Series& s : series_) anyData = anyData || !s.xs.empty();
  if (!anyData) {
    DrawMessage(painter, area, emptyMessage_);
    painter.restore();
    return;
  }
  const Frame frame = FrameOf(area);
  // Later steps cover earlier ones: the curves lie over the grid, the legend's box over the
  // curves, and the marks over everything in the plot area.
  DrawGrid(painter, frame);
  DrawCurves(painter, frame);
  DrawAxesFrame(painter, frame);
  DrawLegend(painter, frame);
  DrawMarks(painter, frame);
  DrawTitle(painter, area);
  painter.restore();
}

// The title, centred above the plot area.
void PlotWidget::DrawTitle(QPainter& painter, const QRectF& area) const {
  if (title_.isEmpty()) return;
  painter.save();
  painter.setFont(PlotFont(kFontPixels + 1, true));
  painter.setPen(Qt::black);
  // The strip runs from 4 to 26 pixels below the top, clear of the titled plot area, which starts
  // at 38.
  const QRectF line(area.left() + 8, area.top() + 4, area.width() - 16, kTitleRoom);
  DrawLabel(painter, line, Qt::AlignCenter, Shortened(title_, painter.font(), line.width()));
  painter.restore();
}

// Runs after Draw and repeats its test for data, because with the message on show there are no
// axes to place anything on.
void PlotWidget::DrawScreenOnly(QPainter& painter, const QRectF& area) const {
  bool anyData = false;
  for (const Series& s : series_) anyData = anyData || !s.xs.empty();
  if (!anyData) return;
  const Frame frame = FrameOf(area);
  DrawReadOut(painter, frame);
  DrawZoomBox(painter);
}

// Grid lines and tick labels; axis-parallel lines crisp on whole pixels.
void PlotWidget::DrawGrid(QPainter& painter, const Frame& frame) const {
  painter.save();
  // Smoothing would spread a one-pixel line over two rows of grey; the text keeps its own
  // smoothing.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  const QRectF& plot = frame.plot;
  const QPen gridPen(QColor(225, 225, 225), 1.0);
  const QPen tickPen(Qt::black, 1.0);
  for (const double v : frame.xt.values) {
    const double px = frame.xm.ToPixel(v);
    painter.setPen(gridPen);
    painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    painter.setPen(tickPen);
    painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 5));
    // The step decides the number of decimals, so all labels of a linear axis are written alike.
    const QString label = QString::fromStdString(TickLabel(v, frame.xt.step));
    const double w = metrics.horizontalAdvance(label);
    // Centred on its tick, but pushed inwards when a label at either end would stick out of the
    // picture.
    const double left = std::clamp(px - w / 2, frame.area.left(), frame.area.right() - w);
    DrawLabel(painter, QPointF(left, plot.bottom() + 8 + metrics.ascent()), label);
  }
  for (const double v : frame.yt.values) {
    const double py = frame.ym.ToPixel(v);
    painter.setPen(gridPen);
    painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    painter.setPen(tickPen);
    painter.drawLine(QPointF(plot.left() - 5, py), QPointF(plot.left(), py));
    const QString label =
        QString::fromStdString(logY_ ? LogTickLabel(v) : TickLabel(v, frame.yt.step));
    // The labels end 8 pixels left of the plot, past the 5-pixel ticks. One wider than the margin
    // starts at the picture's edge instead, and half the ascent centres the digits on the tick.
    const double w = metrics.horizontalAdvance(label);
    DrawLabel(
        painter,
        QPointF(std::max(frame.area.left(), plot.left() - 8 - w), py + metrics.ascent() / 2 - 1),
        label);
  }
  painter.restore();
}

// The curves, smoothed and clipped to the plot area; a NaN (or, on a
// logarithmic axis, a value that is not positive) breaks a curve.
void PlotWidget::DrawCurves(QPainter& painter, const Frame& frame) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The extra pixel all round keeps a curve running along the border from losing half its width.
  painter.setClipRect(frame.plot.adjusted(-1, -1, 1, 1));
  for (std::size_t k = 0; k < series_.size(); ++k) {
    const Series& s = series_[k];
    QPainterPath path;
    // Tells whether the next point continues a line or starts one. For points A, B, NaN, C, D the
    // path is A to B, then a move to C and a line to D. A lone point between two gaps leaves no
    // visible line.
    bool open = false;
    // The shorter list sets the end, so unequal lengths do not read past either.
    for (std::size_t i = 0; i < std::min(s.xs.size(), s.ys.size()); ++i) {
      const double y = s.ys[i];
      if (!std::isfinite(s.xs[i]) || !std::isfinite(y) || (logY_ && !(y > 0))) {
        open = false;
        continue;
      }
      const QPointF p(frame.xm.ToPixel(s.xs[i]), frame.ym.ToPixel(y));
      if (open) {
        path.lineTo(p);
      } else {
        path.moveTo(p);
        open = true;
      }
    }
    // The legend takes its pen by the same index, which is what ties a line to its name.
    painter.setPen(SeriesPen(k));
    // A brush left on the painter would fill the area under the curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
  painter.restore();
}

// The frame of the plot area and the axis titles.
void PlotWidget::DrawAxesFrame(QPainter& painter, const Frame& frame) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  const QRectF& plot = frame.plot;
  const QRectF& area = frame.area;
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  // Each title within its side of the plot area, shortened when longer.
  DrawLabel(
      painter,
      QRectF(plot.left(), area.bottom() - metrics.height() - 4, plot.width(), metrics.height()),
      Qt::AlignCenter, Shortened(xTitle_, painter.font(), plot.width()));
  // After the quarter turn, local x runs up the screen and local y to the right. The box's top at
  // minus one ascent therefore lands 4 pixels from the picture's left edge, and the text is
  // centred along the plot's height.
  painter.translate(area.left() + 4 + metrics.ascent(), plot.center().y());
  painter.rotate(-90);
  DrawLabel(painter, QRectF(-plot.height() / 2, -metrics.ascent(), plot.height(), metrics.height()),
            Qt::AlignCenter, Shortened(yTitle_, painter.font(), plot.height()));
  painter.restore();
}

std::vector<QString> PlotWidget::LegendNames(const Frame& frame) const {
  // Whole, unless a name is wider than the plot area (the line sample and
  // margins included): the legend is where a shortened label's full name is.
  const QFont font = PlotFont();
  // Leaves space for the box around the names: in a plot 510 wide a name gets at most 446, the box
  // 446 + 46 = 492, and 6 pixels of margin fit on each side. The floor of 24 takes over in very
  // narrow plots.
  const double room = std::max(24.0, frame.plot.width() - 64);
  std::vector<QString> names;
  names.reserve(series_.size());
  for (const Series& s : series_) names.push_back(Shortened(s.name, font, room));
  return names;
}

// Tries the four corners and takes the one that hides least. Covered data points count 1 each and
// each overlapped mark box a million, so a corner over 12 points beats one that touches a single
// mark. Points are counted, not the lines between them.
QRectF PlotWidget::LegendBox(const Frame& frame) const {
  const QFontMetricsF metrics(PlotFont());
  double legendWidth = 0;
  for (const QString& name : LegendNames(frame))
    legendWidth = std::max(legendWidth, metrics.horizontalAdvance(name));
  const double rowHeight = metrics.height() + 2;
  // The width adds 40 for the line sample before the name and 6 after it; the height adds 3 above
  // and 3 below the rows. DrawLegend uses the same offsets, so change them together.
  const QSizeF size(legendWidth + 46, rowHeight * static_cast<double>(series_.size()) + 6);
  const QRectF& plot = frame.plot;
  const std::array<QPointF, 4> corners = {
      QPointF(plot.right() - size.width() - 6, plot.top() + 6),
      QPointF(plot.left() + 6, plot.top() + 6),
      QPointF(plot.right() - size.width() - 6, plot.bottom() - size.height() - 6),
      QPointF(plot.left() + 6, plot.bottom() - size.height() - 6)};
  // Holds the diamonds and their labels as separate boxes.
  const std::vector<QRectF> marks = MarkBoxes(frame);
  constexpr long kMarkWeight = 1'000'000;  // a mark is never covered while a corner is free
  QRectF best;
  long bestCovered = std::numeric_limits<long>::max();
  for (const QPointF& corner : corners) {
    const QRectF box(corner, size);
    long covered = 0;
    for (const QRectF& mark : marks) covered += box.intersects(mark) ? kMarkWeight : 0;
    for (const Series& s : series_) {
      for (std::size_t i = 0; i < std::min(s.xs.size(), s.ys.size()); ++i) {
        // The values that DrawCurves skips cannot be hidden either.
        if (!std::isfinite(s.xs[i]) || !std::isfinite(s.ys[i]) || (logY_ && !(s.ys[i] > 0)))
          continue;
        covered += box.contains(frame.xm.ToPixel(s.xs[i]), frame.ym.ToPixel(s.ys[i])) ? 1 : 0;
      }
    }
    // The strict comparison lets the earlier corner win a tie, so the order above is the order of
    // preference: top right, top left, bottom right, bottom left.
    if (covered < bestCovered) {
      bestCovered = covered;
      best = box;
    }
  }
  return best;
}

// The legend, in the corner of the plot area where the curves are not.
void PlotWidget::DrawLegend(QPainter& painter, const Frame& frame) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  const std::vector<QString> names = LegendNames(frame);
  const double rowHeight = metrics.height() + 2;
  const QRectF legend = LegendBox(frame);
  painter.setPen(QPen(QColor(160, 160, 160), 1.0));
  // Slightly transparent, so a curve that does pass beneath still shows faintly.
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawRect(legend);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t k = 0; k < series_.size(); ++k) {
    // The middle of row k. With rows 17 pixels high, the second lies at 3 + 17 + 8.5 = 28.5 below
    // the top of the box.
    const double y = legend.top() + 3 + rowHeight * static_cast<double>(k) + rowHeight / 2;
    painter.setPen(SeriesPen(k));
    painter.drawLine(QPointF(legend.left() + 6, y), QPointF(legend.left() + 34, y));
    painter.setPen(Qt::black);
    DrawLabel(painter, QPointF(legend.left() + 40, y + metrics.ascent() / 2 - 1), names[k]);
  }
  painter.restore();
}

namespace {

constexpr double kMarkHalf = 5.5;  // half the diagonal of a mark's diamond

// A mark needs a pixel position: finite values, and a positive y on a logarithmic axis, the same
// rule the curves follow.
bool Drawable(const PlotMark& mark, bool logY) {
  return std::isfinite(mark.x) && std::isfinite(mark.y) && (!logY || mark.y > 0);
}

}  // namespace

// Returns the left end of the label's baseline. DrawMarks and MarkBoxes both ask here, so the
// legend avoids the very place where a label is drawn.
QPointF PlotWidget::MarkLabelAt(const Frame& frame, const PlotMark& mark,
                                const QFontMetricsF& metrics) const {
  const QRectF& plot = frame.plot;
  const QPointF p(frame.xm.ToPixel(mark.x), frame.ym.ToPixel(mark.y));
  const double width = metrics.horizontalAdvance(mark.label);
  // In a plot from 72 to 582 the centre is 327; a mark at 400 with a label 60 wide gets it on the
  // left, starting at 400 - 5.5 - 4 - 60 = 330.5.
  double left = p.x() > plot.center().x() ? p.x() - kMarkHalf - 4 - width : p.x() + kMarkHalf + 4;
  // The inner maximum keeps the upper limit from falling below the lower one when a label is wider
  // than the plot; it then starts at the left edge.
  left = std::clamp(left, plot.left() + 2, std::max(plot.left() + 2, plot.right() - 2 - width));
  // Normally 2 pixels above the diamond; for a mark near the top edge it moves down to keep the
  // text inside the plot.
  const double baseline =
      std::clamp(p.y() - kMarkHalf - 2, plot.top() + 2 + metrics.ascent(), plot.bottom() - 2);
  return {left, baseline};
}

// Measured with the font that DrawMarks sets; a different one there would make these boxes miss
// the drawn labels.
std::vector<QRectF> PlotWidget::MarkBoxes(const Frame& frame) const {
  const QFontMetricsF metrics(PlotFont());
  std::vector<QRectF> boxes;
  for (const PlotMark& mark : marks_) {
    if (!Drawable(mark, logY_)) continue;
    const QPointF p(frame.xm.ToPixel(mark.x), frame.ym.ToPixel(mark.y));
    boxes.emplace_back(p.x() - kMarkHalf, p.y() - kMarkHalf, 2 * kMarkHalf, 2 * kMarkHalf);
    const QPointF at = MarkLabelAt(frame, mark, metrics);
    boxes.emplace_back(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(mark.label),
                       metrics.height());
  }
  return boxes;
}

// The marked points, each a diamond with its label above it on the side
// with more room.
void PlotWidget::DrawMarks(QPainter& painter, const Frame& frame) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  for (const PlotMark& mark : marks_) {
    if (!Drawable(mark, logY_)) continue;
    const QPointF p(frame.xm.ToPixel(mark.x), frame.ym.ToPixel(mark.y));
    // No clipping is set here, so this test alone keeps marks out of the margins. The extra pixel
    // admits marks lying exactly on the border.
    if (!frame.plot.adjusted(-1, -1, 1, 1).contains(p)) continue;  // outside the view (zoomed)
    const QPointF diamond[] = {{p.x(), p.y() - kMarkHalf},
                               {p.x() + kMarkHalf, p.y()},
                               {p.x(), p.y() + kMarkHalf},
                               {p.x() - kMarkHalf, p.y()}};
    // The white outline separates the diamond from a dark curve beneath it.
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::black);
    painter.drawPolygon(diamond, 4);
    painter.setPen(Qt::black);
    DrawLabel(painter, MarkLabelAt(frame, mark, metrics), mark.label);
  }
  painter.restore();
}

// The data point of the read-out, ringed, with its text in a box beside it.
void PlotWidget::DrawReadOut(QPainter& painter, const Frame& frame) const {
  if (!marked_) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  const QRectF& plot = frame.plot;
  // The point is kept in data values and mapped at each paint, so the ring follows the point when
  // the widget is resized.
  const QPointF p(frame.xm.ToPixel((*marked_)[0]), frame.ym.ToPixel((*marked_)[1]));
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(p, 4.5, 4.5);
  const double w = metrics.horizontalAdvance(readOut_) + 10;
  QRectF box(p.x() + 8, p.y() - metrics.height() - 10, w, metrics.height() + 4);
  // The box sits above and to the right of the point and flips at the edges. With the plot ending
  // at 582, a point at 540 and a box 120 wide, the right end would be 668, so it moves to end at
  // 532.
  if (box.right() > plot.right()) box.moveRight(p.x() - 8);
  if (box.top() < plot.top()) box.moveTop(p.y() + 8);
  painter.setPen(QPen(QColor(120, 120, 120), 1.0));
  painter.setBrush(QColor(255, 255, 225));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, readOut_);
  painter.restore();
}

// The rectangle being dragged for a zoom.
void PlotWidget::DrawZoomBox(QPainter& painter) const {
  if (!dragFrom_) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
  painter.setBrush(QColor(0, 60, 150, 30));
  // Normalising allows a drag in any direction, also up or to the left.
  painter.drawRect(QRectF(*dragFrom_, dragTo_).normalized());
  painter.restore();
}

// Finds the data point nearest the mouse over all series. Distances are measured in pixels, not
// data units, so both axes weigh alike whatever their scales.
void PlotWidget::UpdateReadOut(QPointF at) {
  const QRectF plot = PlotAreaOf(QRectF(rect()));
  const AxisMap xm = XMap(plot);
  const AxisMap ym = YMap(plot);
  std::optional<std::array<double, 2>> best;
  QString text;
  double bestDistance = kReadOutRadiusPixels;
  for (const Series& s : series_) {
    // Points that are skipped stay NaN, which NearestPoint never picks. Keeping their places makes
    // the index found valid for the series itself, and positions past the end of a shorter y list
    // can never be chosen.
    std::vector<double> px(s.xs.size(), kNaN);
    std::vector<double> py(s.xs.size(), kNaN);
    for (std::size_t i = 0; i < std::min(s.xs.size(), s.ys.size()); ++i) {
      if (logY_ && !(s.ys[i] > 0)) continue;
      px[i] = xm.ToPixel(s.xs[i]);
      py[i] = ym.ToPixel(s.ys[i]);
    }
    if (const auto k = NearestPoint(px, py, at.x(), at.y(), bestDistance)) {
      // Narrows the search, so a later series takes over only with a point within the distance
      // already found.
      bestDistance = std::hypot(px[*k] - at.x(), py[*k] - at.y());
      best = std::array<double, 2>{s.xs[*k], s.ys[*k]};
      text = QStringLiteral("%1: %2, %3")
                 .arg(s.name, QString::fromStdString(ValueText(s.xs[*k])),
                      QString::fromStdString(ValueText(s.ys[*k])));
    }
  }
  // Repaints and signals only on a change, not at each mouse move. With no point in reach both
  // values are empty, which clears the old read-out.
  if (text != readOut_ || best != marked_) {
    marked_ = best;
    readOut_ = text;
    update();
    emit ReadOutChanged(readOut_);
  }
}

// A drag can start only inside the plot area; the start point being set is what marks a drag in
// progress for the other handlers.
void PlotWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && PlotAreaOf(QRectF(rect())).contains(event->position())) {
    dragFrom_ = event->position();
    dragTo_ = event->position();
  }
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) {
  // The read-out rests during a drag, and only the zoom box follows the mouse.
  if (dragFrom_) {
    dragTo_ = event->position();
    update();
    return;
  }
  UpdateReadOut(event->position());
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragFrom_ || event->button() != Qt::LeftButton) return;
  const QRectF plot = PlotAreaOf(QRectF(rect()));
  // The drag may end outside the plot, so the box is cut back to it; the zoom can then never reach
  // beyond the range now shown.
  const QRectF band = QRectF(*dragFrom_, event->position()).normalized().intersected(plot);
  dragFrom_.reset();
  if (band.width() >= kMinimumZoomPixels && band.height() >= kMinimumZoomPixels) {
    // The maps must come from the current ranges, before ZoomTo replaces them. In a plot from 72
    // to 582 showing 0 to 10, a box from 123 to 327 gives the new range 1 to 5.
    const AxisMap xm = XMap(plot);
    const AxisMap ym = YMap(plot);
    ZoomTo({xm.ToData(band.left()), xm.ToData(band.right())},
           {ym.ToData(band.bottom()), ym.ToData(band.top())});
  }
  // Needed even without a zoom, to wipe the dragged box off the screen.
  update();
}

void PlotWidget::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  // The button release that ends the double click then finds no drag and does nothing.
  dragFrom_.reset();
  ResetZoom();
}

// Signals an empty text only when something was shown, so crossing the widget away from any point
// sends nothing.
void PlotWidget::leaveEvent(QEvent* /*event*/) {
  if (marked_ || !readOut_.isEmpty()) {
    marked_.reset();
    readOut_.clear();
    update();
    emit ReadOutChanged(readOut_);
  }
}

// ---- TernaryWidget -------------------------------------------------------------

TernaryWidget::TernaryWidget(QWidget* parent) : PlotSurface(parent) {}

// Stores the grid and derives the colour range and contour levels from its finite values. The
// number of values must fit the steps, or Draw shows the message instead. The liquid overlay is
// left alone, so one from an earlier map must be replaced by the caller.
void TernaryWidget::SetData(int steps, std::vector<std::optional<double>> values,
                            const std::array<QString, 3>& corners, const QString& title) {
  steps_ = steps;
  values_ = std::move(values);
  corners_ = corners;
  title_ = title;
  std::vector<double> finite;
  for (const auto& v : values_) {
    if (v && std::isfinite(*v)) finite.push_back(*v);
  }
  levels_.clear();
  if (finite.empty()) {
    valueRange_ = {0, 1};
  } else {
    const auto [lo, hi] = std::minmax_element(finite.begin(), finite.end());
    valueRange_ = {*lo, *hi};
    // Contours at round values strictly inside the range.
    if (*hi > *lo) {
      for (const double level : LinearTicks(*lo, *hi, 9).values) {
        // A level equal to the smallest or largest value would at best touch the map there, so the
        // ends are left out. When all values are equal there are no levels at all.
        if (level > *lo && level < *hi) levels_.push_back(level);
      }
    }
  }
  update();
}

void TernaryWidget::SetEmptyMessage(const QString& message) {
  emptyMessage_ = message;
  update();
}

// Fractions must be in the map's corner order, as they go straight into the triangle's
// coordinates.
void TernaryWidget::SetLiquidOverlay(TernaryOverlay overlay) {
  overlay_ = std::move(overlay);
  update();
}

void TernaryWidget::SetReadOut(const QString& text) {
  readOut_ = text;
  update();
}

// Scales u by the side and v by the height, and turns v over because widget pixels grow downwards.
// With corner 2 at x 100 and a side of 200, corner 1 at u = 0.5 lands on x 200 and exactly on the
// top corner's y.
QPointF TriangleGeometry::ToWidget(PlanePoint p) const {
  const double height = std::sqrt(3.0) / 2;
  return {corners[1].x() + p.u * Side(),
          corners[1].y() - p.v / height * (corners[1].y() - corners[0].y())};
}

// The exact reverse of ToWidget. A position outside the triangle gives a negative fraction, which
// mouseMoveEvent uses as its test.
std::array<double, 3> TriangleGeometry::CompositionAt(QPointF at) const {
  const double height = std::sqrt(3.0) / 2;
  return PlaneToTriangle({(at.x() - corners[1].x()) / Side(),
                          (corners[1].y() - at.y()) / (corners[1].y() - corners[0].y()) * height});
}

std::array<QPointF, 3> TernaryWidget::Corners(const QRectF& area) {
  // Room for the title above, the corner labels, and the colour legend on
  // the right.
  const QRectF room = area.adjusted(44, 48, -150, -56);
  const double height = std::sqrt(3.0) / 2;
  // The largest equilateral triangle that fits the room, centred in it. An area of 600 by 500
  // leaves 406 by 396; the height would allow a side of 457, so the width decides and the side is
  // 406. The minimum of 10 keeps the side positive in a tiny widget, as CompositionAt divides by
  // it.
  const double side = std::max(10.0, std::min(room.width(), room.height() / height));
  const double left = room.left() + (room.width() - side) / 2;
  const double bottom = room.top() + (room.height() + side * height) / 2;
  return {QPointF(left + side / 2, bottom - side * height), QPointF(left, bottom),
          QPointF(left + side, bottom)};
}

void TernaryWidget::Draw(QPainter& painter, const QRectF& area) const {
  ClearLabels();
  painter.save();
  painter.fillRect(area, Qt::white);
  // The last node in grid order is (steps, 0), so its index plus one is the number of nodes: 66
  // for 10 steps. This check is what lets the cells be looked up without testing each index.
  if (steps_ < 1 || values_.size() != GridIndex(steps_, steps_, 0) + 1) {
    DrawMessage(painter, area, emptyMessage_);
    painter.restore();
    return;
  }
  const TriangleGeometry triangle = GeometryOf(area);
  // The colours go first, as they fill the whole triangle; contours, liquid regions and the
  // outline with its scales are laid over them in turn.
  DrawCells(painter, triangle);
  DrawContours(painter, triangle);
  DrawLiquids(painter, triangle);
  DrawTriangle(painter, triangle);
  DrawSideTitles(painter, triangle);
  DrawTitles(painter, area, triangle);
  DrawColourBar(painter, area, triangle);
  painter.restore();
}

// The cells of the grid, each in the colour of the mean of its corners; a
// cell with a corner that has no value stays blank.
void TernaryWidget::DrawCells(QPainter& painter, const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Held as a double so that i / n below is not an integer division.
  const double n = steps_;
  auto fillCell = [&](std::array<std::pair<int, int>, 3> nodes) {
    double sum = 0;
    std::array<QPointF, 3> points;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [i, j] = nodes[k];
      const auto& v = values_[GridIndex(steps_, i, j)];
      // Leaves this one cell blank; the return is from the lambda, not from the drawing.
      if (!v || !std::isfinite(*v)) return;
      sum += *v;
      points[k] = triangle.ToWidget(i / n, j / n, (steps_ - i - j) / n);
    }
    const QColor colour = MapColourOf(sum / 3, valueRange_);
    // An outline in the cell's own colour closes the thin seams that would show between
    // neighbours.
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(colour);
    painter.drawPolygon(points.data(), 3);
  };
  for (int i = 0; i < steps_; ++i) {
    for (int j = 0; j < steps_ - i; ++j) {
      // The cell pointing up from node (i, j), then the one pointing down beside it, which does
      // not exist next to the right-hand side. Two steps give 3 cells up and 1 down, 4 in all.
      fillCell({{{i, j}, {i + 1, j}, {i, j + 1}}});
      if (i + j + 2 <= steps_) fillCell({{{i + 1, j}, {i + 1, j + 1}, {i, j + 1}}});
    }
  }
  painter.restore();
}

// Contour lines at round values.
void TernaryWidget::DrawContours(QPainter& painter, const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(20, 20, 20, 200), 1.0));
  for (const double level : levels_) {
    // Computed again for each level at every paint; the pieces are unordered and drawn one by one.
    for (const ContourSegment& s : ContourLines(steps_, values_, level)) {
      painter.drawLine(triangle.ToWidget(s.a), triangle.ToWidget(s.b));
    }
  }
  painter.restore();
}

// The liquid-liquid overlay: each two-liquid region shaded in translucent
// white and bounded by its binodal, the tie lines across it, and each plait
// point as a ring.
void TernaryWidget::DrawLiquids(QPainter& painter, const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  auto at = [&](const std::array<double, 3>& x) { return triangle.ToWidget(x[0], x[1], x[2]); };
  for (const auto& region : overlay_.regions) {
    QPolygonF polygon;
    for (const auto& x : region) polygon << at(x);
    painter.setPen(QPen(QColor(0, 0, 0), 2.0));
    // Partly transparent, so the colours of the map still show through the region.
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawPolygon(polygon);
  }
  painter.setPen(QPen(QColor(40, 40, 40), 1.0));
  for (const auto& [first, second] : overlay_.tieLines) painter.drawLine(at(first), at(second));
  // Without this the rings would be filled with the regions' translucent white.
  painter.setBrush(Qt::NoBrush);
  for (const auto& x : overlay_.plaits) {
    // A wider white ring beneath the red one sets it off from dark colours.
    painter.setPen(QPen(Qt::white, 3.5));
    painter.drawEllipse(at(x), 5, 5);
    painter.setPen(QPen(QColor(200, 0, 0), 2.0));
    painter.drawEllipse(at(x), 5, 5);
  }
  painter.restore();
}

// The triangle and its scales, every 0.2 of each fraction.
void TernaryWidget::DrawTriangle(QPainter& painter, const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(triangle.corners.data(), 3);
  painter.setPen(QPen(Qt::black, 1.0));
  // Stops short of 0 and 1, which are the corners themselves. For 0.2 the left tick stands at
  // (0.2, 0.8, 0), near corner 2.
  for (int k = 1; k < 5; ++k) {
    const double f = k / 5.0;
    const QString label = QString::fromStdString(TickLabel(f, 0.2));
    // x1 along the left edge (corner 2 up to corner 1), x2 along the bottom
    // (corner 3 to corner 2), x3 along the right edge (corner 1 down to 3).
    const QPointF left = triangle.ToWidget(f, 1 - f, 0);
    const QPointF bottom = triangle.ToWidget(0, f, 1 - f);
    const QPointF right = triangle.ToWidget(1 - f, 0, f);
    painter.drawLine(left, left + QPointF(-6, 0));
    DrawLabel(painter, left + QPointF(-10 - metrics.horizontalAdvance(label), metrics.ascent() / 2),
              label);
    painter.drawLine(bottom, bottom + QPointF(0, 6));
    DrawLabel(painter,
              bottom + QPointF(-metrics.horizontalAdvance(label) / 2, 8 + metrics.ascent()), label);
    painter.drawLine(right, right + QPointF(6, 0));
    DrawLabel(painter, right + QPointF(10, metrics.ascent() / 2), label);
  }
  painter.restore();
}

// Each side carries the name of the component whose fraction its scale
// gives, outside the scale: x1 on the left side, x2 along the base, x3 on
// the right side.
void TernaryWidget::DrawSideTitles(QPainter& painter, const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont());
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(painter.font());
  const std::array<QPointF, 3>& c = triangle.corners;
  const double side = triangle.Side();
  static const std::array<QString, 3> kFractions = {
      QStringLiteral("x\u2081 "), QStringLiteral("x\u2082 "), QStringLiteral("x\u2083 ")};
  struct SideTitle {
    QPointF from;
    QPointF to;
    double angle;  // degrees, the text's baseline along the side
    QPointF outward;
    double offset;  // from the side to the text's centre, past the scale labels
  };
  // The width taken by a scale label beside a slanted side, with its tick and gaps.
  const double tickRoom = metrics.horizontalAdvance(QStringLiteral("0.8")) + 12;
  // Each side runs in the direction in which its fraction grows. Outward is the unit normal, with
  // y downwards; on the slanted sides the horizontal label room counts only by its share along
  // that normal, sqrt(3) / 2.
  const std::array<SideTitle, 3> sides = {{
      {c[1], c[0], -60.0, QPointF(-std::sqrt(3.0) / 2, -0.5), tickRoom * std::sqrt(3.0) / 2 + 12},
      {c[2], c[1], 0.0, QPointF(0, 1), 8 + metrics.height() + 6 + metrics.height() / 2},
      {c[0], c[2], 60.0, QPointF(std::sqrt(3.0) / 2, -0.5), tickRoom * std::sqrt(3.0) / 2 + 12},
  }};
  for (std::size_t k = 0; k < 3; ++k) {
    const SideTitle& t = sides[k];
    // Along the middle half of the side, clear of the corner names.
    const double length = side / 2;
    const QString text = Shortened(kFractions[k] + corners_[k], painter.font(), length);
    // Saved for each side, because the shift and turn would otherwise add up from one title to the
    // next.
    painter.save();
    painter.translate((t.from + t.to) / 2 + t.outward * t.offset);
    painter.rotate(t.angle);
    DrawLabel(painter, QRectF(-length / 2, -metrics.height() / 2, length, metrics.height()),
              Qt::AlignCenter, text);
    painter.restore();
  }
  painter.restore();
}

// The corner names and the title of the value: each whole inside the
// picture, shortened with an ellipsis where a name is longer than its room.
void TernaryWidget::DrawTitles(QPainter& painter, const QRectF& area,
                               const TriangleGeometry& triangle) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont(kFontPixels + 1, true));
  const QFontMetricsF bold(painter.font());
  painter.setPen(QPen(Qt::black, 1.0));
  const std::array<QPointF, 3>& c = triangle.corners;
  const double side = triangle.Side();
  // The same 120 pixels from the right edge at which DrawColourBar puts its bar; the two must
  // agree.
  const double barLeft = area.right() - 120;
  // The room of each name, left to right: the top one over the whole
  // picture; the bottom ones from the picture's edge (or the colour bar)
  // to a quarter of the base, the middle half being the base's title.
  const std::array<std::pair<double, double>, 3> rooms = {{
      {area.left() + 4, barLeft - 8},
      {area.left() + 4, c[1].x() + side / 4 - 4},
      {c[2].x() - side / 4 + 4, barLeft - 8},
  }};
  // The top name stands just above its corner; the bottom ones leave 26 pixels for the scale
  // labels of the base.
  const std::array<double, 3> baselines = {c[0].y() - 10, c[1].y() + 26 + bold.ascent(),
                                           c[2].y() + 26 + bold.ascent()};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto [lo, hi] = rooms[k];
    const QString name = Shortened(corners_[k], painter.font(), hi - lo);
    const double width = bold.horizontalAdvance(name);
    // Centred on the corner, then moved into its room: a name 100 wide at a corner at x 44 would
    // start at -6 and is moved to 4.
    const double left = std::clamp(c[k].x() - width / 2, lo, std::max(lo, hi - width));
    DrawLabel(painter, QPointF(left, baselines[k]), name);
  }
  DrawLabel(painter, QPointF(area.left() + 8, area.top() + 6 + bold.ascent()),
            Shortened(title_, painter.font(), area.width() - 16));
  painter.restore();
}

// The colour legend: a bar on the right with the value scale, the contour
// levels marked on it, and the range of the values above it.
void TernaryWidget::DrawColourBar(QPainter& painter, const QRectF& area,
                                  const TriangleGeometry& triangle) const {
  painter.save();
  painter.setFont(PlotFont());
  const QFontMetricsF metrics(painter.font());
  const std::array<QPointF, 3>& c = triangle.corners;
  // As tall as the triangle and level with it.
  const QRectF bar(area.right() - 120, c[0].y(), 18, c[1].y() - c[0].y());
  const int bands = 64;
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int b = 0; b < bands; ++b) {
    // The colour is taken at the middle of each band, from the low values at the bottom to the
    // high ones at the top.
    const double t = (b + 0.5) / bands;
    const QColor colour = ColourOf(MapColour(t));
    // The extra half pixel overlaps the next band and hides gaps from rounding.
    const QRectF band(bar.left(), bar.bottom() - (b + 1) * bar.height() / bands, bar.width(),
                      bar.height() / bands + 0.5);
    painter.fillRect(band, colour);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(bar);
  const Range r = valueRange_;
  // A map of one single value gets a scale one unit long, such as 3 to 4, because neither the
  // pixel map nor the ticks can work with an empty range.
  const AxisMap barMap{r.lo, r.hi > r.lo ? r.hi : r.lo + 1, bar.bottom(), bar.top(), false};
  const Ticks ticks = LinearTicks(r.lo, r.hi > r.lo ? r.hi : r.lo + 1, 7);
  for (const double v : ticks.values) {
    const double y = barMap.ToPixel(v);
    painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 5, y));
    DrawLabel(painter, QPointF(bar.right() + 8, y + metrics.ascent() / 2 - 1),
              QString::fromStdString(TickLabel(v, ticks.step)));
  }
  painter.setPen(QPen(QColor(20, 20, 20), 1.0));
  for (const double level : levels_) {
    const double y = barMap.ToPixel(level);
    painter.drawLine(QPointF(bar.left(), y), QPointF(bar.right(), y));
  }
  // The range above the bar, moved left as far as it must to end inside
  // the picture.
  painter.setPen(Qt::black);
  // Limited to 116 pixels, the space from the bar's left edge to 4 pixels before the picture's.
  const QString range = Shortened(QStringLiteral("min %1  max %2")
                                      .arg(QString::fromStdString(ValueText(r.lo, 4)),
                                           QString::fromStdString(ValueText(r.hi, 4))),
                                  painter.font(), 120 - 4);
  DrawLabel(painter,
            QPointF(std::min(bar.left(), area.right() - 4 - metrics.horizontalAdvance(range)),
                    bar.top() - 8),
            range);
  painter.restore();
}

// Screen only: the mouse position, ringed, and the read-out line at the foot.
void TernaryWidget::DrawScreenOnly(QPainter& painter, const QRectF& area) const {
  // The same test as in Draw, so nothing is laid over the message.
  if (steps_ < 1 || values_.size() != GridIndex(steps_, steps_, 0) + 1) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(PlotFont());
  painter.setBrush(Qt::NoBrush);
  const QFontMetricsF metrics(painter.font());
  if (mouse_) {
    // White under black keeps the ring visible on both dark and light colours.
    painter.setPen(QPen(Qt::white, 3.0));
    painter.drawEllipse(*mouse_, 4, 4);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawEllipse(*mouse_, 4, 4);
  }
  if (!readOut_.isEmpty()) {
    painter.setPen(Qt::black);
    // Shortened to the plot's width: the whole text stands under the plot.
    painter.drawText(QRectF(area.left() + 8, area.bottom() - metrics.height() - 6,
                            area.width() - 16, metrics.height() + 2),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Shortened(readOut_, painter.font(), area.width() - 16));
  }
  painter.restore();
}

void TernaryWidget::mouseMoveEvent(QMouseEvent* event) {
  if (steps_ < 1) return;
  const QPointF at = event->position();
  const std::array<double, 3> x = GeometryOf(QRectF(rect())).CompositionAt(at);
  // One negative fraction means outside; a point exactly on a side has a zero and still counts as
  // inside.
  if (x[0] < 0 || x[1] < 0 || x[2] < 0) {
    // Only the step from inside to outside clears and signals, so further moves outside stay
    // silent.
    if (mouse_) {
      mouse_.reset();
      readOut_.clear();
      update();
      emit LeftTriangle();
    }
    return;
  }
  mouse_ = at;
  update();
  // Sends the fractions in corner order; the text at the foot changes only when SetReadOut is
  // called.
  emit Hovered(x[0], x[1], x[2]);
}

void TernaryWidget::leaveEvent(QEvent* /*event*/) {
  // Leaving the widget straight from the triangle ends the read-out just as crossing a side does.
  if (mouse_) {
    mouse_.reset();
    readOut_.clear();
    update();
    emit LeftTriangle();
  }
}

}  // namespace solvexa::plot
