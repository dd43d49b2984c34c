/*
 * Each public call goes through question, fileDialog or exec. Each of these first checks the
 * process-wide responder, and when one is set it returns that reply without creating a window.
 * Otherwise it builds a QMessageBox or QFileDialog, or takes the given dialog, centres it through
 * placeOnScreen while its owner is still hidden, and runs it modally.
 */
#include "ui/common/Dialogs.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "ui/model/Settings.h"

namespace vortel::ui {

namespace {

// A function-local static made on first use; an empty std::function tests false, which means no
// responder.
Dialogs::Responder& responder() {
  static Dialogs::Responder r;
  return r;
}

// Only "\r\n" pairs become "\n"; a lone "\r" stays.
QString lines(const QString& text) {
  QString t = text;
  return t.replace("\r\n", "\n");
}

// Any result that is not one of these buttons counts as Cancel.
Dialogs::Answer fromButton(int button) {
  switch (button) {
    case QMessageBox::Yes: return Dialogs::Answer::Yes;
    case QMessageBox::No: return Dialogs::Answer::No;
    case QMessageBox::Retry: return Dialogs::Answer::Retry;
    case QMessageBox::Ignore: return Dialogs::Answer::Ignore;
    case QMessageBox::Ok: return Dialogs::Answer::Ok;
    default: return Dialogs::Answer::Cancel;
  }
}

// Before the main window shows (start-up), a dialog it owns would stand at the hidden window's
// corner of the screen: it is centred on the screen instead. Dialogs without an owner place
// themselves (the splash slides in from above).
void placeOnScreen(QWidget* dialog) {
  const QWidget* parent = dialog->parentWidget();
  if (!parent || parent->window()->isVisible()) return;
  // Uses the screen under the mouse pointer, or the primary screen when there is none.
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // adjustSize first so the dialog is centred at its final size: with the screen's centre at (960,
  // 540) and a size of 400 by 200, its corner goes to (760, 440).
  dialog->adjustSize();
  const QSize size = dialog->size();
  dialog->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

Dialogs::Answer question(Dialogs::Kind kind, QWidget* parent, const QString& text) {
  // The responder gets only the kind and the text; its answer is returned unchanged.
  if (responder()) return responder()({kind, text, {}, {}, {}, nullptr}).answer;
  QMessageBox box(parent);
  box.setText(lines(text));
  switch (kind) {
    case Dialogs::Kind::Ask:
      box.setWindowTitle("Confirm");
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case Dialogs::Kind::Warn:
      box.setWindowTitle("Warning");
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // Escape gives Cancel for warnings.
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case Dialogs::Kind::RetryIgnore:
      box.setWindowTitle("Error");
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Retry | QMessageBox::Ignore);
      break;
    default:
      // Errors and notices carry the warning sign as the questions do.
      box.setWindowTitle(ProductInfo::kCaption);
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  placeOnScreen(&box);
  return fromButton(box.exec());
}

QString fileDialog(Dialogs::Kind kind, QWidget* parent, const QString& title, const QString& filter,
                   const QString& folder) {
  // An empty path from the responder means cancelled.
  if (responder()) return responder()({kind, {}, title, filter, folder, nullptr}).path;
  QFileDialog dialog(parent, title, folder, filter);
  // Uses the widget-based dialog, whose view mode and size are set below.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Wide enough for the name, size, type and date columns.
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(820, 480);
  // Placed after the resize, so it is centred at 820 by 480.
  placeOnScreen(&dialog);
  if (kind == Dialogs::Kind::SaveFile) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Saving never asks about an existing file; callers decide.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    // Opening accepts only a single file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Both a cancelled dialog and an empty selection return an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

void Dialogs::tell(QWidget* parent, const QString& text) { question(Kind::Tell, parent, text); }
Dialogs::Answer Dialogs::ask(QWidget* parent, const QString& text) { return question(Kind::Ask, parent, text); }
Dialogs::Answer Dialogs::warn(QWidget* parent, const QString& text) { return question(Kind::Warn, parent, text); }
Dialogs::Answer Dialogs::retryIgnore(QWidget* parent, const QString& text) {
  return question(Kind::RetryIgnore, parent, text);
}

QString Dialogs::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder) {
  return fileDialog(Kind::OpenFile, parent, title, filter, folder);
}

QString Dialogs::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder) {
  return fileDialog(Kind::SaveFile, parent, title, filter, folder);
}

int Dialogs::exec(QDialog* dialog) {
  // The responder's result stands for the dialog's own, and the dialog is never shown.
  if (responder()) return responder()({Kind::Modal, {}, {}, {}, {}, dialog}).result;
  placeOnScreen(dialog);
  return dialog->exec();
}

void Dialogs::openUrl(const QString& url, QWidget* parent) {
  // fromUserInput adds a scheme to a bare host name; on failure the URL replaces %1 in the
  // message.
  const bool opened = responder() ? responder()({Kind::OpenUrl, url, {}, {}, {}, nullptr}).answer == Answer::Ok
                                  : QDesktopServices::openUrl(QUrl::fromUserInput(url));
  if (!opened) tell(parent, kLinkFailedMessage.arg(url));
}

// An empty responder makes the windows show again.
void Dialogs::setResponder(Responder r) { responder() = std::move(r); }

}  // namespace vortel::ui
