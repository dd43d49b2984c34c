// The files that make Vortel at home on the desktop: the menu entry passes the desktop-entry
// checker, and the mime database built from our type definitions recognises songs and packages
// by their first bytes, whatever the file is called.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <cstdlib>
#include <filesystem>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using namespace vortel::test;

namespace {

std::string tool(const char* name) {
  for (const char* dir : {"/usr/bin/", "/bin/"})
    if (fs::exists(std::string(dir) + name)) return std::string(dir) + name;
  return {};
}

TEST(DesktopFiles, MenuEntryIsValid) {
  const std::string validate = tool("desktop-file-validate");
  if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  const RunResult r = runProgram({validate, VORTEL_DESKTOP_DIR "/vortel.desktop"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST(DesktopFiles, SongsAndPackagesAreRecognisedByTheirMagic) {
  const std::string update = tool("update-mime-database");
  if (update.empty()) GTEST_SKIP() << "update-mime-database is not installed";
  TempDir home;
  fs::create_directories(home.file("mime/packages"));
  fs::copy_file(VORTEL_DESKTOP_DIR "/vortel.xml", home.file("mime/packages/vortel.xml"));
  const RunResult r = runProgram({update, home.file("mime")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only our database: the mime database is read on first use, after these are set.
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  setenv("XDG_DATA_DIRS", home.path().c_str(), 1);

  auto withBytes = [&](const std::string& name, const std::string& head) {
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.resize(64, 0x1a);
    writeFile(home.file(name), bytes);
    return QString::fromStdString(home.file(name));
  };
  QMimeDatabase db;
  const struct {
    const char* name;
    const char* head;
    const char* type;
  } cases[] = {
      {"downloaded-song", "VortelTrack", "application/x-vortel-song"},
      {"song.bin", "VortelTrack", "application/x-vortel-song"},
      {"drums", "VTPAK10", "application/x-vortel-package"},
      {"notes.txt.vt", "VortelTrack", "application/x-vortel-song"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db.mimeTypeForFile(withBytes(c.name, c.head)).name().toStdString(), c.type) << c.name;
  EXPECT_NE(db.mimeTypeForFile(withBytes("other", "RIFF....WAVE")).name().toStdString(),
            "application/x-vortel-song");
}

}  // namespace
