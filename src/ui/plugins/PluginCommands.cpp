#include "ui/plugins/PluginCommands.h"

#include <QDialog>
#include <filesystem>
#include <optional>

#include "core/bank/SoundBank.h"
#include "core/plugins/PluginFiles.h"
#include "core/plugins/PluginLaunch.h"
#include "core/song/SampleTable.h"
#include "core/wav/SampleFile.h"
#include "core/wav/Stereo.h"
#include "ui/bank/Stereo.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"
#include "ui/plugins/EditImportPlug.h"
#include "ui/plugins/PluginHost.h"
#include "ui/plugins/PluginImport.h"

namespace vortel::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

/// Reads the sound a plug-in left, telling the user what the reader reports. Empty when there
/// is no file or nothing could be read.
SampleFileRead readReturnedSound(MainWindow& main, const std::string& path) {
  if (!fileExists(path)) return {};
  SampleFileRead read = LoadSampleFile(path);
  for (const Status& st : read.messages)
    if (st.hasMessage()) Dialogs::tell(&main, qs(st.message));
  return read;
}

/// A private folder for one launch, or a message and nothing.
bool makeLaunchFolder(MainWindow& main, std::optional<LaunchFolder>& folder) {
  folder.emplace(main.settings().tempPath);
  if (folder->ok()) return true;
  Dialogs::tell(&main, kTempFolderFailedMessage);
  return false;
}

/// Puts what an edit plug-in handed back into `slot`: the sound (a stereo one merged without a
/// question; rate and length from the file) and a non-empty document under `pluginName`. A
/// document too large to be saved leaves the sample unchanged.
bool applyEdit(MainWindow& main, int slot, const std::string& soundPath, const std::string& documentPath,
               const std::string& pluginName) {
  ReturnedDocument doc = ReadReturnedDocument(documentPath);
  if (!doc.status.ok()) {
    Dialogs::tell(&main, qs(doc.status.message));
    return false;
  }
  SampleFileRead read = readReturnedSound(main, soundPath);
  if (read.buffer.empty() && doc.bytes.empty()) return false;
  Session& session = main.session();
  TSampleSlot t = session.project().slots[slot];
  if (!read.buffer.empty()) {
    if (read.info.channels == 2) MergeStereoToMono(read.buffer);
    t.data = std::move(read.buffer);
    t.length = int32_t(t.data.size());
    t.rate = uint16_t(read.info.rate);
  }
  if (!doc.bytes.empty()) {
    t.sourceData = std::move(doc.bytes);
    t.sourceEditor = pluginName.substr(0, kNameChars);
  }
  session.replaceSlot(slot, std::move(t));
  session.project().song.changed = true;
  return true;
}

/// Hands the sample to an edit plug-in: `entry`, or (-1) the one the user chooses.
bool editWith(MainWindow& main, int entry, int slot) {
  PluginHost& host = PluginHost::of(main);
  std::optional<LaunchFolder> folder;
  if (!makeLaunchFolder(main, folder)) return false;
  const std::string edit = folder->file("vt_edit.tmp"), source = folder->file("vt_esrc.tmp");
  if (const Status st = WriteEditFiles(main.session().project().slots[slot], edit, source); !st.ok()) {
    Dialogs::tell(&main, qs(st.message));
    return false;
  }
  std::string sound = edit, document = source, name;
  if (entry >= 0) {
    if (!host.run(entry, sound, document, folder->path())) return false;
    name = host.table().entry(entry).name;
  } else {
    PluginImport& chooser = host.chooser();
    chooser.prepare(kEditPlugin, edit, source);
    if (Dialogs::exec(&chooser) != QDialog::Accepted || !chooser.runSelected(folder->path())) return false;
    sound = chooser.returnedSamplePath();
    document = chooser.returnedSourcePath();
    name = chooser.chosenPluginName();
  }
  return applyEdit(main, slot, sound, document, name);
}

bool editWithChosen(MainWindow& main, int slot) {
  if (PluginHost::of(main).table().count(kEditPlugin) == 0) {
    Dialogs::tell(&main, kNoEditPluginsMessage);
    return false;
  }
  return editWith(main, -1, slot);
}

}  // namespace

int importWithPlugin(MainWindow& main) {
  PluginHost& host = PluginHost::of(main);
  if (host.table().count(kImportPlugin) == 0) return -1;
  std::optional<LaunchFolder> folder;
  if (!makeLaunchFolder(main, folder)) return -1;
  PluginImport& chooser = host.chooser();
  // Empty input paths: the plug-in gets "vlx_tmp.tmp" and "vlx_src.tmp" in the launch folder.
  chooser.prepare(kImportPlugin, {}, {});
  if (Dialogs::exec(&chooser) != QDialog::Accepted || !chooser.runSelected(folder->path())) return -1;
  SampleFileRead read = readReturnedSound(main, chooser.returnedSamplePath());
  if (read.buffer.empty()) return -1;
  ReturnedDocument doc = ReadReturnedDocument(chooser.returnedSourcePath());
  if (!doc.status.ok()) Dialogs::tell(&main, qs(doc.status.message));  // the sound comes in without it

  Session& session = main.session();
  const int free = kSlots - CountUsedSlots(session.project().slots);
  if (free == 0) {
    session.project().song.changed = true;
    Dialogs::tell(&main, qs(SampleLimitMessage(false)));
    return -1;
  }
  const std::string name = "From " + chooser.chosenPluginName();
  std::vector<MonoPart> parts;
  if (read.info.channels == 2) {
    parts = ApplyStereoChoice(Stereo::ask(&main), read.buffer);
    if (parts.size() == 2 && free < 2) {  // no room for the right channel: it is dropped
      parts.pop_back();
      parts[0].nameSuffix.clear();
    }
  } else {
    parts.push_back({"", std::move(read.buffer)});
  }
  int first = -1;
  for (MonoPart& part : parts) {
    Session::NewSample s;
    s.name = (name + part.nameSuffix).substr(0, kNameChars);
    s.rate = uint16_t(read.info.rate);
    s.kind = skLoop;
    s.data = std::move(part.samples);
    if (first < 0 && !doc.bytes.empty()) {
      s.sourceData = std::move(doc.bytes);
      s.sourceEditor = chooser.chosenPluginName();
    }
    const int slot = session.fillNewSlot(std::move(s));
    if (first < 0) first = slot;
  }
  return first;
}

bool editWithPlugin(MainWindow& main, int slot) {
  const SampleSlots& slots = main.session().project().slots;
  if (!IsUsedSlot(slots, slot)) return false;
  if (slots[slot].sourceData.empty()) return editWithChosen(main, slot);
  const int entry = PluginHost::of(main).table().findByName(slots[slot].sourceEditor);
  if (entry < 0) return false;
  EditImportPlug choice(qs(slots[slot].sourceEditor), &main);
  if (Dialogs::exec(&choice) != QDialog::Accepted) return false;
  return choice.useOriginal() ? editWith(main, entry, slot) : editWithChosen(main, slot);
}

}  // namespace vortel::ui
