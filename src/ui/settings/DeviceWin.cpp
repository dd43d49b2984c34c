/*
 * The system settings dialog: its controls edit the main window's Settings in place and ask the
 * main window to reopen its output after each output change. refresh must run before each showing
 * (run does it) so the controls match the stored values; while it fills them, filling_ keeps the
 * combos' change signals from acting as user choices. The folder buttons go through ChooseDir and
 * end in a rescanPlugins signal. installDeviceWin builds one dialog parented to the main window
 * and ties a menu action to it.
 */
#include "ui/settings/DeviceWin.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <iterator>

#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/settings/ChooseDir.h"

namespace vortel::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The label is owned by parent; callers may drop the returned pointer.
QLabel* text(QWidget* parent, const QString& t, const QRect& where, bool wrap = false) {
  auto* l = new QLabel(t, parent);
  l->setGeometry(where);
  l->setWordWrap(wrap);
  return l;
}

// The buffer choices as BufferCombo lists them: the live blocks, then the four settings.
QStringList bufferItems() {
  QStringList items;
  for (int frames : kLiveBufferFrames)
    items << QString("Live: %1 frames (%2 ms)").arg(frames).arg(frames * 1000.0 / 44100, 0, 'f', 1);
  items << "Rapid & responsive" << "Fairly fast" << "Safe" << "Ultra safe";
  return items;
}

}  // namespace

