// Binary trial files, versions 2 to 5: hand-built fixtures read into fresh
// trials, the version 5 writer byte for byte, every writer through its
// reader, and damaged files of every kind refused without harm.
#include <cmath>
#include <cstring>
#include <limits>

#include "app/globals.h"
#include "tests/core/trialfiles_fixtures.h"
#include "tests/core/trialfiles_testutil.h"

namespace pivora::testing_trialfiles {
namespace {





// Offsets in kV5 (a = 3, S = 21): include list, row count, first stance
// count, first swing count, prescription number.
constexpr std::size_t kListAt = 63;
constexpr std::size_t kRowCountAt = 71;
constexpr std::size_t kStanceAt = 147;
constexpr std::size_t kSwingAt = 171;

// Copies the float's four bytes in host byte order over the bytes starting at at. The string is
// taken by value, so the fixture passed in stays unchanged, and at + 4 must lie within it.
std::string withF4(std::string bytes, std::size_t at, float v) {
  std::memcpy(bytes.data() + at, &v, 4);
  return bytes;
}
// Same as withF4, but for an eight-byte double; it is used for the stance and swing counts and for
// the trailing prescription number.
std::string withF8(std::string bytes, std::size_t at, double v) {
  std::memcpy(bytes.data() + at, &v, 8);
  return bytes;
}
// Replaces the fixture's eight-byte list field with one length byte plus the new text. A list of
// another length moves every later field, so kRowCountAt, kStanceAt and kSwingAt no longer point
// at their fields in the result.
std::string withList(std::string bytes, std::string_view list) {
  std::string field(1, static_cast<char>(list.size()));
  field += list;
  return bytes.replace(kListAt, 8, field);
}

// What reading one fixture into a fresh trial should leave, one row per file version; the test
// compares each field of the trial against it.
struct AfterReading {
  const char* name;
  const char* hex;
  std::int64_t version;
  std::int64_t rows;          // lastindex and the rows read
  bool hasDescription;        // amplevel and the four strings
  // A false flag here means the version does not store that field, so the test expects the fresh
  // trial's zero or empty string rather than the fixture trial's value.
  bool hasOffsets;
  bool hasPrescription;
  bool hasCorrections;
  bool setsDataIndex;
  std::array<bool, 4> flags;  // steps 0..3
};

// Versions 2 and 3 hold three rows, so the fourth sample of each step stays zero. Only the version
// 5 row reports the include flags fillKnownTrial sets ({false, true, false, true}); the older rows
// give what their reader leaves.
const AfterReading kTables[] = {
    {"v5", kV5, 5, 4, true, true, true, false, true, {false, true, false, true}},
    {"v4", kV4, 4, 4, true, true, true, false, true, {false, false, true, false}},
    {"v3", kV3, 3, 3, true, false, true, false, false, {false, false, true, false}},
    {"v2", kV2, 2, 3, false, false, false, true, false, {false, false, true, false}},
};

class BinaryTrialFile : public TrialFileTest {};

// Each fixture is read into a new cData, so a field that a version does not store must come back
// as the constructor's default.
TEST_F(BinaryTrialFile, EveryVersionReadsIntoAFreshTrialAsItsTableSays) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    cData d;
    d.MAXLRmax = 4;  // a trial window's presets
    d.MAXAPmax = 10;
    d.MAXAXmax = 10;
    ASSERT_TRUE(d.readBinary(write(t.name, fromHex(t.hex))));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(d.dversion, t.version);
    EXPECT_EQ(d.id, "P-7");
    EXPECT_EQ(d.trialident, 3849012345.0);
    EXPECT_EQ(d.amplevel, t.hasDescription ? 1 : 0);
    EXPECT_EQ(d.ampside, 1);
    EXPECT_EQ(d.Porientation, 0);
    EXPECT_EQ(d.sensorHt, 32.5);
    EXPECT_EQ(d.bodywt, 75.25);
    EXPECT_EQ(d.FLAGstring, t.hasDescription ? "flag" : "");
    EXPECT_EQ(d.FOOTstring, t.hasDescription ? "foot" : "");
    EXPECT_EQ(d.KNEEstring, "");
    EXPECT_EQ(d.SUSPENSIONstring, t.hasDescription ? "pin" : "");
    EXPECT_EQ(d.gAngleCorrection, -2.5);
    EXPECT_EQ(d.sampleTime, 0.01);
    EXPECT_EQ(d.StanceComplete, 3);
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(d.StepActive(k), t.flags[k]) << k;
    EXPECT_EQ(d.lastindex, t.rows);
    EXPECT_EQ(d.LRstanding, 1.0);
    EXPECT_EQ(d.APstanding, -2.0);
    EXPECT_EQ(d.AXstanding, 60.0);
    EXPECT_EQ(d.pyrAPOffset, t.hasOffsets ? 0.5 : 0.0);
    EXPECT_EQ(d.pyrLROffset, t.hasOffsets ? -0.75 : 0.0);
    const double shares[] = {0.625, 0.5, 0.75, 0.625};
    for (int j = 0; j <= 3; ++j) {
      EXPECT_EQ(d.IPSILATERALsymmetry[j], shares[j]);
      // The expected contralateral share is 1 minus the ipsilateral one, e.g. 1 - 0.625 = 0.375
      // for index 0.
      EXPECT_EQ(d.CONTRALATERALsymmetry[j], 1 - shares[j]);
    }
    const int stance[] = {0, 3, 4, 2};
    const int swing[] = {0, 1, 0, 2};
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(d.STANCEindex[k], stance[k]);
      EXPECT_EQ(d.SWINGindex[k], swing[k]);
      // Only the version 4 and 5 readers copy the stance and swing counts into dataIndex; the
      // earlier ones leave it at zero.
      EXPECT_EQ(d.dataIndex[k][0], t.setsDataIndex ? stance[k] : 0);
      EXPECT_EQ(d.dataIndex[k][1], t.setsDataIndex ? swing[k] : 0);
      for (int j = 1; j <= 4; ++j) {
        bool read = j <= t.rows;
        // Rows past t.rows are not read: for version 3 (3 rows), LRstepdata[2][4] stays 0.0 even
        // though the fixture trial holds 2.5 there.
        EXPECT_EQ(d.LRstepdata[k][j], read ? k + j / 8.0 : 0.0);
        EXPECT_EQ(d.APstepdata[k][j], read ? -(k + j / 8.0) : 0.0);
        EXPECT_EQ(d.AXstepdata[k][j], read ? 10.0 * k + j : 0.0);
      }
      // The samples rise with j, so each maximum is the last row read: for k = 3 and 4 rows, 3 +
      // 4/8 = 3.5.
      EXPECT_EQ(d.LRmax[k], k + t.rows / 8.0);
      EXPECT_EQ(d.APmax[k], k + t.rows / 8.0);  // magnitudes of negative moments
      EXPECT_EQ(d.AXmax[k], 10.0 * k + t.rows);
    }
    EXPECT_EQ(d.MAXLRmax, 4);  // 3.5 stays under the preset
    EXPECT_EQ(d.MAXAPmax, 10);
    // The axial maxima reach 30 + rows, e.g. 34 for version 5. That is above the preset 10, so
    // MAXAXmax is raised to it, while the lateral and AP presets stay.
    EXPECT_EQ(d.MAXAXmax, 30.0 + t.rows);
    EXPECT_EQ(d.notes, "ok");
    EXPECT_EQ(d.prescriptionID, t.hasPrescription ? 1234 : 0);
    EXPECT_EQ(d.lrcorrsaved, t.hasCorrections ? 1.5 : 0.0);
    EXPECT_EQ(d.apcorrsaved, t.hasCorrections ? -2.25 : 0.0);
    EXPECT_EQ(d.axcorrsaved, t.hasCorrections ? 3.0 : 0.0);
  }
}

