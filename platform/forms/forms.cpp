// The forms runtime over Qt 6 Widgets: twips geometry, the program's windows
// with their default and cancel buttons, the filtered text box, labels,
// the spin button, message boxes and the application services.
#include "platform/forms/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/text/codepage.h"
#include "platform/text/key_codes.h"
#include "platform/text/text_conventions.h"

namespace solvexa::forms {

// ---- Geometry ---------------------------------------------------------

int TwipsToPixels(int twips) {
  // 15 is odd, so no value lies exactly halfway between two pixels.
  constexpr int kHalf = kTwipsPerPixel / 2;
  return twips >= 0 ? (twips + kHalf) / kTwipsPerPixel : -((-twips + kHalf) / kTwipsPerPixel);
}

int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

void Place(QWidget* control, int leftTwips, int topTwips, int widthTwips, int heightTwips) {
  if (control == nullptr) return;
  control->setGeometry(TwipsToPixels(leftTwips), TwipsToPixels(topTwips), TwipsToPixels(widthTwips),
                       TwipsToPixels(heightTwips));
}

// ---- Windows ------------------------------------------------------------

namespace {

// A stated twips value is kept as long as the window still stands on the
// pixel it was rounded to, so that what the program sets it reads back.
int ReadBack(int statedTwips, bool stated, int pixels, int offsetTwips) {
  if (stated && TwipsToPixels(statedTwips - offsetTwips) == pixels) return statedTwips;
  return PixelsToTwips(pixels) + offsetTwips;
}

bool Usable(const QAbstractButton* button) {
  return button != nullptr && button->isVisible() && button->isEnabled();
}

}  // namespace

Form::Form(QWidget* parent) : QDialog(parent) { SetControlBox(false); }

void Form::SetControlBox(bool on) {
  const bool wasVisible = isVisible();
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  frameWidthTwips_ = on ? kFrameWidthTwips : 0;
  frameHeightTwips_ = on ? kFrameHeightTwips : 0;
  if (on) {
    // A main window: in the task bar, with a close box and a system menu,
    // but no minimise or maximise box.
    flags |= Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  } else {
    flags |= Qt::Dialog;
  }
  setWindowFlags(flags);
  if (wasVisible) show();
}

int Form::TagNumber() const {
  const double value = LeadingNumberOrZero(Tag.toStdString());
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
    return 0;
  }
  return static_cast<int>(value);
}

void Form::EndWithTag(const QString& tag) {
  Tag = tag;
  hide();
}

int Form::Left() const { return ReadBack(leftTwips_, positionStated_, x(), 0); }
int Form::Top() const { return ReadBack(topTwips_, positionStated_, y(), 0); }
int Form::Width() const { return ReadBack(widthTwips_, sizeStated_, width(), frameWidthTwips_); }
int Form::Height() const {
  return ReadBack(heightTwips_, sizeStated_, height(), frameHeightTwips_);
}

void Form::Move(int leftTwips, int topTwips) {
  leftTwips_ = leftTwips;
  topTwips_ = topTwips;
  positionStated_ = true;
  move(TwipsToPixels(leftTwips), TwipsToPixels(topTwips));
}

void Form::SetOuterSize(int widthTwips, int heightTwips) {
  widthTwips_ = widthTwips;
  heightTwips_ = heightTwips;
  sizeStated_ = true;
  setFixedSize(TwipsToPixels(widthTwips - frameWidthTwips_),
               TwipsToPixels(heightTwips - frameHeightTwips_));
}

void Form::CentreOver(const Form& owner) {
  // Integer division truncates toward zero, as the program's "\" does.
  Move(owner.Left() + (owner.Width() - Width()) / 2, owner.Top() + (owner.Height() - Height()) / 2);
}

void Form::ShowModal() {
  // QDialog::exec leaves its loop as soon as the dialog is hidden.
  exec();
}

void Form::SetDefaultButton(QPushButton* button) {
  if (defaultButton_ != nullptr) defaultButton_->setDefault(false);
  defaultButton_ = button;
  if (button != nullptr) button->setDefault(true);
}

void Form::SetCancelButton(QPushButton* button) { cancelButton_ = button; }

