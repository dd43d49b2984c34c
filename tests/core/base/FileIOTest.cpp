/*
 * Tests file reading and safe writing. A short read fills the missing bytes with zero, marks the
 * reader failed and leaves it at the end, and a skip past the end also fails. The reader opens
 * read-only files but not folders or missing paths. SafeFileWriter replaces the target only on a
 * successful commit, and when it is dropped or its commit fails, the old file stays and no
 * temporary file is left in the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/FileIO.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace vortel {
using test::TempDir;

TEST(FileReader, ShortReadZeroFillsAndFails) {
  const std::vector<uint8_t> bytes{1, 2, 3};
  FileReader r = test::memoryReader(bytes);
  EXPECT_EQ(r.remaining(), 3u);
  uint8_t buf[5] = {9, 9, 9, 9, 9};
  // Only 3 of the 5 bytes exist, so the read returns false even though it copies them.
  EXPECT_FALSE(r.read(buf, 5));
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(buf[4], 0);
  EXPECT_TRUE(r.atEnd());
}

TEST(FileReader, SkipBeyondEndFails) {
  const std::vector<uint8_t> bytes(10, 7);
  FileReader r = test::memoryReader(bytes);
  EXPECT_TRUE(r.skip(4));
  EXPECT_EQ(r.readLE<uint8_t>(), 7);
  // After 4 bytes skipped and 1 read, only 5 remain, so skipping 6 fails.
  EXPECT_FALSE(r.skip(6));
  EXPECT_TRUE(r.failed());
}

TEST(FileReader, OpensReadOnlyFilesAndRefusesFolders) {
  TempDir dir;
  const std::string path = dir.file("ro.bin");
  test::writeFile(path, {42});
  ::chmod(path.c_str(), 0444);
  FileReader r = FileReader::open(path);
  ASSERT_TRUE(r.isOpen());
  EXPECT_EQ(r.readLE<uint8_t>(), 42);
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_FALSE(FileReader::open(dir.path()).isOpen());
  EXPECT_FALSE(FileReader::open(dir.file("missing")).isOpen());
}

TEST(SafeFileWriter, ReplacesOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.file("out.bin");
  test::writeFile(path, {1, 2, 3});
  {
    SafeFileWriter w;
    ASSERT_TRUE(w.open(path));
    w.write("abcd", 4);
    // Dropped without commit: the old file stays and no temporary file is left behind.
  }
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));
  // Only the original file is in the folder, so no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  SafeFileWriter w;
  ASSERT_TRUE(w.open(path));
  w.write("ab", 2);
  ASSERT_TRUE(w.commit());
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{'a', 'b'}));
  // A path in a folder that doesn't exist can't be opened for writing.
  EXPECT_FALSE(SafeFileWriter().open(dir.file("no/such/folder/x")));
}

TEST(SafeFileWriter, DiskFullKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("full.bin");
  test::writeFile(path, {5, 5});
  bool opened = false, committed = false;
  {
    test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    SafeFileWriter w;
    opened = w.open(path);
    std::vector<uint8_t> big(100000, 1);
    if (opened) w.write(big.data(), big.size());
    committed = opened && w.commit();
  }
  ASSERT_TRUE(opened);
  // The writer opened, but the commit fails once the data has run into the size limit.
  EXPECT_FALSE(committed);
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{5, 5}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace vortel
