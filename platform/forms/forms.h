// The forms runtime: what the program's windows expect of their window
// system, over Qt 6 Widgets. Geometry in twips (15 twips to a logical pixel,
// 1440 to the inch at 96 logical dpi), windows with a Tag result channel, a
// default and a cancel button, modal show, message boxes with the classic
// styles and a seam through which tests answer them, text boxes whose
// key-press handler may drop a key, labels whose caption keeps CR LF line
// breaks, a small spin button, and the application services (program
// directory, screen size, pending events, clipboard, fonts).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/forms/message_style.h"

class QPushButton;
class QTimer;
class QValidator;

namespace solvexa::forms {

// ---- Geometry ---------------------------------------------------------

inline constexpr int kTwipsPerPixel = 15;

// Nearest whole pixel / twips.
[[nodiscard]] int TwipsToPixels(int twips);
[[nodiscard]] int PixelsToTwips(int pixels);

// Places a control at a position and size in twips, relative to its parent.
void Place(QWidget* control, int leftTwips, int topTwips, int widthTwips, int heightTwips);

// The nominal border of the main window. Its size is worked out from its
// toolbar as an outer size, caption and borders included, so its client
// area is that size less this frame, whatever a window manager draws (and
// the offscreen platform draws none). The dialogs' stated sizes are those of
// the area their controls fill: a dialog's frame is drawn around it.
inline constexpr int kFrameWidthTwips = 120;   // left and right border together
inline constexpr int kFrameHeightTwips = 405;  // caption bar and both borders
inline constexpr int kFrameLeftTwips = 60;     // left border
inline constexpr int kFrameTopTwips = 345;     // caption bar and top border

// ---- Windows ------------------------------------------------------------

// A window of the program: fixed size, fixed border, no minimise or
// maximise box. Dialogs are shown with ShowModal(), which returns when the
// window hides itself; callers read the outcome from Tag.
class Form : public QDialog {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);

  // A dialog (the default) has a title bar alone: no close box, no system
  // menu, and no task-bar entry. The main window passes true: it has a close
  // box and a task-bar entry, still without minimise or maximise box.
  void SetControlBox(bool on);

  // The result channel of a dialog ("-1", "0", "1", "2").
  QString Tag;
  [[nodiscard]] int TagNumber() const;  // Tag read as a number (0 when not one)
  // Ends a showing: sets Tag and hides the window, which ends ShowModal.
  void EndWithTag(const QString& tag);

  // Outer geometry in twips.
  [[nodiscard]] int Left() const;
  [[nodiscard]] int Top() const;
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  void Move(int leftTwips, int topTwips);
  void SetOuterSize(int widthTwips, int heightTwips);  // fixes the size

  // Centres this window over `owner` by the program's rule:
  // Left = owner.Left + (owner.Width - Width) \ 2, likewise Top, the
  // difference in whole twips and the halving truncated toward zero.
  void CentreOver(const Form& owner);

  // Shows the window modally; returns when it is hidden or closed.
  void ShowModal();

  // Enter presses `button` without moving the focus (the default button).
  void SetDefaultButton(QPushButton* button);
  // Escape presses `button`. A window without a cancel button ignores Escape.
  void SetCancelButton(QPushButton* button);

  // A dialog's pair of command buttons, 1212 x 372 twips at `topTwips`:
  // "Cancel" (Command1), the cancel button, and `acceptCaption` (Command2),
  // the default button.
  struct CommandButtons {
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
  };
  CommandButtons AddCommandButtons(const QString& acceptCaption, int cancelLeftTwips,
                                   int acceptLeftTwips, int topTwips);

  [[nodiscard]] bool HasDefaultButton() const { return defaultButton_ != nullptr; }
  [[nodiscard]] bool HasCancelButton() const { return cancelButton_ != nullptr; }

  // Gives every named child control its object name as accessible
  // description (toolbar buttons keep their tooltip there), so that
  // accessibility tools and tests can address it. Call once the controls
  // exist.
  void DescribeControls();

  // Gives the controls named in `names` (object name, then what a screen
  // reader says: "Temp", "Temperature") that accessible name. Text boxes,
  // lists and plots need one; labels, buttons and combo boxes are named by
  // their own text.
  void NameControls(std::initializer_list<std::pair<QString, QString>> names);

 protected:
  // A close by the window system itself (a window manager, Alt+F4), not by
  // the program (close(), hide() and deleting the window work as usual). The default does nothing
  // and keeps the window open; each window decides what such a close means.
  virtual void SystemClose();

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QPushButton* defaultButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  // The geometry as last stated in twips, read back while the window still
  // stands on the pixels it was rounded to.
  int leftTwips_ = 0;
  int topTwips_ = 0;
  int widthTwips_ = 0;
  int heightTwips_ = 0;
  bool positionStated_ = false;
  bool sizeStated_ = false;
  // The frame that SetOuterSize takes off the stated size (main window only).
  int frameWidthTwips_ = 0;
  int frameHeightTwips_ = 0;
};

// ---- Controls -------------------------------------------------------------

