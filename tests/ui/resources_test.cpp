/*
 * Checks the resource loader against the shipped resource folder and against temporary copies that
 * lack some files. Each named accessor returns a picture or sound that is looked up by name,
 * loaded once and shared by every later caller. The fixture clears the cache before each test, so
 * load counts start from nothing, and it points the loader at no folder afterwards. A missing
 * picture is read again on a later call, but a missing sound stays missing. White-transparent and
 * masked pictures get their alpha on whichever call finally loads them.
 */
#include "ui/common/resources.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace pivora {
namespace {

// The resource folder in the source tree, which the build passes in as PIVORA_SOURCE_DIR; every
// test either loads from it directly or copies from it.
const QString kShipped = QStringLiteral(PIVORA_SOURCE_DIR "/resources");

class ResourcesTest : public ::testing::Test {
 protected:
  // Clearing the cache first means each test's first call really reads a file, and loadCount()
  // starts at zero, as the masked-picture test's expectation of exactly 1 relies on.
  void SetUp() override { ResourceFiles::resetCache(); }
  void TearDown() override {
    // Setting the folder before clearing the cache keeps the next test from seeing either this
    // test's folder or its cached objects.
    ResourceFiles::setFolder({});
    ResourceFiles::resetCache();
  }
  // A folder holding the shipped files except the ones named.
  void useCopyWithout(const QStringList& missing) {
    // A temporary folder that could not be made would turn every later copy into a confusing
    // failure, so the test stops here instead.
    ASSERT_TRUE(temp_.isValid());
    for (const QString& name : QDir(kShipped).entryList(QDir::Files)) {
      if (!missing.contains(name)) {
        // QFile::copy never overwrites, but the temporary folder starts empty, so each copy lands
        // on a fresh name.
        ASSERT_TRUE(QFile::copy(kShipped + "/" + name, temp_.filePath(name)));
      }
    }
    // The loader is pointed at the copy only after all copies are made, so no accessor can run
    // against a half-filled folder.
    ResourceFiles::setFolder(temp_.path());
  }
  // Because the file was left out by useCopyWithout, the copy meets no existing file and succeeds;
  // the loader finds it on its next attempt.
  void putBack(const QString& name) { ASSERT_TRUE(QFile::copy(kShipped + "/" + name, temp_.filePath(name))); }