TEST_F(BinaryTrialFile, Version5IsWrittenByteForByte) {
  cData d;
  fillKnownTrial(d);
  // A stale lastindex of 2 must not limit what is written. The writer replaces it with the longest
  // step: 3+1 = 4+0 = 2+2 = 4 samples.
  d.lastindex = 2;
  fs::path f = file("known.PVB");
  ASSERT_TRUE(d.SaveBinary5(f));
  // The row count field holds the longest step (4 rows), the rows written.
  EXPECT_EQ(read(f), withF4(fromHex(kV5), kRowCountAt, 4.0f));
  EXPECT_EQ(d.lastindex, 4);
  EXPECT_EQ(d.myFile, f);
  EXPECT_EQ(d.trialname, "known");
  // Saving records the file, takes the trial name from the file's stem, and stores the folder as
  // the last directory used.
  EXPECT_EQ(Globals::lastDir, dir_.string());
  EXPECT_EQ(d.dversion, 0);  // saving keeps the version last read
}

// Step 1 holds 70 + 40 = 110 samples and step 2 holds 50 + 10 = 60. Both writers must therefore
// write 110 rows, keep all of step 1's swing, and write zeros in step 2's rows 61 to 110.
TEST_F(BinaryTrialFile, WritersKeepEverySwingSampleAndZeroStaleColumns) {
  cData d;
  d.StanceComplete = 2;
  d.STANCEindex[1] = 70;
  d.SWINGindex[1] = 40;
  d.STANCEindex[2] = 50;
  d.SWINGindex[2] = 10;
  for (int j = 1; j <= 300; ++j) {
    d.LRstepdata[1][j] = j;
    d.LRstepdata[2][j] = 1000 + j;  // columns past 60 are an older recording's
  }
  // lastindex starts at 0, so the row count can only come from the stance and swing counts.
  d.lastindex = 0;
  for (int version : {4, 5}) {
    SCOPED_TRACE(version);
    fs::path f = file("swing" + std::to_string(version) + ".PVB");
    ASSERT_TRUE(version == 5 ? d.SaveBinary5(f) : d.SaveBinary4(f));
    EXPECT_EQ(d.lastindex, 110);
    cData back;
    ASSERT_TRUE(back.readBinary(f));
    EXPECT_EQ(back.lastindex, 110);
    for (int j = 1; j <= 110; ++j) EXPECT_EQ(back.LRstepdata[1][j], j) << j;
    for (int j = 1; j <= 60; ++j) EXPECT_EQ(back.LRstepdata[2][j], 1000 + j) << j;
    for (int j = 61; j <= 110; ++j) EXPECT_EQ(back.LRstepdata[2][j], 0.0) << j;
    // The maximum of step 2 is 1060, its 60th sample; had the stale columns been written, it would
    // be 1110.
    EXPECT_EQ(back.LRmax[2], 1060);
  }
}

