#include "qt_form_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

#include "qt_form.h"

namespace hayamiru::qt {

namespace {

// What assistive technology reads of a form's window: a frame or a dialog rather than the
// anonymous pane of a plain widget, and not sensitive while a modal window blocks it.
class FormWindowAccessible final : public QAccessibleWidget {
 public:
  FormWindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != widget()) {
      state.disabled = true;
    }
    return state;
  }
};

QAccessibleInterface* formWindowAccessible(const QString& /*className*/, QObject* object) {
  auto* window = dynamic_cast<FormWindow*>(object);
  if (window == nullptr) {
    return nullptr;
  }
  return new FormWindowAccessible(
      window, window->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void announceSensitivity(QWidget* window) {
  QAccessible::State changed;
  changed.disabled = true;
  QAccessibleStateChangeEvent event(window, changed);
  QAccessible::updateAccessibility(&event);
}

void installFormAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(formWindowAccessible);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace hayamiru::qt
