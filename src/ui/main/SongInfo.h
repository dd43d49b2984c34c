#pragma once
// The song info dialog (`songinfo`): title, author, notes, group and web page of the song. From
// the File menu it edits them; after a song is opened it shows them read-only, and a click on the
// web page then opens it in the desktop's browser (web addresses only).
#include <QDialog>

#include "core/song/Song.h"

class QLineEdit;
class QPlainTextEdit;

namespace vortel::ui {

class SongInfo : public QDialog {
  Q_OBJECT
 public:
  SongInfo(const TSong& song, bool readOnly, QWidget* parent);

  /// Copies the fields the user changed into the song, each cut to its longest kept value.
  /// True when any field changed; the changed flag itself is the caller's.
  bool copyTo(TSong& song) const;

  /// Longest values kept, in characters.
  static constexpr int kTitleChars = 64, kAuthorChars = 64, kInfoChars = 255, kTribeChars = 64, kUrlChars = 127;

  /// Runs the dialog on `song`: editable, the fields are copied back when it closes, and a real
  /// change sets the song's changed flag.
  static void edit(TSong& song, QWidget* parent);
  static void show(const TSong& song, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool readOnly_;
  QLineEdit* eSongTitle_;
  QLineEdit* eAuthor_;
  QPlainTextEdit* eInfo_;
  QLineEdit* eTribe_;
  QLineEdit* eURL_;
};

/// Song texts are stored one byte per character: they are read and written as Latin-1 (shown
/// without the blanks that pad them in the file).
QString fromSongText(const std::string& s);
std::string toSongText(const QString& s, int maxChars);
/// The notes keep their line breaks as CR LF in the file (two of the 255 characters each); the
/// editor shows them as plain line breaks.
QString fromSongNotes(const std::string& s);
std::string toSongNotes(const QString& s, int maxChars);
/// What a click on the read-only web page opens: an http or https address ("http://" added when
/// the text names no scheme), or empty for anything else (local paths, file:, mailto:, ...).
QString webAddressToOpen(const QString& text);

}  // namespace vortel::ui
