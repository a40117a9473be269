// The export pictures are saved through the program's one safe save: a
// picture named as long as the file system allows is written, new and over
// an older picture of that name (the temporary name beside it must fit too).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "ui/report/opiepictures.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;

QSize pictureSize(const fs::path& file) {
  return QImage(QString::fromStdString(file.string())).size();
}

TEST(PictureFile, NamedAtTheNameLimitIsWrittenNewAndOverAnOldPicture) {
  testsupport::TempFolder folder;
  const auto white = [](Graphics&) {};
  const std::string ending = "_APST.JPG";
  const fs::path target = fs::path(folder.path()) / (std::string(255 - ending.size(), 'v') + ending);
  ASSERT_TRUE(writeJpegPicture(40, 20, white, target));
  EXPECT_EQ(pictureSize(target), QSize(40, 20));
  ASSERT_TRUE(writeJpegPicture(30, 10, white, target));
  EXPECT_EQ(pictureSize(target), QSize(30, 10));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace pivora