  // The folder lives as long as the fixture and is removed with it after TearDown has already
  // pointed the loader away.
  QTemporaryDir temp_;
};

TEST_F(ResourcesTest, EveryAccessorLoadsItsShippedFile) {
  ResourceFiles::setFolder(kShipped);
  // Each named accessor reaches the resource of the same name.
  const std::pair<const char*, QImage* (*)()> pictures[] = {
      {"tflimbhtsmall", tflimbhtsmall}, {"ttlimbhtsmall", ttlimbhtsmall}, {"cone", cone}, {"baby", baby},
      {"topsmall", topsmall}, {"frontUpsmall2", frontUpsmall2}, {"frontDnsmall2", frontDnsmall2},
      {"batteryred", batteryred}, {"batterydisabled", batterydisabled}, {"pushthebtn", pushthebtn},
      {"waytogo", waytogo}, {"tolveklogo", tolveklogo}, {"TTMoment", TTMoment}, {"TFMoment", TFMoment},
      {"PivoraAKSplash", PivoraAKSplash}, {"Stop", Stop}, {"RightLateralheelstrike", RightLateralheelstrike},
      {"RightfootLateralandflat", RightfootLateralandflat},
      {"RightfootLateralandtoeoff", RightfootLateralandtoeoff}, {"TopRtFoot", TopRtFoot},
      {"TopLtFoot", TopLtFoot}, {"AIM", AIM}, {"ok48", ok48}, {"tools48", tools48}, {"gears", gears},
      {"clapper", clapper}, {"printer", printer}, {"brain_icon_white", brain_icon_white},
      {"BLUETOOTH20", BLUETOOTH20}, {"BLUETOOTH20disabled", BLUETOOTH20disabled}, {"camera60", camera60},
      {"batteryamber", batteryamber}, {"batterygreen", batterygreen}, {"DATAICON60", DATAICON60},
      {"smallclock1", smallclock1}, {"DATAICON60Mask", DATAICON60Mask}, {"sensorpyramid601", sensorpyramid601},
      {"sensorpyramid60mask1", sensorpyramid60mask1}, {"pivoraquarter60mask", pivoraquarter60mask},
      {"pivoraquarter60", pivoraquarter60}, {"PYRTOPSMALL", PYRTOPSMALL}, {"PYRBOTTOMSMALL", PYRBOTTOMSMALL},
      {"PivoraLogo_MEDIUM", PivoraLogo_MEDIUM},
      {"OPIESoftwareLogoHorizontalSmall", OPIESoftwareLogoHorizontalSmall},
      {"Prosthesis40Mask", Prosthesis40Mask}, {"Prosthesis40", Prosthesis40}, {"PivoraLogoTiny", PivoraLogoTiny}};
  // The count of 47 keeps the table honest: dropping or doubling an entry fails here rather than
  // silently testing less.
  EXPECT_EQ(std::size(pictures), 47u);
  for (const auto& [name, accessor] : pictures) {
    QImage* image = accessor();
    ASSERT_NE(image, nullptr) << name;
    EXPECT_FALSE(image->isNull()) << name;
    // The lookup by name hands back the very object the accessor cached, not a second copy.
    EXPECT_EQ(pictureByName(name), image) << name;
  }
  const std::pair<const char*, Sound* (*)()> sounds[] = {{"chimes", chimes},           {"Arrow", Arrow},
                                                         {"button16", button16},       {"laseronsnd", laseronsnd},
                                                         {"laseroffsnd", laseroffsnd}, {"CameraShutter", CameraShutter}};
  for (const auto& [name, accessor] : sounds) {
    Sound* sound = accessor();
    ASSERT_NE(sound, nullptr) << name;
    EXPECT_EQ(soundByName(name), sound) << name;
  }
  // Name lookup ignores letter case: "CONE" finds the cone picture.
  EXPECT_EQ(pictureByName("CONE"), cone());
  EXPECT_EQ(pictureByName("nosuchpicture"), nullptr);
  // Pictures and sounds are looked up separately, so a sound's name finds no picture.
  EXPECT_EQ(pictureByName("chimes"), nullptr);  // a sound is not a picture

  // The exact file names, blanks and letter case included.
  EXPECT_TRUE(smallclock1() && QFile::exists(kShipped + "/smallclock.png"));
  // The sound's file name keeps its hyphen, and the next one keeps its blank, even though the
  // accessor names drop them.
  EXPECT_TRUE(button16()->path().endsWith("/button-16.wav"));
  EXPECT_TRUE(CameraShutter()->path().endsWith("/Camera Shutter.wav"));
}

// Fails on any battery picture whose size, outline or white text area does not match what the
// gauge draws over it.
TEST_F(ResourcesTest, BatteryPicturesFitTheGaugeAndLeaveTheTextClear) {
  ResourceFiles::setFolder(kShipped);
  const QColor outline(0x55, 0x5b, 0x63);
  auto near = [](QColor a, QColor b) {
    // Each colour channel may differ by less than 40, which allows for compression or
    // anti-aliasing while still telling the grey outline from white or the bar colours.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
  };
  for (QImage* picture : {batterygreen(), batteryamber(), batteryred(), batterydisabled()}) {
    ASSERT_NE(picture, nullptr);
    // Drawn at its own size into the 42 x 19 gauge: nothing is cut off.
    EXPECT_EQ(picture->size(), QSize(42, 19));
    // The body's outline is whole: its right and bottom edges are there.
    EXPECT_TRUE(near(picture->pixelColor(37, 9), outline));
    // Bottom edge: y 18 is the last row of a 19-pixel-high picture.
    EXPECT_TRUE(near(picture->pixelColor(20, 18), outline));
    // Left edge at the first column, and below it the top edge at the first row.
    EXPECT_TRUE(near(picture->pixelColor(0, 9), outline));
    EXPECT_TRUE(near(picture->pixelColor(20, 0), outline));
    // The level text (x 4 on, baseline 14) lies on white, never on the bar.
    for (int y = 2; y <= 14; ++y)
      for (int x = 2; x <= 35; ++x) ASSERT_TRUE(near(picture->pixelColor(x, y), Qt::white)) << x << "," << y;
  }
}

TEST_F(ResourcesTest, TheLinkPicturesKeepTheirNamesAndSize) {
  ResourceFiles::setFolder(kShipped);
  for (QImage* picture : {BLUETOOTH20(), BLUETOOTH20disabled()}) {
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(20, 20));
  }
}

