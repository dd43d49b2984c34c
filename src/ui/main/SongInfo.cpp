/*
 * Shows a song's five text fields in a fixed-layout dialog, converting between the song's
 * one-byte-per-character strings and Qt text. edit() runs the dialog editable, then copies the
 * changed fields back with copyTo and sets the song's changed flag. show() makes the fields
 * read-only and filters clicks on the web-page field, which opens an address only when
 * webAddressToOpen accepts it. Notes change CR LF to plain line breaks for display and back again
 * for storage, and their length limit is applied to the stored form.
 */
#include "ui/main/SongInfo.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include "core/base/ShortString.h"
#include "ui/common/Dialogs.h"

namespace vortel::ui {

QString fromSongText(const std::string& s) {
  const std::string_view text = rtrimSpaces(s);  // the file pads its text fields with blanks
  // Latin-1 maps each byte to one character, so any byte string can be shown.
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The text is cut to maxChars before encoding, so the result is at most maxChars bytes; characters
// outside Latin-1 become '?'.
std::string toSongText(const QString& s, int maxChars) { return s.left(maxChars).toLatin1().toStdString(); }

QString fromSongNotes(const std::string& s) {
  QString text = fromSongText(s);
  text.replace("\r\n", "\n");
  return text;
}

std::string toSongNotes(const QString& s, int maxChars) {
  QString stored = s;
  stored.replace("\n", "\r\n");
  // The limit counts the stored CR LF form: for maxChars 5, "abcd\nx" becomes "abcd\r\nx", is cut
  // to "abcd\r" and then ends as "abcd".
  stored.truncate(maxChars);
  if (stored.endsWith('\r')) stored.chop(1);  // never half a line break
  return stored.toLatin1().toStdString();
}

SongInfo::SongInfo(const TSong& song, bool readOnly, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      readOnly_(readOnly),
      eSongTitle_(new QLineEdit(this)),
      eAuthor_(new QLineEdit(this)),
      eInfo_(new QPlainTextEdit(this)),
      eTribe_(new QLineEdit(this)),
      eURL_(new QLineEdit(this)) {
  setObjectName("songinfo");
  setWindowTitle("Song info");
  setFixedSize(296, 247);
  auto label = [this](const char* text, int x, int y) {
    auto* l = new QLabel(text, this);
    l->move(x, y);
  };
  label("Song title", 8, 6);
  eSongTitle_->setGeometry(8, 22, 280, 22);
  label("Author", 8, 48);
  eAuthor_->setGeometry(8, 64, 280, 22);
  eInfo_->setGeometry(8, 92, 280, 66);
  eInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  label("Tribe", 8, 162);
  eTribe_->setGeometry(8, 178, 136, 22);
  label("Webpage", 152, 162);
  eURL_->setGeometry(152, 178, 136, 22);
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setGeometry(108, 212, 80, 26);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  eSongTitle_->setObjectName("eSongTitle");
  eAuthor_->setObjectName("eAuthor");
  eInfo_->setObjectName("eInfo");
  eTribe_->setObjectName("eTribe");
  eURL_->setObjectName("eURL");
  eSongTitle_->setText(fromSongText(song.title));
  eAuthor_->setText(fromSongText(song.author));
  eInfo_->setPlainText(fromSongNotes(song.info));
  eTribe_->setText(fromSongText(song.tribe));
  eURL_->setText(fromSongText(song.webpage));
  // The notes box takes no more than it keeps.
  connect(eInfo_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = eInfo_->toPlainText();
    // Each line break costs two stored bytes, so this sum is the stored length.
    if (text.size() + text.count('\n') <= kInfoChars) return;
    // Replacing the text fires textChanged again, but the shortened text is within the limit and
    // returns at once. The caret is moved to the end.
    eInfo_->setPlainText(fromSongNotes(toSongNotes(text, kInfoChars)));
    eInfo_->moveCursor(QTextCursor::End);
  });

  if (readOnly_) {
    for (QLineEdit* e : {eSongTitle_, eAuthor_, eTribe_, eURL_}) e->setReadOnly(true);
    eInfo_->setReadOnly(true);
    // Shown on the dialog's own colour, so that nothing looks as if it could be typed into; the
    // web page looks like a link.
    setStyleSheet("QLineEdit, QPlainTextEdit { background: palette(window); }"
                  " QLineEdit#eURL { color: palette(link); text-decoration: underline; }");
    eURL_->setCursor(Qt::PointingHandCursor);
    // The filter is only installed in read-only mode, and eventFilter checks readOnly_ as well.
    eURL_->installEventFilter(this);
  }
}

QString webAddressToOpen(const QString& text) {
  const QString t = text.trimmed();
  // A leading '/', '\\', '.' or '~' marks a local path and is refused.
  if (t.isEmpty() || t.startsWith('/') || t.startsWith('\\') || t.startsWith('.') || t.startsWith('~')) return {};
  // A scheme is letters, digits, '+', '-', '.' before the first ':' (but "host:8080" is a port).
  static const QRegularExpression scheme("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)");
  const QRegularExpressionMatch m = scheme.match(t);
  QString address = t;
  if (m.hasMatch()) {
    const QString name = m.captured(1).toLower();
    if (name != "http" && name != "https") return {};
  } else {
    address = "http://" + t;
  }
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty() ? address : QString();
}

bool SongInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eURL_ && readOnly_ && event->type() == QEvent::MouseButtonRelease) {
    // A song file is not trusted with anything but a web page.
    if (const QString address = webAddressToOpen(eURL_->text()); !address.isEmpty()) Dialogs::openUrl(address, this);
    // The release is consumed even when nothing is opened.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool SongInfo::copyTo(TSong& song) const {
  // Only a field the user changed is written back, so an untouched one keeps its stored bytes.
  bool changed = false;
  auto copy = [&](std::string& field, const QString& shown, const QString& was, std::string stored) {
    // A field the user edited and then set back gives shown == was and is skipped. A file value
    // padded with blanks is also kept as it was unless the user changed the text.
    if (shown == was || stored == field) return;
    field = std::move(stored);
    changed = true;
  };
  copy(song.title, eSongTitle_->text(), fromSongText(song.title), toSongText(eSongTitle_->text(), kTitleChars));
  copy(song.author, eAuthor_->text(), fromSongText(song.author), toSongText(eAuthor_->text(), kAuthorChars));
  copy(song.info, eInfo_->toPlainText(), fromSongNotes(song.info), toSongNotes(eInfo_->toPlainText(), kInfoChars));
  copy(song.tribe, eTribe_->text(), fromSongText(song.tribe), toSongText(eTribe_->text(), kTribeChars));
  copy(song.webpage, eURL_->text(), fromSongText(song.webpage), toSongText(eURL_->text(), kUrlChars));
  return changed;
}

void SongInfo::edit(TSong& song, QWidget* parent) {
  SongInfo dialog(song, false, parent);
  Dialogs::exec(&dialog);
  // copyTo runs whatever result the dialog closed with. The flag is only ever set here, never
  // cleared.
  if (dialog.copyTo(song)) song.changed = true;
}

void SongInfo::show(const TSong& song, QWidget* parent) {
  SongInfo dialog(song, true, parent);
  Dialogs::exec(&dialog);
}

}  // namespace vortel::ui