// A single-line text box whose KeyPress handler sees the character code of
// each key press (Windows-1252; Backspace 8, Ctrl+letter 1..26) before the
// box inserts it, and returns the code to insert or 0 to drop the key. Keys
// that produce no character (Delete, arrows, Home, End) and Enter, Escape and
// Tab reach no handler.
class TextBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent = nullptr);

  std::function<int(int code)> KeyPress;

  // The most characters that typing, pasting or dropping may bring the text
  // to (32767 unless set). Text set by the program is kept whole, however
  // long: a count read from the database shows as stored. These stand in
  // for QLineEdit's own limit, which would cut such text short.
  void setMaxLength(int characters);
  [[nodiscard]] int maxLength() const { return maxLength_; }

  // Accepts no character that the database file cannot hold (outside
  // Windows-1252), typed or pasted.
  void SetFileCharactersOnly(bool on);
  [[nodiscard]] bool FileCharactersOnly() const { return fileCharactersOnly_; }

  // A further rule for what the user may put into the box, applied after
  // the length limit and the file characters. Stands in for QLineEdit's
  // validator, which would replace those two.
  void setValidator(const QValidator* rule);
  [[nodiscard]] const QValidator* validator() const;

 signals:
  void LostFocus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The steps of a key press: the keys the window or the focus chain take,
  // the key handler's verdict on one code, and typed characters.
  bool PassOnWindowKey(QKeyEvent* event, const Form* form);
  void Judge(QKeyEvent* event, int code, bool refusedAsFull);
  void TypeCharacters(QKeyEvent* event, const QString& text, bool refusedAsFull);
  void Insert(int code);            // inserts the character of a replaced code
  [[nodiscard]] bool Full() const;  // typing one more character would pass the limit

  static constexpr int kDefaultMaxLength = 32767;  // QLineEdit's own default
  int maxLength_ = kDefaultMaxLength;
  bool fileCharactersOnly_ = false;
  QPointer<QValidator> rule_;  // held as QLineEdit holds its validator
};

// A label whose caption is kept as given; CR LF (and LF CR, and LF) show as
// line breaks.
class Label : public QLabel {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& caption, QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  [[nodiscard]] const QString& Caption() const { return caption_; }

  void SetBackColor(const QColor& colour);  // opaque background
  void SetForeColor(const QColor& colour);
  void SetSingleBorder(bool on);  // single-line border

 private:
  QString caption_;
};

// A small pair of arrow buttons, one above the other, that raises SpinUp
// and SpinDown; it holds no value.
class SpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButton(QWidget* parent = nullptr);

 signals:
  void SpinUp();
  void SpinDown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Step();    // one SpinUp or SpinDown for the pressed arrow
  void Repeat();  // a held arrow repeats
  QTimer* repeat_ = nullptr;
  bool pressed_ = false;
  bool pressedUp_ = false;
};

// ---- Building a form --------------------------------------------------------

// The object name of element `index` of a control array: "Component(3)".
[[nodiscard]] QString ArrayName(std::string_view name, int index);

// Where a window of frame size `size` opens beside the window with the frame
// `owner` on the screen area `screen` (all in pixels): to the right of the
// owner, top edges level, when it fits on the screen; else to its left; else
// as far right as the screen allows, so that the owner's top-left corner
// stays free; only where the screen leaves no such place, over the owner's
// centre (kept on the screen when it fits there).
[[nodiscard]] QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);

// Moves `window` (not yet shown, or shown without a window manager's
// placement) to PlaceBeside of `owner` on the owner's screen.
void MoveBeside(QWidget& window, const QWidget& owner);

// A new control of type T, a child of `parent`, with its object name and its
// place in twips. Controls are made in the order the user tabs through them
// unless SetTabOrder says otherwise.
template <class T>
T* NewControl(QWidget* parent, const QString& name, int leftTwips, int topTwips, int widthTwips,
              int heightTwips) {
  auto* control = new T(parent);
  control->setObjectName(name);
  Place(control, leftTwips, topTwips, widthTwips, heightTwips);
  return control;
}

// A new label or command button with its caption, as NewControl.
Label* NewLabel(QWidget* parent, const QString& name, const QString& caption, int leftTwips,
                int topTwips, int widthTwips, int heightTwips);
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, int leftTwips,
                       int topTwips, int widthTwips, int heightTwips);

// Tab moves through `controls` in this order.
void SetTabOrder(std::initializer_list<QWidget*> controls);

// ---- Message boxes --------------------------------------------------------

inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct MessageBoxCall {
  std::string text;  // exactly as the program passed it, line separators included
  MessageStyle style = MessageStyle::kExclamation;
  std::string title;
};

// Shows a modal message box (a QMessageBox with the standard icon) over the
// active window and returns the button pressed: kIdOk, kIdYes or kIdNo.
int MsgBox(const std::string& text, MessageStyle style, const std::string& title);

// Tests: a handler that answers every message box instead of showing one.
// An empty handler restores real boxes. Returns the previous handler.
using MessageBoxSeam = std::function<int(const MessageBoxCall&)>;
MessageBoxSeam SetMessageBoxSeam(MessageBoxSeam seam);

// LF CR, CR LF and a lone LF or CR each become one "\n".
[[nodiscard]] QString DisplayLines(std::string_view text);

// ---- Application services -------------------------------------------------

// The directory of the running executable, links resolved.
[[nodiscard]] std::filesystem::path ProgramDirectory();

struct ScreenSize {
  int widthTwips = 0;
  int heightTwips = 0;
};
[[nodiscard]] ScreenSize ScreenSizeTwips();

// Lets pending window events run.
void DoEvents();

// The clipboard as plain text.
void SetClipboardText(const QString& text);
[[nodiscard]] QString ClipboardText();

// Makes the program's font names resolve to installed faces of the same
// metrics or style: "Arial" to Liberation Sans, "ZapfHumnst BT" to a
// humanist face, "MS Sans Serif" to a close face; the windows' own font
// becomes MS Sans Serif 8 pt. Call once after the QApplication exists.
void InstallFontSubstitutes();

// A font by the program's name and size in points.
[[nodiscard]] QFont MakeFont(const QString& family, double points, bool bold = false);

}  // namespace solvexa::forms
