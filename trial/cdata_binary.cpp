// Binary trial files (".PVB"), versions 2 to 5: the writers, the version
// dispatcher and the readers.  The program writes version 5 and reads all
// four; the older writers are kept for files that must stay readable by
// older installations.
//
// Layout (little-endian; counts stored as doubles, the row count as a
// single): version byte, id, date, [level], side, orientation, sensor height,
// body weight, [four prosthesis strings] or [three zero corrections],
// angle correction, seconds per sample, step count (version 5: the step
// include list), row count, standing values, [pyramid offsets], stance shares
// 0..N, stance counts, swing counts, rows of LR/AP/AX per step, notes
// (zero-terminated), [prescription number].
//
// Readers take the whole file into memory and check every field against the
// data and against the trial's arrays before storing it, so a damaged or
// hostile file is reported and refused rather than read past its end.
#include <cmath>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/fileio.h"
#include "trial/trialfilecommon.h"
#include "trial/trialservices.h"

namespace pivora {

using trialfile::Fault;

namespace {

constexpr std::size_t idx(std::int64_t i) { return static_cast<std::size_t>(i); }

}  // namespace

namespace {

// Reads a binary trial file of the given version (2 to 5) from data into d.
// Fields are stored in file order, so a failure leaves the fields before it.
struct BinaryDecoder {
  cData& d;
  std::array<bool, cData::kRows>& include;
  fileio::ByteReader r;
  int version;

  Fault u8(std::int64_t& target) {
    std::uint8_t b = 0;
    if (!r.u8(b)) return Fault::bounds;
    target = b;
    return Fault::none;
  }
  Fault f8(double& target) { return r.f8(target) ? Fault::none : Fault::bounds; }
  Fault str(std::string& target) { return r.pstring(target) ? Fault::none : Fault::bounds; }
  Fault count(std::int64_t limit, std::int64_t& target) {
    double stored = 0;
    if (!r.f8(stored)) return Fault::bounds;
    return trialfile::toCount(stored, limit, target);
  }

