#pragma once
// What the DRoX and SWooN pattern editors share: the modal form with its menu ("Render && Go",
// "Cancel", "Render to WAV"), the preview controller over the player (play/stop buttons, Space),
// the floating drag tooltip, the patch-sample pop-up and `patchBox` with Import / Replace /
// Delete. A subclass owns its engine, its working pattern and the backup, builds its controls
// and implements the hooks below. While it is open the editor is one of the session's slot
// users: a sample deleted or replaced anywhere (also through `patchBox`) reaches its voices and
// its patterns under the engine lock.
//
// The preview runs on the audio thread, reading the working pattern; every write to the working
// pattern or the engine goes through edit(), under the session's engine lock.
//
// Thread: UI.
#include <QDialog>
#include <functional>
#include <mutex>
#include <vector>

#include "core/session/Session.h"
#include "core/song/Song.h"

class QLabel;
class QLineEdit;
class QMenuBar;

namespace vortel {
class PreviewSource;
}  // namespace vortel

namespace vortel::ui {

class ImageButton;
class Knob;
class MainWindow;
class PatchBox;
class PatchPopup;

class GeneratorEditorBase : public QDialog, protected Session::SlotUser {
  Q_OBJECT
 public:
  static constexpr const char* kNoPatchMessage = "Please import a patch/sample first...";
  static constexpr const char* kFileFailedMessage = "Error: output file could not be created...";

  GeneratorEditorBase(MainWindow& main, const char* objectName, const QString& caption);
  ~GeneratorEditorBase() override;

  /// What a new text of a number box (tempo, shuffle) does: lo..hi is taken; a negative number
  /// puts `current` back; text that is not a whole number empties the box; anything else
  /// (an empty box, a number still being typed, one above hi) is ignored.
  struct BoxChange {
    enum Kind { Ignore, SetText, Take };
    Kind kind = Ignore;
    QString text;
    int value = 0;
  };
  static BoxChange numberBoxChange(const QString& text, int lo, int hi, int current);

  /// Shows `value` in a number box without reading it back.
  static void showNumber(QLineEdit* box, int value);
  /// A small caption label in the editors' font at (x, y), w pixels wide.
  static QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 80);
  /// "N%" for tooltips.
  static QString percent(int value) { return QString::number(value) + "%"; }
  static int roundInt(double x);

  bool previewing() const { return previewing_; }
  /// The menu bar, for an editor's own items after the shared ones.
  QMenuBar* menu() const { return menu_; }
  PatchBox& patchBox() const { return *patchBox_; }
  PatchPopup& samplePop() const { return *samplePop_; }

  /// Puts the backup back into the working pattern (Cancel). Safe to call more than once.
  virtual void restoreBackup() = 0;
  /// One bar of the working pattern, rendered off the lock (preview stopped).
  virtual std::vector<int16_t> renderPattern() = 0;

 public Q_SLOTS:
  /// `playButton` / `stopButton`.
  void startPreview();
  void stopPreview();
  /// "Render && Go" and the editor's render button: close with OK.
  void renderAndGo();
  /// "Cancel" (also Escape and the window's close button): restore the backup, close.
  void reject() override;
  /// "Render to WAV".
  void renderToWav();
  /// `patchBox`'s buttons: the sample manager's import and replace for patch samples, and its
  /// delete (built-in samples refused, a question first).
  void importPatch();
  void replacePatch();
  void deletePatch();

 protected:
  Session& session() const;
  /// Runs `write` under the engine lock: every change of the working pattern or the engine.
  template <class F>
  void edit(F&& write) {
    std::lock_guard lock(engineLock());
    write();
  }

  // ---- Hooks. Called under the engine lock where said. Subclasses also implement the slot
  // ---- user's sampleDeleted (voices stopped, references in the working pattern and the backup
  // ---- set to -1) and sampleReplaced (voices stopped).
  /// Under the lock: the engine's preview start (fresh delay, step lengths, voices at step 0).
  virtual void resetPreview() = 0;
  virtual PreviewSource& previewSource() = 0;
  /// Under the lock: the selected track or channel plays `slot`.
  virtual void assignSample(int slot) = 0;
  /// Redraws every control from the working pattern.
  virtual void refresh() = 0;

  /// Ties a knob to its number box (tempo, shuffle): a knob drag or a box entry in lo..hi
  /// (numberBoxChange) is given to `apply`, which writes the pattern under the lock, and shown
  /// by the other control. `current` reads the value the box puts back.
  void bindKnobAndBox(Knob* knob, QLineEdit* box, int lo, int hi, std::function<int()> current,
                      std::function<void(int)> apply);

  /// Shows `samplePop` at `globalPos`, or, with no patch sample in the song, the message and
  /// the import.
  void popupSamples(const QPoint& globalPos);
  /// The floating `toolTipLabel` beside `near` with `text`; hidden again on mouse-up.
  void showTip(QWidget* near, const QString& text);
  void hideTip();
  /// The "Render & Go" plate button named `objectName` at (x, y), wired to renderAndGo.
  void addRenderButton(const char* objectName, int x, int y);
  /// Places `patchBox`, the play/stop pair and the menu's standard items; call once.
  void placeShared(const QPoint& patchBox, const QPoint& playButton);

  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  /// Every way of closing stops the preview first.
  void done(int result) override;

 private:
  std::mutex& engineLock() const;

  MainWindow& main_;
  QMenuBar* menu_;
  PatchBox* patchBox_;
  PatchPopup* samplePop_;
  QLabel* toolTip_;
  ImageButton* playButton_;
  ImageButton* stopButton_;
  ImageButton* spaceButton_ = nullptr;  ///< pressed by Space, released on key-up
  bool previewing_ = false;
  bool keyHeld_ = false;
};

}  // namespace vortel::ui