Form::CommandButtons Form::AddCommandButtons(const QString& acceptCaption, int cancelLeftTwips,
                                             int acceptLeftTwips, int topTwips) {
  constexpr int kWidthTwips = 1212;
  constexpr int kHeightTwips = 372;
  const CommandButtons buttons{
      NewButton(this, "Command1", "Cancel", cancelLeftTwips, topTwips, kWidthTwips, kHeightTwips),
      NewButton(this, "Command2", acceptCaption, acceptLeftTwips, topTwips, kWidthTwips,
                kHeightTwips)};
  SetCancelButton(buttons.cancel);
  SetDefaultButton(buttons.accept);
  return buttons;
}

void Form::DescribeControls() {
  for (QWidget* control : findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;  // Qt's own parts
    // A toolbar button's description is its tooltip already.
    if (qobject_cast<QToolButton*>(control) != nullptr) continue;
    control->setAccessibleDescription(name);
  }
}

void Form::NameControls(std::initializer_list<std::pair<QString, QString>> names) {
  for (const auto& [object, name] : names) {
    for (QWidget* control : findChildren<QWidget*>(object)) control->setAccessibleName(name);
  }
}

void Form::SystemClose() {}

void Form::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
    // A focused push button presses itself; anywhere else Enter presses the
    // default button and the focus stays where it is.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused != nullptr && focused->isEnabled()) {
      focused->click();
    } else if (Usable(defaultButton_)) {
      defaultButton_->click();
    }
    event->accept();
    return;
  }
  if (key == Qt::Key_Escape && plain) {
    if (Usable(cancelButton_)) cancelButton_->click();
    event->accept();  // without a cancel button Escape does nothing
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  // The program's own close() sends a close event of its own; only the
  // window system's arrives spontaneous.
  if (event->spontaneous()) {
    event->ignore();
    SystemClose();
    return;
  }
  event->accept();
}

void Form::reject() {
  // Escape and the window system reach the window through keyPressEvent and
  // closeEvent; QDialog's own reject would hide the window behind their back.
}

// ---- Building a form --------------------------------------------------------

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen) {
  const bool fitsAcross = size.width() <= screen.width();
  const bool fitsDown = size.height() <= screen.height();
  if (!fitsAcross || !fitsDown) {
    // Larger than the screen: over the owner's centre.
    return {owner.center().x() + 1 - size.width() / 2, owner.center().y() + 1 - size.height() / 2};
  }
  const int top = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - size.height());
  const int rightmost = screen.right() + 1 - size.width();
  if (owner.right() + 1 <= rightmost) return {owner.right() + 1, top};  // beside, right
  if (owner.left() - size.width() >= screen.left()) return {owner.left() - size.width(), top};
  // No room beside: as far right as the screen allows, the owner's
  // top-left corner left free while the screen permits.
  if (rightmost > owner.left()) return {rightmost, top};
  const QPoint centred(owner.center().x() + 1 - size.width() / 2,
                       owner.center().y() + 1 - size.height() / 2);
  return {std::clamp(centred.x(), screen.left(), rightmost),
          std::clamp(centred.y(), screen.top(), screen.bottom() + 1 - size.height())};
}

void MoveBeside(QWidget& window, const QWidget& owner) {
  const QScreen* screen = owner.screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  constexpr int kAnyScreen = 1 << 20;  // no screen known: no edge to keep to
  const QPoint at = PlaceBeside(owner.frameGeometry(), window.frameGeometry().size(),
                                area.isValid() ? area : QRect(0, 0, kAnyScreen, kAnyScreen));
  if (auto* form = qobject_cast<Form*>(&window)) {
    form->Move(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);  // kept as the form's position
  } else {
    window.move(at);
  }
}

QString ArrayName(std::string_view name, int index) {
  return QStringLiteral("%1(%2)")
      .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
      .arg(index);
}

namespace {

// A control of its caption, named and placed.
template <typename Control>
Control* NewCaptioned(QWidget* parent, const QString& name, const QString& caption, int leftTwips,
                      int topTwips, int widthTwips, int heightTwips) {
  auto* control = new Control(caption, parent);
  control->setObjectName(name);
  Place(control, leftTwips, topTwips, widthTwips, heightTwips);
  return control;
}

}  // namespace