TEST_F(BinaryTrialFile, EveryWriterRoundTripsThroughTheDispatcher) {
  cData d;
  fillKnownTrial(d);
  d.id = std::string(300, 'x');  // cut to 255 bytes
  // Notes with a NUL byte in the middle come back cut at that byte, as "two".
  d.notes = std::string("two\0parts", 9);
  for (int version = 2; version <= 5; ++version) {
    SCOPED_TRACE(version);
    fs::path f = file("round" + std::to_string(version) + ".PVB");
    bool saved = version == 2 ? d.SaveBinary2(f) : version == 3 ? d.SaveBinary3(f)
                 : version == 4 ? d.SaveBinary4(f) : d.SaveBinary5(f);
    ASSERT_TRUE(saved);
    cData back;
    ASSERT_TRUE(back.readBinary(f));
    EXPECT_EQ(back.dversion, version);
    EXPECT_EQ(back.id, std::string(255, 'x'));
    EXPECT_EQ(back.notes, "two");
    EXPECT_EQ(back.lastindex, 4);
    EXPECT_EQ(back.StanceComplete, 3);
    // The description fields and the prescription number come back from version 3 on, and the
    // offsets from version 4 on. The saved corrections come back only from version 2, and step 1's
    // include flag only from version 5.
    EXPECT_EQ(back.amplevel, version >= 3 ? 1 : 0);
    EXPECT_EQ(back.SUSPENSIONstring, version >= 3 ? "pin" : "");
    EXPECT_EQ(back.pyrLROffset, version >= 4 ? -0.75 : 0.0);
    EXPECT_EQ(back.prescriptionID, version >= 3 ? 1234 : 0);
    EXPECT_EQ(back.axcorrsaved, version == 2 ? 3.0 : 0.0);
    EXPECT_EQ(back.StepActive(1), version == 5);
    for (int k = 1; k <= 3; ++k) {
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(back.APstepdata[k][j], -(k + j / 8.0));
    }
  }
  EXPECT_TRUE(alerts.empty());
}

// Version 2 stores no amputation level or description strings, so the version 5 file it is
// upgraded to holds the zero and empty values the fresh trial kept.
TEST_F(BinaryTrialFile, AnOldTrialUpgradesToVersion5WithTheDefaultsOfANewTrial) {
  cData d;
  ASSERT_TRUE(d.readBinary(write("old.PVB", fromHex(kV2))));
  fs::path f = file("upgraded.PVB");
  ASSERT_TRUE(d.SaveBinary5(f));
  std::string bytes = read(f);
  ASSERT_GT(bytes.size(), 40u);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[1 + 4 + 8], 0);  // amputation level
  EXPECT_EQ(bytes.substr(1 + 4 + 8 + 3 + 16, 4), std::string(4, '\0'));  // four empty strings
  // Reading set dversion to 2, and saving as version 5 leaves it there.
  EXPECT_EQ(d.dversion, 2);
}

