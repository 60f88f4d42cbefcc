#include "ui/about/fabout.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include "platform/forms/previous_instance.h"
#include "ui/about/emblem.h"

namespace solvexa {

namespace {

const QColor kTitleNavy(0, 0, 128);
const QColor kLineGrey(128, 128, 128);
const QColor kLineWhite(255, 255, 255);

// A horizontal line from (x1, y) to (x2, y) in twips, `widthPixels` thick and
// centred on y, drawn as a thin filled widget.
void MakeLine(QWidget* parent, const char* name, int x1Twips, int x2Twips, int yTwips,
              int widthPixels, const QColor& colour) {
  auto* line = new QWidget(parent);
  line->setObjectName(name);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, colour);
  line->setPalette(palette);
  const int left = forms::TwipsToPixels(x1Twips);
  const int right = forms::TwipsToPixels(x2Twips);
  const int top = forms::TwipsToPixels(yTwips) - (widthPixels - 1) / 2;
  line->setGeometry(left, top, right - left + 1, widthPixels);
}

// A caption at its place, in its font, from the top left.
void AddCaption(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                int left, int top, int width, int height, const QColor* colour = nullptr,
                bool wrapped = false) {
  forms::Label* label = forms::NewLabel(parent, name, caption, left, top, width, height);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (colour != nullptr) label->SetForeColor(*colour);
  label->setWordWrap(wrapped);
}

}  // namespace

QString AboutCaption() {
  return QStringLiteral("About ") + QString::fromLatin1(forms::kApplicationTitle);
}

fAbout::fAbout(QWidget* parent) : forms::Form(parent) {
  setObjectName("fAbout");
  setWindowTitle(AboutCaption());
  // A Form is a dialog without a control box, as the about box is meant to be.
  SetOuterSize(kAboutWidthTwips, kAboutHeightTwips);

  const QFont small = forms::MakeFont("Arial", 7.8);
  const QFont smallBold = forms::MakeFont("Arial", 7.8, true);

  AddCaption(this, "Label1", kAboutTitle, forms::MakeFont("ZapfHumnst BT", 13.2, true), 180, 180,
             4752, 372, &kTitleNavy);
  AddCaption(this, "Label2", kAboutVersion, small, 192, 588, 3108, 240);

  // Drawn grey first, white over its lower edge.
  MakeLine(this, "Line1", 144, 4944, 912, 3, kLineGrey);
  MakeLine(this, "Line2", 132, 4968, 924, 1, kLineWhite);

  AddCaption(this, "Label3", kAboutAuthors, forms::MakeFont("Arial", 10.2, true), 180, 1020, 4104,
             276);
  AddCaption(this, "Label4", kAboutPurpose, small, 180, 1380, 3612, 552, nullptr, true);
  AddCaption(this, "Label5", kAboutNote, small, 180, 2040, 3972, 792, nullptr, true);

  MakeLine(this, "Line4", 144, 4944, 2964, 3, kLineGrey);
  MakeLine(this, "Line3", 132, 4968, 2976, 1, kLineWhite);

  Crest = forms::NewControl<QLabel>(this, "Crest", 120, 3120, 975, 915);
  Crest->setScaledContents(false);
  Crest->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  AddCaption(this, "Label6", kAboutInstitution1, forms::MakeFont("Arial", 9.0, true), 1260, 3090,
             4245, 255);
  AddCaption(this, "Label7", kAboutInstitution2, smallBold, 1260, 3360, 2952, 252);
  AddCaption(this, "Label8", kAboutInstitution3, smallBold, 1260, 3600, 2472, 252);

  BtnOK = forms::NewButton(this, "BtnOK", "OK", 3840, 3960, 1092, 312);
  SetDefaultButton(BtnOK);
  // No cancel button: Escape does nothing.

  Crests = DrawEmblemFrames();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kAnimationIntervalMs);

  connect(BtnOK, &QPushButton::clicked, this, &fAbout::BtnOKClick);
  connect(Timer1, &QTimer::timeout, this, &fAbout::Timer1Timer);

  DescribeControls();

  // Load: placement on the screen, then the animation starts.
  const forms::ScreenSize screen = forms::ScreenSizeTwips();
  const AboutPosition position =
      AboutPlacement(screen.widthTwips, screen.heightTwips, Width(), Height());
  Move(position.leftTwips, position.topTwips);
  Timer1->start();
}

void fAbout::showEvent(QShowEvent* event) {
  forms::Form::showEvent(event);
  if (event->spontaneous()) return;
  // Each showing starts the emblem from its front face, with the first
  // picture one interval after the box appears.
  counter_ = 0;
  shownFrame_ = 0;
  Crest->clear();
  Timer1->start();
}

void fAbout::Timer1Timer() {
  const AnimationTick tick = StepAnimation(counter_);
  counter_ = tick.counter;
  ShowFrame(tick.frame);
}

void fAbout::ShowFrame(int frame) {
  const QPixmap& picture = Crests[static_cast<std::size_t>(frame - 1)];
  Crest->setPixmap(picture);
  Crest->resize(picture.size());  // an image shows its picture at the picture's own size
  shownFrame_ = frame;
}

void fAbout::BtnOKClick() {
  Timer1->stop();
  accept();
}

void fAbout::SystemClose() { BtnOKClick(); }

}  // namespace solvexa
