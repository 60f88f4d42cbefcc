// The window tests reach a window's controls as the user and the
// accessibility tools do: by their Qt object names ("Temp", "Component(0)").
// A control that is missing, of another type, or named twice fails the test
// at once, before anything reads through a null pointer.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace solvexa {

namespace detail {

// The descendants of `parent` named `name`, leaving out those of the windows
// it owns (an owned dialog or tool window has controls of the same names).
inline void FindNamed(const QObject& parent, const QString& name, std::vector<QObject*>& found) {
  for (QObject* child : parent.children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget != nullptr && widget->isWindow()) continue;
    if (child->objectName() == name) found.push_back(child);
    FindNamed(*child, name, found);
  }
}

}  // namespace detail

// The one control (or timer) of `window` named `name`, of type T.
template <class T>
T* Control(const QObject& window, std::string_view name) {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  std::vector<QObject*> found;
  detail::FindNamed(window, wanted, found);
  T* control = found.size() == 1 ? dynamic_cast<T*>(found.front()) : nullptr;
  if (control == nullptr) {
    ADD_FAILURE() << window.objectName().toStdString() << " has "
                  << (found.empty()      ? "no control"
                      : found.size() > 1 ? "more than one control"
                                         : "a control of another type")
                  << " named " << wanted.toStdString();
    std::abort();  // the test cannot go on without it
  }
  return control;
}

// The control `name(index)` of a control array ("Component(3)").
template <class T>
T* Control(const QObject& window, std::string_view name, int index) {
  return Control<T>(window, std::string(name) + "(" + std::to_string(index) + ")");
}

// Every control of an array, index 0 to count - 1.
template <class T>
std::vector<T*> Controls(const QObject& window, std::string_view name, int count) {
  std::vector<T*> controls;
  controls.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) controls.push_back(Control<T>(window, name, i));
  return controls;
}

// The object names of the text boxes, lists, tables and plots of `window`
// (not of the windows it owns) that a screen reader cannot name in words:
// no accessible name, or just the object name again, or the object name
// lost as their description.
inline std::vector<std::string> UnnamedFields(const QWidget& window) {
  std::vector<std::string> unnamed;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || control->window() != &window)
      continue;
    const bool field = qobject_cast<QLineEdit*>(control) != nullptr ||
                       (qobject_cast<QAbstractItemView*>(control) != nullptr &&
                        qobject_cast<QHeaderView*>(control) == nullptr) ||
                       control->inherits("solvexa::plot::PlotSurface");
    if (!field) continue;
    const QString spoken = control->accessibleName();
    if (spoken.isEmpty() || spoken == name || control->accessibleDescription() != name)
      unnamed.push_back(name.toStdString());
  }
  return unnamed;
}

}  // namespace solvexa
