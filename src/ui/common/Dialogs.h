#pragma once
// The one way the program talks to the user in modal windows: messages with their exact texts,
// questions, the file dialogs, every modal dialog of its own, and links handed to the desktop.
// Tests install a responder that answers each request instead of a person.
//
// Thread: UI.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace vortel::ui {

class Dialogs {
 public:
  enum class Answer { Ok, Yes, No, Cancel, Retry, Ignore };
  enum class Kind {
    Tell,         ///< information with OK
    Ask,          ///< confirmation with Yes and No
    Warn,         ///< warning with Yes, No and Cancel
    RetryIgnore,  ///< device question with Retry and Ignore
    OpenFile,
    SaveFile,
    Modal,  ///< one of the program's own dialogs, shown modally
    OpenUrl,
  };
  struct Request {
    Kind kind;
    QString text;    ///< message, or the URL
    QString title;   ///< file dialogs
    QString filter;  ///< file dialogs, Qt's "Name (*.ext);;..." form
    QString folder;  ///< file dialogs: where they start
    QDialog* dialog = nullptr;  ///< Modal
  };
  struct Reply {
    Answer answer = Answer::Cancel;  ///< questions
    QString path;                    ///< file dialogs: empty when cancelled
    int result = 0;                  ///< Modal: the dialog's result code
  };
  using Responder = std::function<Reply(const Request&)>;

  /// Texts use "\r\n" for line breaks as the messages are written; they are shown as lines.
  /// Dialogs whose window is not shown yet (start-up) stand in the middle of the screen.
  static void tell(QWidget* parent, const QString& text);
  static Answer ask(QWidget* parent, const QString& text);
  static Answer warn(QWidget* parent, const QString& text);
  static Answer retryIgnore(QWidget* parent, const QString& text);
  /// The chosen file, or an empty string when cancelled. The save dialog asks no question about
  /// overwriting.
  static QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder);
  static QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder);
  /// Shows `dialog` modally and returns its result code.
  static int exec(QDialog* dialog);
  /// Hands a web or mail address to the desktop's browser or mail program; says so when none
  /// takes it (a responder answers Ok for "opened").
  static void openUrl(const QString& url, QWidget* parent = nullptr);
  static inline const QString kLinkFailedMessage = "This link could not be opened:\r\n%1";

  /// Answers every request with `responder` instead of showing anything (null: show again).
  static void setResponder(Responder responder);
};

}  // namespace vortel::ui