Label* NewLabel(QWidget* parent, const QString& name, const QString& caption, int leftTwips,
                int topTwips, int widthTwips, int heightTwips) {
  return NewCaptioned<Label>(parent, name, caption, leftTwips, topTwips, widthTwips, heightTwips);
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, int leftTwips,
                       int topTwips, int widthTwips, int heightTwips) {
  return NewCaptioned<QPushButton>(parent, name, caption, leftTwips, topTwips, widthTwips,
                                   heightTwips);
}

void SetTabOrder(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

// ---- Controls -------------------------------------------------------------

namespace {

// The Windows-1252 code of one character, or 0 when the code page has none.
int CodeOf(const QString& character) {
  const auto bytes = Utf8ToCp1252(character.toStdString());
  if (!bytes || bytes->size() != 1) return 0;
  return static_cast<unsigned char>((*bytes)[0]);
}

QString CharacterOf(int code) {
  return QString::fromStdString(Cp1252ToUtf8(std::string(1, static_cast<char>(code))));
}

// What the user may put into a text box: within its length limit, in the
// file's code page where it asks for that, and then its own further rule.
// QLineEdit refuses a user's edit that this finds invalid; text set by the
// program is never refused or cut.
class TextBoxRules : public QValidator {
 public:
  explicit TextBoxRules(TextBox* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& pos) const override {
    if (input.size() > box_->maxLength()) return Invalid;
    if (box_->FileCharactersOnly() && !IsCp1252Representable(input.toStdString())) {
      return Invalid;
    }
    if (const QValidator* rule = box_->validator()) return rule->validate(input, pos);
    return Acceptable;
  }

  void fixup(QString& input) const override {
    if (const QValidator* rule = box_->validator()) rule->fixup(input);
  }

 private:
  const TextBox* box_;
};

// The characters of a key press's text, surrogate pairs kept together.
QStringList Characters(const QString& text) {
  QStringList out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
      out.append(text.mid(i, 2));
      ++i;
    } else {
      out.append(QString(text.at(i)));
    }
  }
  return out;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  // QLineEdit's own limit would also cut text set by the program; the
  // box's limit is held by its rules and by the key handling below.
  QLineEdit::setMaxLength(std::numeric_limits<int>::max());
  QLineEdit::setValidator(new TextBoxRules(this));
}

void TextBox::setMaxLength(int characters) { maxLength_ = std::max(0, characters); }

void TextBox::SetFileCharactersOnly(bool on) { fileCharactersOnly_ = on; }

void TextBox::setValidator(const QValidator* rule) {
  rule_ = const_cast<QValidator*>(rule);  // only read; QPointer needs it mutable
}

const QValidator* TextBox::validator() const { return rule_.data(); }

bool TextBox::Full() const { return text().size() - selectedText().size() >= maxLength_; }

// Enter and Escape press the window's default and cancel buttons; in a
// window without such a button they are keys like any other (kKeyReturn,
// kKeyEscape) for the box's handler, which refuses them. Tab and Backtab
// move the focus on. True when the key was one of these.
bool TextBox::PassOnWindowKey(QKeyEvent* event, const Form* form) {
  const int key = event->key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
      const bool enter = key != Qt::Key_Escape;
      const bool windowTakesIt =
          form == nullptr || (enter ? form->HasDefaultButton() : form->HasCancelButton());
      if (windowTakesIt || !KeyPress) {
        event->ignore();
        return true;
      }
      Insert(KeyPress(enter ? kKeyReturn : kKeyEscape));  // a control code inserts nothing
      event->accept();
      return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      event->ignore();  // the focus moves on
      return true;
    default:
      return false;
  }
}

// The handler lets the key through as it is, asks for another character
// instead, or drops it (0).
void TextBox::Judge(QKeyEvent* event, int code, bool refusedAsFull) {
  const int result = KeyPress(code);
  if (result != code) {
    Insert(result);
  } else if (!refusedAsFull) {
    QLineEdit::keyPressEvent(event);
  }
  event->accept();
}