TEST_F(BinaryTrialFile, IncludeListsReadAsTheyAreWritten) {
  struct Case {
    const char* list;
    std::int64_t steps;
    std::array<int, 7> flags;  // -1: left as it was (true before reading)
  } cases[] = {
      {"4,1,0,1,1", 4, {0, 1, 0, 1, 1, -1, -1}},
      {"3,1,2,1", 3, {0, 1, 0, 1, -1, -1, -1}},
      {"3,1,1", 3, {0, 1, 1, -1, -1, -1, -1}},
      {"0", 0, {0, -1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::array<bool, cData::kRows> flags;
    // Every flag starts true, so a step the list does not mention shows up as -1 in the table.
    // flags[0] starts false, the value every case expects there.
    flags.fill(true);
    flags[0] = false;
    // steps starts at -1, so a parse that never sets it cannot pass.
    std::int64_t steps = -1;
    ASSERT_EQ(trialfile::parseIncludeList(c.list, steps, flags), trialfile::Fault::none);
    EXPECT_EQ(steps, c.steps);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(flags[k], c.flags[k] != 0) << k;
    cData d;
    d.StanceComplete = c.steps;
    // The parsed flags, with -1 taken as excluded, are handed to a fresh trial so that it builds
    // the list again.
    d.updateincludelist({false, c.flags[1] == 1, c.flags[2] == 1, c.flags[3] == 1, c.flags[4] == 1});
    // Only a flag read as 1 counts as included, so "3,1,2,1" is written back as "3,1,0,1", and the
    // short "3,1,1" gains a 0 for its third step.
    std::string canonical = c.list == std::string("3,1,2,1") ? "3,1,0,1" : c.list == std::string("3,1,1") ? "3,1,1,0" : c.list;
    EXPECT_EQ(trialfile::includeList(c.steps, d), canonical);
  }
}

TEST_F(BinaryTrialFile, NoStepsWriteOneShareAndNoRows) {
  cData d;
  d.IPSILATERALsymmetry[0] = 0.5;
  fs::path f = file("empty.PVB");
  ASSERT_TRUE(d.SaveBinary5(f));
  // 111 + S + 24N + 24NR' + n with only the list "0" (f = 1) and the name "Untitled" not stored.
  EXPECT_EQ(read(f).size(), 112u);
  cData back;
  ASSERT_TRUE(back.readBinary(f));
  EXPECT_EQ(back.StanceComplete, 0);
  // With no steps, the one stored share is still the one written.
  EXPECT_EQ(back.IPSILATERALsymmetry[0], 0.5);
}

TEST_F(BinaryTrialFile, TheTrailingPrescriptionNumberIsOptional) {
  std::string bytes = fromHex(kV5);
  // Dropping 1 to 8 trailing bytes leaves a partial or absent prescription number. That is read as
  // none, while the notes before it still read.
  for (std::size_t missing = 1; missing <= 8; ++missing) {
    cData d;
    ASSERT_TRUE(d.readBinary(write("p.PVB", bytes.substr(0, bytes.size() - missing)))) << missing;
    EXPECT_EQ(d.prescriptionID, 0);
    EXPECT_EQ(d.notes, "ok");
  }
  cData v2;
  // Eight bytes appended to a version 2 file do not make the read fail.
  ASSERT_TRUE(v2.readBinary(write("v2.PVB", fromHex(kV2) + std::string(8, '\x40'))));
  EXPECT_EQ(v2.prescriptionID, 0);  // version 2 never reads one
}

TEST_F(BinaryTrialFile, AFileCutAtAnyByteFailsAndNeverReadsPastItsEnd) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    std::string bytes = fromHex(t.hex);
    // Versions 3 to 5 may end right after the notes, without the prescription number.
    std::size_t complete = t.hasPrescription ? bytes.size() - 8 : bytes.size();
    // Cuts run from 0 bytes up to one short of complete; cuts that only drop the prescription
    // number are left to the test above.
    for (std::size_t cut = 0; cut < complete; ++cut) {
      cData d;
      alerts.clear();
      ui_.boxes.clear();
      EXPECT_FALSE(d.readBinary(write("cut.PVB", bytes.substr(0, cut)))) << cut;
      // Each cut is reported exactly once, through either an alert or a message box, whichever the
      // reader uses at that point of failure.
      EXPECT_EQ(alerts.size() + ui_.boxes.size(), 1u) << cut;
    }
  }
}

