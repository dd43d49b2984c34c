/*
 * Loads and saves the internal sound bank, and counts and lists slots of the sample table. Loading
 * lets ReadPackage read as many records as FreeRoom allows, then puts each entry in the lowest
 * free slot and links pattern entries to a free DRoX or SWooN block. A missing file is replaced by
 * an empty one. Saving writes the magic and one record per used slot through SafeFileWriter, so
 * the old bank survives a failed write. The list helpers share one slot-order filter and the
 * three-digit NumberedName format.
 */
#include "core/bank/SoundBank.h"

#include <cstdio>
#include <memory>

#include "core/bank/Package.h"
#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"

namespace vortel {

const char* const kBankMissingMessage =
    "Unable to find your internal soundbank...\r\nA new (empty) file has been created instead.";
const char* const kBankCorruptMessage = "Your internal soundbank seems to be corrupted...";
const char* const kBankCreateFailedMessage = "Unable to create your internal soundbank...";

namespace {
constexpr char kPackMagic[] = "VTPAK10";
}

Status ReadSoundBank(Project& p, FileReader& r) {
  PackageContents pack = ReadPackage(r, FreeRoom(p), true, "internal soundbank", kBankCorruptMessage);
  // Nothing plays at start-up: each entry goes straight into the lowest free slot, a pattern's
  // block into the first free block of its kind (the room was counted for both).
  for (PackageEntry& e : pack.entries) {
    // This is looked up again on each pass, because the previous entry has just filled the slot
    // returned before.
    const int slot = FirstFreeSlot(p.slots);
    if (e.sample.kind == skDroxPattern) {
      // generatorSlot ties the sample to the block copied in on the next line. Entries of other
      // kinds keep the generatorSlot their record carried.
      e.sample.generatorSlot = p.firstFreeDroxBlock();
      (*p.drox)[size_t(e.sample.generatorSlot)] = e.drox;
    } else if (e.sample.kind == skSwoonPattern) {
      e.sample.generatorSlot = p.firstFreeSwoonBlock();
      (*p.swoon)[size_t(e.sample.generatorSlot)] = e.swoon;
    }
    p.slots[slot] = std::move(e.sample);
  }
  return pack.status;
}

Status LoadSoundBank(Project& p, const std::string& path) {
  FileReader r = FileReader::open(path);
  if (!r.isOpen()) {
    // An empty file is created so the next start finds one. The notice is returned whether or not
    // that works, and the project is left unchanged.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    return Status::notice(kBankMissingMessage);
  }
  return ReadSoundBank(p, r);
}

Status SaveSoundBank(const Project& p, const std::string& path) {
  SafeFileWriter w;
  if (!w.open(path)) return Status::error(kBankCreateFailedMessage);
  w.write(kPackMagic, 7);
  for (int i = 0; i < kSlots; ++i)
    if (p.slots[i].inUse) writeSampleRecord(w, p, i);
  // A write error at any point is caught here once; ioErrorText adds the system error text when
  // errno holds one.
  if (w.failed() || !w.commit())
    return Status::error(ioErrorText(kBankCreateFailedMessage));
  return Status::success();
}

std::string SampleLimitMessage(bool loops) {
  return std::string("You have reached the limit of ") + std::to_string(kSlots) +
         (loops ? " samples/loops..." : " samples...");
}

namespace {

template <class Pred>
std::vector<int> listSlots(const SampleSlots& s, Pred pred) {
  std::vector<int> out;
  for (int i = 0; i < kSlots; ++i)
    if (s[i].inUse && pred(s[i])) out.push_back(i);
  return out;
}

bool audioKind(const TSampleSlot& t) { return isAudioKind(t.kind); }
bool nonPatch(const TSampleSlot& t) { return t.kind != skPatch; }
bool patch(const TSampleSlot& t) { return t.kind == skPatch; }

std::vector<std::string> numberedNames(const SampleSlots& s, const std::vector<int>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (size_t n = 0; n < list.size(); ++n) out.push_back(NumberedName(int(n), s[list[n]].name));
  return out;
}

}  // namespace

int CountUsedSlots(const SampleSlots& s) {
  return int(listSlots(s, [](const TSampleSlot&) { return true; }).size());
}
int CountAudioSlots(const SampleSlots& s) { return int(ListAudioSlots(s).size()); }
std::vector<int> ListAudioSlots(const SampleSlots& s) { return listSlots(s, audioKind); }
int CountNonPatchSlots(const SampleSlots& s) { return int(ListNonPatchSlots(s).size()); }
std::vector<int> ListNonPatchSlots(const SampleSlots& s) { return listSlots(s, nonPatch); }
int CountPatchSlots(const SampleSlots& s) { return int(ListPatchSlots(s).size()); }
std::vector<int> ListPatchSlots(const SampleSlots& s) { return listSlots(s, patch); }

std::vector<std::string> FillAudioNameList(const SampleSlots& s) {
  return numberedNames(s, ListAudioSlots(s));
}
std::vector<std::string> FillPatchNameList(const SampleSlots& s) {
  return numberedNames(s, ListPatchSlots(s));
}

std::string NumberedName(int n, const std::string& name) {
  std::string digits = std::to_string(n);
  // Pads to at least three digits: 7 becomes "007", 42 becomes "042", and 1234 stays as it is.
  if (digits.size() == 1)
    digits = "00" + digits;
  else if (digits.size() == 2)
    digits = "0" + digits;
  return digits + "> " + name;
}

}  // namespace vortel