// Characters typed, each judged by the handler; one outside the code page
// is dropped.
void TextBox::TypeCharacters(QKeyEvent* event, const QString& text, bool refusedAsFull) {
  const QStringList characters = Characters(text);
  if (characters.size() == 1) {
    const int code = CodeOf(characters.front());
    if (code == 0) {  // not in the code page: dropped
      event->accept();
      return;
    }
    Judge(event, code, refusedAsFull);
    return;
  }
  // Several characters at once (an input method): each is judged alone.
  for (const QString& character : characters) {
    const int code = CodeOf(character);
    if (code != 0) Insert(KeyPress(code));
  }
  event->accept();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  if (PassOnWindowKey(event, qobject_cast<const Form*>(window()))) return;
  // Select all is the desktop's editing command, as the arrows are: it gives
  // the key handler no character code, so that typing replaces the text.
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    event->accept();
    return;
  }
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = (mods & Qt::ControlModifier) != 0 && (mods & Qt::AltModifier) == 0;
  const QString text = event->text();
  const bool typesCharacter = !text.isEmpty() && !ctrl && QChar::isPrint(text.toUcs4().front());
  // A character typed into a full box is refused by the box, after its
  // handler has seen the key; text that the program put there beyond the
  // limit can still be shortened.
  const bool refusedAsFull = typesCharacter && Full();

  if (!KeyPress) {
    if (refusedAsFull) {
      event->accept();
    } else {
      QLineEdit::keyPressEvent(event);
    }
    return;
  }
  if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) {
    Judge(event, key - Qt::Key_A + 1, refusedAsFull);  // Ctrl+A .. Ctrl+Z: codes 1 .. 26
    return;
  }
  if (key == Qt::Key_Backspace) {
    Judge(event, kKeyBackspace, refusedAsFull);
    return;
  }
  if (!typesCharacter) {
    // Arrows, Delete, Home, End and other keys without a character, and the
    // remaining Ctrl combinations (Ctrl+Insert, Ctrl+Left), edit as usual.
    QLineEdit::keyPressEvent(event);
    return;
  }
  TypeCharacters(event, text, refusedAsFull);
}

void TextBox::Insert(int code) {
  if (code <= 0 || code > 255) return;
  if (code == kKeyBackspace) {
    backspace();
    return;
  }
  if (code < 32) return;  // other control codes insert nothing
  const QString character = CharacterOf(code);
  if (Full()) return;
  insert(character);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Leaving the program's window (another program, a popup) is not leaving
  // the box; moving to another control of the program is.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  emit LostFocus();
}

Label::Label(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(true);
}

Label::Label(const QString& caption, QWidget* parent) : Label(parent) { SetCaption(caption); }

void Label::SetCaption(const QString& caption) {
  caption_ = caption;
  setText(DisplayLines(caption.toStdString()));
}

void Label::SetBackColor(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  setAutoFillBackground(true);
}

void Label::SetForeColor(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
}

void Label::SetSingleBorder(bool on) {
  setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  setLineWidth(1);
}

namespace {
constexpr int kSpinFirstDelayMs = 400;  // before a held arrow starts to repeat
constexpr int kSpinRepeatMs = 100;
}  // namespace

SpinButton::SpinButton(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);
  connect(repeat_, &QTimer::timeout, this, &SpinButton::Repeat);
}

void SpinButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  const int half = h / 2;
  const QPalette& pal = palette();
  const QRect upper(0, 0, w, half);
  const QRect lower(0, half, w, h - half);
  for (const QRect& r : {upper, lower}) {
    const bool down = pressed_ && ((r == upper) == pressedUp_);
    painter.fillRect(r, pal.color(QPalette::Button));
    painter.setPen(down ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(down ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? pal.color(QPalette::ButtonText)
                               : pal.color(QPalette::Disabled, QPalette::ButtonText));
  const auto arrow = [&](const QRect& r, bool up) {
    const int aw = qMax(3, qMin(r.width() - 4, 2 * (r.height() - 4)) | 1);  // odd width
    const int ah = qMax(2, aw / 2);
    const int cx = r.left() + r.width() / 2;
    const int top = r.top() + (r.height() - ah) / 2;
    QPolygon p;
    if (up) {
      p << QPoint(cx, top) << QPoint(cx - aw / 2, top + ah) << QPoint(cx + aw / 2 + 1, top + ah);
    } else {
      p << QPoint(cx - aw / 2, top) << QPoint(cx + aw / 2 + 1, top) << QPoint(cx, top + ah);
    }
    painter.drawPolygon(p);
  };
  arrow(upper, true);
  arrow(lower, false);
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  pressedUp_ = event->position().y() < height() / 2.0;
  update();
  Step();
  repeat_->start(kSpinFirstDelayMs);
  event->accept();
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
  repeat_->stop();
  pressed_ = false;
  update();
  event->accept();
}

void SpinButton::hideEvent(QHideEvent* event) {
  repeat_->stop();
  pressed_ = false;
  QWidget::hideEvent(event);
}

void SpinButton::Step() {
  if (pressedUp_) {
    emit SpinUp();
  } else {
    emit SpinDown();
  }
}

void SpinButton::Repeat() {
  if (!pressed_ || !isEnabled() || !isVisible()) {
    repeat_->stop();
    return;
  }
  repeat_->setInterval(kSpinRepeatMs);
  Step();
}

// ---- Message boxes --------------------------------------------------------

namespace {

MessageBoxSeam& Seam() {
  static MessageBoxSeam seam;
  return seam;
}

// A style's bits: the button set, the icon and the default button.
constexpr int kButtonsMask = 0x7;
constexpr int kIconMask = 0x70;
constexpr int kDefaultMask = 0x300;
constexpr int kYesNo = 4;
constexpr int kIconCritical = 16;
constexpr int kIconQuestion = 32;
constexpr int kSecondDefault = 256;

}  // namespace

MessageBoxSeam SetMessageBoxSeam(MessageBoxSeam seam) {
  MessageBoxSeam previous = std::move(Seam());
  Seam() = std::move(seam);
  return previous;
}

int MsgBox(const std::string& text, MessageStyle messageStyle, const std::string& title) {
  if (Seam()) return Seam()(MessageBoxCall{text, messageStyle, title});

  const int style = static_cast<int>(messageStyle);

  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & kIconMask) {
    case kIconCritical:
      icon = QMessageBox::Critical;
      break;
    case kIconQuestion:
      icon = QMessageBox::Question;
      break;
    case static_cast<int>(MessageStyle::kExclamation):
      icon = QMessageBox::Warning;
      break;
    case static_cast<int>(MessageStyle::kInformation):
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  const bool yesNo = (style & kButtonsMask) == kYesNo;
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  QMessageBox box(icon, QString::fromStdString(title), DisplayLines(text),
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  if (yesNo) {
    box.setDefaultButton((style & kDefaultMask) == kSecondDefault ? QMessageBox::No
                                                                  : QMessageBox::Yes);
  }
  const int answer = box.exec();
  if (!yesNo) return kIdOk;
  return answer == QMessageBox::Yes ? kIdYes : kIdNo;
}

QString DisplayLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      const char pair = c == '\n' ? '\r' : '\n';
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;  // LF CR or CR LF: one break
      out.push_back('\n');
    } else {
      out.push_back(c);
    }
  }
  return QString::fromStdString(out);
}

// ---- Application services -------------------------------------------------

std::filesystem::path ProgramDirectory() {
  if (QCoreApplication::instance() != nullptr) {
    const QString dir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    if (!dir.isEmpty()) return std::filesystem::path(dir.toStdString());
  }
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

ScreenSize ScreenSizeTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect r = screen->geometry();  // logical pixels
  return {PixelsToTwips(r.width()), PixelsToTwips(r.height())};
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SetClipboardText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard != nullptr) clipboard->setText(text, QClipboard::Clipboard);
}

QString ClipboardText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->text(QClipboard::Clipboard) : QString();
}

void InstallFontSubstitutes() {
  // Liberation Sans has the metrics of Arial; Linux Biolinum is a humanist
  // sans with flared strokes, the nearest installed relative of
  // ZapfHumnst BT; MS Sans Serif was a plain grotesque bitmap face.
  QFont::insertSubstitutions(QStringLiteral("Arial"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("ZapfHumnst BT"),
                             {QStringLiteral("Linux Biolinum O"), QStringLiteral("Linux Biolinum"),
                              QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // Every window was laid out for captions in MS Sans Serif 8 pt; the
  // platform's larger default face would crowd the fixed geometry.
  QApplication::setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QFont MakeFont(const QString& family, double points, bool bold) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace solvexa::forms