TEST_F(BinaryTrialFile, DamagedCountsAreRefusedWithTheReason) {
  const std::string v5 = fromHex(kV5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A number that is not finite or too large to convert gives a type mismatch; a finite number
  // outside the arrays gives an out-of-bounds report. Swing 298 plus stance 3 makes 301 rows, one
  // over 300. The fixed offsets are only used in cases that keep the fixture's list, since
  // withList moves them.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"seven steps in the list", withList(v5, "7,1,0,1"), "Object out of bounds in read data."},
      {"seven flags", withList(v5, "3,1,0,1,1,1,1,1"), "Object out of bounds in read data."},
      {"negative step count", withList(v5, "-1"), "Object out of bounds in read data."},
      {"huge step count", withList(v5, "1e300"), "Object out of bounds in read data."},
      {"overflowing step count", withList(v5, "1e999"), "Data type mismatch in read data."},
      {"301 rows", withF4(v5, kRowCountAt, 301.0f), "Object out of bounds in read data."},
      {"NaN rows", withF4(v5, kRowCountAt, std::numeric_limits<float>::quiet_NaN()), "Data type mismatch in read data."},
      {"negative rows", withF4(v5, kRowCountAt, -1.0f), "Object out of bounds in read data."},
      {"NaN stance", withF8(v5, kStanceAt, nan), "Data type mismatch in read data."},
      {"infinite swing", withF8(v5, kSwingAt, inf), "Data type mismatch in read data."},
      {"negative stance", withF8(v5, kStanceAt, -3.0), "Object out of bounds in read data."},
      {"stance of 301", withF8(v5, kStanceAt, 301.0), "Object out of bounds in read data."},
      {"stance + swing over 300", withF8(v5, kSwingAt, 298.0), "Object out of bounds in read data."},
      {"huge stance", withF8(v5, kStanceAt, 1e300), "Object out of bounds in read data."},
      {"NaN prescription", withF8(v5, v5.size() - 8, nan), "Data type mismatch in read data."},
      {"version 4 with seven steps", [] { std::string b = fromHex(kV4); b[63] = 7; return b; }(),
       "Object out of bounds in read data."},
      {"version 2 with 255 steps", [] { std::string b = fromHex(kV2); b[71] = '\xff'; return b; }(),
       "Object out of bounds in read data."},
      {"notes without their end", v5.substr(0, v5.size() - 9) + "ok", "Object out of bounds in read data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cData d;
    alerts.clear();
    EXPECT_FALSE(d.readBinary(write("bad.PVB", c.bytes)));
    // Exactly one alert, of type 2, carries the reason.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].type, 2);
    EXPECT_EQ(alerts[0].text, c.reason);
    // Even a refused file must leave the counts inside the arrays: at most 6 steps and 300 rows.
    EXPECT_LE(d.StanceComplete, 6);
    EXPECT_LE(d.lastindex, 300);
  }
}

TEST_F(BinaryTrialFile, TheDispatcherRefusesOtherVersionsAndMissingFiles) {
  for (char version : {'\x01', '\x06', '\x00'}) {
    cData d;
    ui_.boxes.clear();
    std::string bytes = fromHex(kV5);
    // Only the first byte changes, so the rest of a valid file cannot be what gets refused.
    bytes[0] = version;
    EXPECT_FALSE(d.readBinary(write("other.PVB", bytes)));
    // dversion keeps the unknown first byte even though the file is refused.
    EXPECT_EQ(d.dversion, version);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0], "File type not recognized.");
  }
  cData d;
  // An empty path fails without any alert, from the dispatcher and from readBinary5 alike, while a
  // missing file raises one alert.
  EXPECT_FALSE(d.readBinary({}));
  EXPECT_FALSE(d.readBinary5({}));
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(d.readBinary(file("absent.PVB")));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "The file could not be opened.");
}

TEST_F(BinaryTrialFile, AFailedSaveKeepsThePreviousFile) {
  cData d;
  fillKnownTrial(d);
  fs::path f = write("keep.PVB", "previous");
  d.StanceComplete = 7;  // no file can hold it
  EXPECT_FALSE(d.SaveBinary5(f));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].text, "Object out of bounds in save data.");
  d.StanceComplete = 3;
  d.SWINGindex[1] = 298;  // 3 + 298 samples exceed a step row
  EXPECT_FALSE(d.SaveBinary5(f));
  // Neither refused save touched the earlier file.
  EXPECT_EQ(read(f), "previous");
  d.SWINGindex[1] = 1;
  // A target in a folder that does not exist fails, and so does an empty path.
  EXPECT_FALSE(d.SaveBinary5(file("no such folder") / "x.PVB"));
  EXPECT_FALSE(d.SaveBinary5({}));
  // Once the counts fit, the same path is overwritten.
  EXPECT_TRUE(d.SaveBinary5(f));
  EXPECT_NE(read(f), "previous");
}

}  // namespace
}  // namespace pivora::testing_trialfiles