DeviceWin::DeviceWin(MainWindow& main)
    : QDialog(&main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      devlist_(new QListWidget(this)),
      driverType_(new QComboBox(this)),
      bufferCombo_(new QComboBox(this)),
      temppathlabel_(new QLabel(this)),
      pluginpathlabel_(new QLabel(this)) {
  setObjectName("DeviceWin");
  setWindowTitle("System settings");
  setFixedSize(360, 412);

  text(this, kDeviceText, {12, 8, 336, 44}, true);
  devlist_->setObjectName("devlist");
  devlist_->setGeometry(12, 56, 336, 97);
  connect(devlist_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { devlistClick(devlist_->row(item)); });

  text(this, "Sound driver type", {12, 164, 336, 16});
  driverType_->setObjectName("driverType");
  driverType_->setGeometry(12, 182, 336, 24);
  // Item i is `DeviceType` i.
  for (OutputType t : {OutputType::Pulse, OutputType::Alsa, OutputType::Jack}) driverType_->addItem(outputTypeName(t));
  connect(driverType_, &QComboBox::currentIndexChanged, this, [this](int item) {
    // setCurrentIndex in refresh also emits this signal; without the guard, filling the combo
    // would set the device type and reopen the output.
    if (!filling_) driverTypeChange(item);
  });

  text(this, "Buffersize (responsiveness) Change at your own risk...", {12, 216, 336, 16});
  bufferCombo_->setObjectName("BufferCombo");
  bufferCombo_->setGeometry(12, 234, 336, 24);
  bufferCombo_->addItems(bufferItems());
  connect(bufferCombo_, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (!filling_) bufferComboChange(item);
  });

  text(this, "Temp folder", {12, 268, 100, 16});
  temppathlabel_->setObjectName("temppathlabel");
  temppathlabel_->setGeometry(12, 286, 270, 20);
  auto* selecttemp = new QPushButton("...", this);
  selecttemp->setObjectName("selecttemp");
  selecttemp->setGeometry(290, 284, 58, 24);
  connect(selecttemp, &QPushButton::clicked, this, &DeviceWin::selectTempClick);

  text(this, "Plugin folder", {12, 316, 100, 16});
  pluginpathlabel_->setObjectName("pluginpathlabel");
  pluginpathlabel_->setGeometry(12, 334, 270, 20);
  auto* selectplugin = new QPushButton("...", this);
  selectplugin->setObjectName("selectplugin");
  selectplugin->setGeometry(290, 332, 58, 24);
  connect(selectplugin, &QPushButton::clicked, this, &DeviceWin::selectPluginClick);

  auto* done = new QPushButton("Done", this);
  done->setObjectName("DoneBtn");
  done->setGeometry(268, 372, 80, 28);
  done->setDefault(true);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void DeviceWin::refresh() {
  const bool playing = main_.playing();
  // The controls are disabled while playing, and the handlers also check playing, since they are
  // public and can be called directly.
  for (QWidget* w : {static_cast<QWidget*>(devlist_), static_cast<QWidget*>(driverType_),
                     static_cast<QWidget*>(bufferCombo_)})
    w->setEnabled(!playing);
  // The device list is filled first, so the row chosen there matches the settings' current device
  // type.
  fillDevices();
  const Settings& s = main_.settings();
  // The guard covers both setCurrentIndex calls, so restoring the stored values triggers no
  // reopen.
  filling_ = true;
  driverType_->setCurrentIndex(DeviceTypeOf(OutputTypeOf(s.deviceType)));
  bufferCombo_->setCurrentIndex(BufferComboItem(s.bufferSize));
  filling_ = false;
  temppathlabel_->setText(qs(s.tempPath));
  pluginpathlabel_->setText(qs(pluginFolder_));
}

void DeviceWin::fillDevices() {
  Settings& s = main_.settings();
  const OutputType type = OutputTypeOf(s.deviceType);
  // With no output object the list holds the single primary entry, so the stored index is fitted
  // against a count of 1.
  std::vector<std::string> names{kPrimaryDeviceName};
  if (AudioOutput* out = main_.output()) names = out->listDevices();
  devlist_->clear();
  for (const std::string& n : names) devlist_->addItem(qs(n));
  // The fitted index is stored back, so the settings file later holds a device that exists in this
  // list.
  s.outputDevice = FitOutputDevice(type, s.outputDevice, int(names.size()));
  devlist_->setCurrentRow(DeviceListPosition(type, s.outputDevice));
}

void DeviceWin::run() {
  refresh();
  Dialogs::exec(this);
}

void DeviceWin::devlistClick(int row) {
  // A row of -1 (no item) changes nothing.
  if (main_.playing() || row < 0) return;
  Settings& s = main_.settings();
  s.outputDevice = OutputDeviceAt(OutputTypeOf(s.deviceType), row);
  main_.openOutput();
}

void DeviceWin::driverTypeChange(int item) {
  if (main_.playing() || item < 0) return;
  Settings& s = main_.settings();
  const OutputType type = OutputTypeOf(item);
  s.deviceType = DeviceTypeOf(type);
  s.outputDevice = DefaultOutputDevice(type);
  main_.openOutput();
  // The list is refilled after the reopen, so it shows the devices of the new type's output.
  fillDevices();
}

void DeviceWin::bufferComboChange(int item) {
  if (main_.playing() || item < 0) return;
  Settings& s = main_.settings();
  s.bufferSize = BufferSizeOfItem(item);
  main_.openOutput();
  // A back-end that refuses a live block (ALSA may) gets the smallest buffer setting instead.
  // A back-end that refuses a live block (ALSA may) gets the smallest buffer setting instead, when
  // that opens; a device that opens with nothing keeps the choice.
  auto isOpen = [this] { return main_.output() && main_.output()->isOpen(); };
  // It stops here when the chosen size's blocks are at least as large as setting 1's, when there
  // is no output object, or when the output opened; only a refused small live block goes on to the
  // retry.
  if (OutputBlockBytes(s.bufferSize) >= OutputBlockBytes(1) || !main_.output() || isOpen()) return;
  const int frames = s.bufferSize;
  s.bufferSize = 1;
  main_.openOutput();
  // When setting 1 fails too, the user's choice is kept and no message is shown.
  if (!isOpen()) {
    s.bufferSize = frames;
    return;
  }
  // The combo is moved to the setting that opened without its signal starting another change.
  filling_ = true;
  bufferCombo_->setCurrentIndex(BufferComboItem(s.bufferSize));
  filling_ = false;
  Dialogs::tell(this, QString(kLiveRefused).arg(frames));
}

void DeviceWin::selectTempClick() {
  Settings& s = main_.settings();
  // choose returns the start on cancel, so the path stays as it was; the rescan below still
  // follows.
  s.tempPath = ChooseDir::choose(qs(s.tempPath), this).toStdString();
  temppathlabel_->setText(qs(s.tempPath));
  folderChosen();
}

void DeviceWin::selectPluginClick() {
  pluginFolder_ = ChooseDir::choose(qs(pluginFolder_), this).toStdString();
  pluginpathlabel_->setText(qs(pluginFolder_));
  folderChosen();
}

void DeviceWin::folderChosen() {
  // A plug-in folder that is unset or gone is no folder at all: the scan must not fall back on
  // the root or the current folder.
  std::error_code ec;
  // The error_code overload returns false instead of throwing when the path cannot be examined or
  // does not exist.
  const bool usable = !pluginFolder_.empty() && std::filesystem::is_directory(pluginFolder_, ec);
  Q_EMIT rescanPlugins(usable ? qs(pluginFolder_) : QString(), qs(main_.settings().tempPath));
}

DeviceWin* installDeviceWin(MainWindow& main) {
  auto* win = new DeviceWin(main);
  // Without an action named "System1" the dialog is still created and returned, but no menu item
  // opens it.
  if (auto* item = main.findChild<QAction*>("System1")) {
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, win, &DeviceWin::run);
  }
  return win;
}

}  // namespace vortel::ui