  Fault run() {
    Fault f = Fault::none;
    auto ok = [&](Fault next) { f = next; return f == Fault::none; };
    std::int64_t v = 0;
    if (!ok(u8(v))) return f;
    d.dversion = v;
    if (!ok(str(d.id)) || !ok(f8(d.trialident))) return f;
    if (version >= 3 && !ok(u8(d.amplevel))) return f;
    if (!ok(u8(d.ampside)) || !ok(u8(d.Porientation)) || !ok(f8(d.sensorHt)) || !ok(f8(d.bodywt))) return f;
    if (version >= 3) {
      if (!ok(str(d.FLAGstring)) || !ok(str(d.FOOTstring)) || !ok(str(d.KNEEstring)) ||
          !ok(str(d.SUSPENSIONstring))) {
        return f;
      }
    } else {
      if (!ok(f8(d.lrcorrsaved)) || !ok(f8(d.apcorrsaved)) || !ok(f8(d.axcorrsaved))) return f;
    }
    if (!ok(f8(d.gAngleCorrection)) || !ok(f8(d.sampleTime))) return f;

    if (version == 5) {
      std::string list;
      if (!ok(str(list))) return f;
      std::int64_t steps = 0;
      if (!ok(trialfile::parseIncludeList(list, steps, include))) return f;
      d.StanceComplete = steps;
    } else {
      std::int64_t steps = 0;
      if (!ok(u8(steps))) return f;
      if (steps > cData::kMaxSteps) return Fault::bounds;
      d.StanceComplete = steps;
      d.initincludelist();
    }
    const std::int64_t n = d.StanceComplete;

    float rows = 0;
    if (!r.f4(rows)) return Fault::bounds;
    std::int64_t rowCount = 0;
    if (!ok(trialfile::toCount(rows, cData::kMaxSamples, rowCount))) return f;
    d.lastindex = rowCount;

    if (!ok(f8(d.LRstanding)) || !ok(f8(d.APstanding)) || !ok(f8(d.AXstanding))) return f;
    if (version >= 4 && (!ok(f8(d.pyrAPOffset)) || !ok(f8(d.pyrLROffset)))) return f;

    for (std::int64_t i = 0; i <= n; ++i) {
      if (!ok(f8(d.IPSILATERALsymmetry[idx(i)]))) return f;
      d.CONTRALATERALsymmetry[idx(i)] = 1 - d.IPSILATERALsymmetry[idx(i)];
    }
    for (std::int64_t k = 1; k <= n; ++k) {
      std::int64_t stance = 0;
      if (!ok(count(cData::kMaxSamples, stance))) return f;
      d.STANCEindex[idx(k)] = stance;
      if (version >= 4) {
        d.dataIndex[idx(k)][0] = stance;
        if (d.lastindex < stance) d.lastindex = stance;
      }
    }
    for (std::int64_t k = 1; k <= n; ++k) {
      std::int64_t swing = 0;
      if (!ok(count(cData::kMaxSamples - d.STANCEindex[idx(k)], swing))) return f;
      d.SWINGindex[idx(k)] = swing;
      if (version >= 4) d.dataIndex[idx(k)][1] = swing;
    }

    // Every row must be there before any is stored.
    const std::int64_t rowsStored = d.lastindex;
    if (n > 0 && static_cast<std::uint64_t>(r.remaining()) / 24 / static_cast<std::uint64_t>(n) <
                     static_cast<std::uint64_t>(rowsStored)) {
      return Fault::bounds;
    }
    for (std::int64_t j = 1; j <= rowsStored; ++j) {
      for (std::int64_t i = 1; i <= n; ++i) {
        double lr = 0, ap = 0, ax = 0;
        r.f8(lr);
        r.f8(ap);
        r.f8(ax);
        d.LRstepdata[idx(i)][idx(j)] = lr;
        d.APstepdata[idx(i)][idx(j)] = ap;
        d.AXstepdata[idx(i)][idx(j)] = ax;
        if (std::fabs(lr) > d.LRmax[idx(i)]) d.LRmax[idx(i)] = std::fabs(lr);
        if (std::fabs(ap) > d.APmax[idx(i)]) d.APmax[idx(i)] = std::fabs(ap);
        if (std::fabs(ax) > d.AXmax[idx(i)]) d.AXmax[idx(i)] = std::fabs(ax);
      }
    }
    for (std::int64_t i = 1; i <= n; ++i) {
      if (d.LRmax[idx(i)] > d.MAXLRmax) d.MAXLRmax = d.LRmax[idx(i)];
      if (d.APmax[idx(i)] > d.MAXAPmax) d.MAXAPmax = d.APmax[idx(i)];
      if (d.AXmax[idx(i)] > d.MAXAXmax) d.MAXAXmax = d.AXmax[idx(i)];
    }

    if (!r.cstring(d.notes)) return Fault::bounds;
    if (version >= 3 && r.remaining() >= 8) {
      double stored = 0;
      r.f8(stored);
      std::int64_t prescription = 0;
      if (!ok(trialfile::toWhole(stored, prescription))) return f;
      d.prescriptionID = prescription;
    }
    return Fault::none;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading

namespace {

// Reads the file behind f; reports and returns false when it cannot be read.
bool loadFile(const std::filesystem::path& f, std::string& data) {
  if (platform::readRegularFile(f, data, trialfile::kMaxFileBytes)) return true;
  TrialServices::alert(1, LocalizationStrings::filenotopenstr());
  return false;
}

}  // namespace

bool cData::readBinary(const std::filesystem::path& f) {
  if (f.empty()) return false;
  std::string data;
  if (!loadFile(f, data)) return false;
  if (data.empty()) {
    TrialServices::messageBox(LocalizationStrings::FileBadTypestr());
    return false;
  }
  dversion = static_cast<unsigned char>(data[0]);
  if (dversion < 2 || dversion > 5) {
    TrialServices::messageBox(LocalizationStrings::FileBadTypestr());
    return false;
  }
  // The file is read once; each version's decoder works on the same bytes.
  BinaryDecoder decoder{*this, includestep, fileio::ByteReader(data), static_cast<int>(dversion)};
  Fault fault = decoder.run();
  trialfile::reportRead(fault);
  return fault == Fault::none;
}

namespace {

template <int Version>
bool readVersion(cData& d, std::array<bool, cData::kRows>& include, const std::filesystem::path& f) {
  if (f.empty()) return false;
  std::string data;
  if (!loadFile(f, data)) return false;
  BinaryDecoder decoder{d, include, fileio::ByteReader(data), Version};
  Fault fault = decoder.run();
  trialfile::reportRead(fault);
  return fault == Fault::none;
}

}  // namespace

bool cData::readBinary2(const std::filesystem::path& f) { return readVersion<2>(*this, includestep, f); }
bool cData::readBinary3(const std::filesystem::path& f) { return readVersion<3>(*this, includestep, f); }
bool cData::readBinary4(const std::filesystem::path& f) { return readVersion<4>(*this, includestep, f); }
bool cData::readBinary5(const std::filesystem::path& f) { return readVersion<5>(*this, includestep, f); }

// ---------------------------------------------------------------------------
// Writing

namespace {

// Builds the bytes of a binary trial file of the given version.  The row
// count is the longest step (stance + swing), and exactly that many rows are
// written, so no swing sample is dropped; a step's columns past its own
// samples are written as 0 rather than whatever an earlier recording left
// there.  Returns false (writing nothing) when the counts do not fit a file.
Fault buildBinary(const cData& d, int version, std::string& out, std::int64_t& rowCount) {
  const std::int64_t n = d.StanceComplete;
  cData::StepIndex stance{};
  cData::StepIndex swing{};
  if (n >= 0 && n <= cData::kMaxSteps) {
    for (std::int64_t k = 1; k <= n; ++k) {
      // Version 3 stores the counts the trial window shows.
      stance[idx(k)] = version == 3 ? d.dataIndex[idx(k)][0] : d.STANCEindex[idx(k)];
      swing[idx(k)] = version == 3 ? d.dataIndex[idx(k)][1] : d.SWINGindex[idx(k)];
    }
  }
  if (Fault f = trialfile::checkStepCounts(n, stance, swing); f != Fault::none) return f;
  rowCount = trialfile::longestStep(n, stance, swing);

  out.clear();
  out.reserve(static_cast<std::size_t>(160 + 24 * n * (rowCount + 1)) + d.notes.size() + 5 * 256);
  fileio::ByteWriter w(out);
  w.u8(static_cast<std::uint8_t>(version));
  w.pstring(d.id);
  w.f8(d.trialident);
  if (version >= 3) w.u8(static_cast<std::uint8_t>(d.amplevel));
  w.u8(static_cast<std::uint8_t>(d.ampside));
  w.u8(static_cast<std::uint8_t>(d.Porientation));
  w.f8(d.sensorHt);
  w.f8(d.bodywt);
  if (version >= 3) {
    w.pstring(d.FLAGstring);
    w.pstring(d.FOOTstring);
    w.pstring(d.KNEEstring);
    w.pstring(d.SUSPENSIONstring);
  } else {
    w.f8(d.lrcorrsaved);
    w.f8(d.apcorrsaved);
    w.f8(d.axcorrsaved);
  }
  w.f8(d.gAngleCorrection);
  w.f8(d.sampleTime);
  if (version == 5) {
    w.pstring(trialfile::includeList(n, d));
  } else {
    w.u8(static_cast<std::uint8_t>(n));
  }
  w.f4(static_cast<float>(rowCount));
  w.f8(d.LRstanding);
  w.f8(d.APstanding);
  w.f8(d.AXstanding);
  if (version >= 4) {
    w.f8(d.pyrAPOffset);
    w.f8(d.pyrLROffset);
  }
  for (std::int64_t i = 0; i <= n; ++i) w.f8(d.IPSILATERALsymmetry[idx(i)]);
  for (std::int64_t k = 1; k <= n; ++k) w.f8(static_cast<double>(stance[idx(k)]));
  for (std::int64_t k = 1; k <= n; ++k) w.f8(static_cast<double>(swing[idx(k)]));
  for (std::int64_t j = 1; j <= rowCount; ++j) {
    for (std::int64_t i = 1; i <= n; ++i) {
      bool inStep = j <= stance[idx(i)] + swing[idx(i)];
      w.f8(inStep ? d.LRstepdata[idx(i)][idx(j)] : 0.0);
      w.f8(inStep ? d.APstepdata[idx(i)][idx(j)] : 0.0);
      w.f8(inStep ? d.AXstepdata[idx(i)][idx(j)] : 0.0);
    }
  }
  w.cstring(d.notes);
  if (version >= 3) w.f8(static_cast<double>(d.prescriptionID));
  return Fault::none;
}

bool bytesOf(const cData& d, int version, std::string& bytes, std::int64_t& rowCount) {
  if (Fault fault = buildBinary(d, version, bytes, rowCount); fault != Fault::none) {
    trialfile::reportSave(fault);
    return false;
  }
  return true;
}

void recordSave(cData& d, int version, const std::filesystem::path& f, std::int64_t rowCount) {
  d.myFile = f;
  d.lastindex = rowCount;
  if (version >= 3) {
    Globals::lastDir = f.parent_path().string();
    d.trialname = trialfile::nameWithoutExtension(f);
  }
}

bool saveBinary(cData& d, int version, const std::filesystem::path& f) {
  if (f.empty()) return false;
  std::string bytes;
  std::int64_t rowCount = 0;
  if (!bytesOf(d, version, bytes, rowCount)) return false;
  if (!platform::writeFileAtomically(f, bytes)) return false;
  recordSave(d, version, f, rowCount);
  return true;
}

}  // namespace

bool cData::SaveBinary2(const std::filesystem::path& f) { return saveBinary(*this, 2, f); }
bool cData::SaveBinary3(const std::filesystem::path& f) { return saveBinary(*this, 3, f); }
bool cData::SaveBinary4(const std::filesystem::path& f) { return saveBinary(*this, 4, f); }
bool cData::SaveBinary5(const std::filesystem::path& f) { return saveBinary(*this, 5, f); }

bool cData::binary5Bytes(std::string& bytes, std::int64_t& rowCount) const {
  return bytesOf(*this, 5, bytes, rowCount);
}

void cData::savedAsBinary5(const std::filesystem::path& f, std::int64_t rowCount) {
  recordSave(*this, 5, f, rowCount);
}

std::string cData::binaryImage() const {
  std::string bytes;
  std::int64_t rowCount = 0;
  if (buildBinary(*this, 5, bytes, rowCount) != Fault::none) bytes.clear();
  return bytes;
}

}  // namespace pivora