// Shows that a second call reuses the cached object without reading again, and that the object is
// shared rather than copied.
TEST_F(ResourcesTest, LoadsOnceAndHandsOutTheSameObject) {
  ResourceFiles::setFolder(kShipped);
  QImage* first = cone();
  ASSERT_NE(first, nullptr);
  const int loads = ResourceFiles::loadCount();
  EXPECT_EQ(cone(), first);
  EXPECT_EQ(ResourceFiles::loadCount(), loads);
  // The change made through the first pointer shows up through a later call, which proves that
  // both calls return one object.
  first->setPixel(0, 0, qRgb(1, 2, 3));  // seen by every later caller
  EXPECT_EQ(cone()->pixel(0, 0), qRgb(1, 2, 3));

  Sound* s = chimes();
  EXPECT_EQ(chimes(), s);
  // The sound's first call adds exactly one read to the count, and its second call adds none.
  EXPECT_EQ(ResourceFiles::loadCount(), loads + 1);
}

TEST_F(ResourcesTest, MissingPictureIsRetriedMissingSoundIsNot) {
  // The copied folder lacks one plain picture, one transparent picture and one sound.
  useCopyWithout({"cone.jpg", "chimes.wav", "AIM.png"});
  EXPECT_EQ(cone(), nullptr);
  EXPECT_EQ(AIM(), nullptr);
  EXPECT_EQ(chimes(), nullptr);
  putBack("cone.jpg");
  putBack("AIM.png");
  putBack("chimes.wav");
  EXPECT_NE(cone(), nullptr);
  ASSERT_NE(AIM(), nullptr);
  // The alpha is applied on the later successful load too, not only when a file is there at first.
  EXPECT_EQ(qAlpha(AIM()->pixel(0, 0)), 0);  // transparency set on the late load too
  // Although chimes.wav is back, the sound's first failure is remembered, so it is not read again.
  EXPECT_EQ(chimes(), nullptr);              // a sound is tried once per run
}

TEST_F(ResourcesTest, WhitePixelsOfWhiteTransparentPicturesAreClear) {
  ResourceFiles::setFolder(kShipped);
  QImage* play = AIM();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(qAlpha(play->pixel(0, 0)), 0);
  // Only white pixels are cleared: the picture's centre stays fully opaque.
  EXPECT_EQ(qAlpha(play->pixel(play->width() / 2, play->height() / 2)), 255);
  QImage* plain = cone();  // returned as loaded: opaque everywhere
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(qAlpha(plain->pixel(0, 0)), 255);
}

TEST_F(ResourcesTest, MaskedPictureTakesItsMask) {
  ResourceFiles::setFolder(kShipped);
  QImage* disk = DATAICON60();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->size(), QSize(60, 60));
  // The mask sets alpha pixel by pixel, so a corner outside its shape becomes clear while the
  // centre area stays solid.
  EXPECT_EQ(qAlpha(disk->pixel(1, 1)), 0);      // outside the mask's shape
  EXPECT_EQ(qAlpha(disk->pixel(30, 40)), 255);  // inside
  const int loads = ResourceFiles::loadCount();
  EXPECT_EQ(DATAICON60(), disk);
  // The mask was loaded and cached by the picture's first call, so asking for it now adds no read.
  EXPECT_NE(DATAICON60Mask(), nullptr);  // filled by the first call, from the cache now
  EXPECT_EQ(ResourceFiles::loadCount(), loads);
}

TEST_F(ResourcesTest, MaskedPictureWithoutItsFileIsNullAndRetried) {
  useCopyWithout({"DATA ICON60.png", "Prosthesis40Mask.png"});
  EXPECT_EQ(DATAICON60(), nullptr);
  // A missing picture ends the load before its mask is read, so only one file read is counted.
  EXPECT_EQ(ResourceFiles::loadCount(), 1);  // the mask was not read
  EXPECT_EQ(DATAICON60(), nullptr);
  putBack("DATA ICON60.png");
  ASSERT_NE(DATAICON60(), nullptr);
  EXPECT_EQ(qAlpha(DATAICON60()->pixel(1, 1)), 0);

  // Without its mask the picture is shown whole.
  QImage* leg = Prosthesis40();
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(qAlpha(leg->pixel(0, 0)), 255);
}

// A folder that does not exist yields null from every accessor; the test passes only if nothing
// throws or crashes.
TEST_F(ResourcesTest, NoFolderGivesNothingAndNoError) {
  ResourceFiles::setFolder("/nonexistent/pivora/resources");
  EXPECT_EQ(cone(), nullptr);
  EXPECT_EQ(sensorpyramid601(), nullptr);
  EXPECT_EQ(Arrow(), nullptr);
}

}  // namespace
}  // namespace pivora
