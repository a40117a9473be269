#pragma once
// cData: one walking trial in memory.  The same class holds the live
// recording (Globals::LiveData), fed packet by packet from the stream, and the
// trial of every trial window, filled by one of the trial file readers.
//
// Step arrays: row k (1 to 6) is step k, row 0 the average step the trial
// window computes.  Within a row, column 1 holds the first sample: the stance
// samples first, then the swing samples.  In a live recording row k holds
// stance k followed by the swing recorded after stance k + 1, and row 6 holds
// no swing.  Every reader uses only steps 1 to StanceComplete.
//
// Every array has its final size from construction on; decoding and
// segmenting a packet allocate nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"

namespace pivora {

// Seventeen values per step, made by cData::CalcStepStats and read by the
// batch analysis.  Element s (1 to 6) is step s; element 0 stays 0.
class stepStats {
 public:
  using Values = std::array<double, 7>;
  Values APInit{};
  Values APMin{};
  Values APMinPCT{};
  Values InitAPXPCT{};
  Values AP45{};
  Values Min45SLP{};
  Values MinPKSlp{};
  Values APMax{};
  Values APMaxPCT{};
  Values APMaxPlus5{};
  Values APMaxMinus5{};
  Values LAstAP{};
  Values ML30{};
  Values ML75{};
  Values Cadence{};
  Values StanceT{};
  Values CycleT{};
};

class cData {
 public:
  static constexpr std::int64_t kMaxSteps = 6;      // steps per recording
  static constexpr std::int64_t kMaxSamples = 300;  // last column of a step row
  static constexpr std::size_t kRows = 7;           // rows 0 to 6
  static constexpr std::size_t kColumns = 301;      // columns 0 to 300
  static constexpr std::size_t kPacketValues = 11;  // elements 0 to 10 (10 is never written)
  // A recording's reset replaces a body weight or sensor height below these
  // (kg, cm) by 40 kg and 30 cm.
  static constexpr double kLeastBodyWeight = 10;
  static constexpr double kLeastSensorHeight = 0.1;

  // Version of the trial file last read: binary 2 to 5, text 1 to 4, 0 for a live recording.
  enum dataversion : std::int64_t { live = 0, v1 = 1, v2 = 2, v3 = 3, v4 = 4, v5 = 5 };

  using PacketArray = std::array<double, kPacketValues>;
  using PhaseArray = std::array<std::int64_t, kPacketValues>;
  using StepRow = std::array<double, kColumns>;
  using StepArray = std::array<StepRow, kRows>;
  using StepIndex = std::array<std::int64_t, kRows>;
  using DataIndex = std::array<std::array<std::int64_t, 2>, kRows>;

  // Runs init, as every new trial data object does before anything else touches it.
  cData();
  ~cData();
  cData(const cData&) = delete;
  cData& operator=(const cData&) = delete;

  // ---- Description of patient and prosthesis ----
  std::string id;
  std::string trialname = "Untitled";
  double trialident = 0;  // seconds since 1904-01-01 00:00:00 local time
  std::int64_t prescriptionID = 0;
  std::int64_t amplevel = Globals::transtibial;
  std::int64_t ampside = Globals::left;
  std::int64_t Porientation = Globals::down;
  double bodywt = 0;    // kg; init raises values below 10 to 40
  double sensorHt = 0;  // cm; init raises values below 0.1 to 30
  double pyrAPOffset = 0;
  double pyrLROffset = 0;
  std::string FLAGstring;
  std::string FOOTstring;
  std::string KNEEstring;
  std::string SUSPENSIONstring;
  std::string notes;

  // ---- File identity ----
  std::int64_t dversion = live;
  std::filesystem::path myFile;  // empty: none

  // ---- Corrections ----
  double gAngleCorrection = 0;  // degrees
  double lrcorrsaved = 0;
  double apcorrsaved = 0;
  double axcorrsaved = 0;
  bool doFirstCorrection = false;

  // ---- The current stream packet (element i is sample i, 0 to 9) ----
  PacketArray LRraw{};
  PacketArray APraw{};
  PacketArray AXraw{};
  PacketArray LRval{};
  PacketArray APval{};
  PacketArray AXval{};
  PacketArray GYROval{};  // radians
  PhaseArray PHASEval{};  // Globals::phase
  std::int64_t packets = 0;
  double sampleTime = 0;  // seconds per sample

  // ---- Gyro integration ----
  bool trackgyro = false;
  bool zeroGyro = false;
  double gOffset = 0;
  double gInstantRate = 0;
  double gAngle = 0;    // degrees, within -180 to 180
  double gHeading = 0;  // radians

  // ---- Segmentation state ----
  bool inStance = false;
  bool inswing = false;
  bool endstance = false;
  std::int64_t samplecount = 0;
  std::int64_t stancecount = 0;
  std::int64_t StanceComplete = 0;
  double stanceDuration = 0;
  double stanceMaxT = 0;
  double stanceMinT = 0;

  // ---- Steps ----
  StepArray LRstepdata{};
  StepArray APstepdata{};
  StepArray AXstepdata{};
  StepArray GYROstepdata{};
  StepIndex STANCEindex{};
  StepIndex SWINGindex{};
  DataIndex dataIndex{};
  std::int64_t lastindex = 0;

  // ---- Results ----
  PacketArray LRmax{};
  PacketArray APmax{};
  PacketArray AXmax{};
  double MAXLRmax = 0;
  double MAXAPmax = 0;
  double MAXAXmax = 0;
  PacketArray IPSILATERALsymmetry{};
  PacketArray CONTRALATERALsymmetry{};
  double LRstanding = 0;
  double APstanding = 0;
  double AXstanding = 0;
  std::unique_ptr<stepStats> stats;

  // ---- Continuous-data spool file ----
  std::filesystem::path spoolfile;      // empty: none chosen
  std::unique_ptr<std::ofstream> spoolTOS;  // open spool stream, or none

  // ---- Reset, include flags, status ----
  // Reset for a new recording.
  void init();
  // Default include flags: the inner steps in, the first, last and average step out.
  void initincludelist();
  // Include flags from the trial window's step list: element k is the check
  // state of row k (row 0 the average step).  Rows beyond the list keep their flag.
  void updateincludelist(const std::vector<bool>& checked);
  // Whether step k (0 to 6) is included; false for any other k.
  bool StepActive(std::int64_t k) const;
  // "Usable Steps = n", or "Looking For Steps..." before the first step.
  std::string StepsStr() const;
  // The same text for `steps`, written into `into` (no allocation once it has
  // room), from the two texts of the language in use.
  static void writeStepsText(std::string& into, std::int64_t steps, std::string_view usable,
                             std::string_view waiting);

  // ---- Stream and single reading ----
  // Decodes one checked 52-byte stream packet, scales its ten samples and
  // drives segmentation; refresh asks the live window to redraw.
  void parseStream(std::span<const std::uint8_t> packet, bool refresh);
  void parseStream(std::string_view packet, bool refresh);
  // Decodes the payload of the reply to "M" into element 0.  Returns true when
  // the line held three numeric fields; a malformed line still fills element 0
  // (missing or non-numeric fields read 0) but returns false.
  bool parseMeasure(std::string_view line);
  // Stream bytes were thrown away or never arrived (frames the line lost, a
  // frame with a wrong checksum, bytes skipped to find a frame start).  No
  // step may be stitched across them: what was not yet whole is dropped and
  // the next stance starts at the next heel strike.  During a continuous
  // recording the spool file gets `lostFrames` frames' worth of rows marked
  // lost, so its rows keep their time.
  void framesLost(std::int64_t lostFrames);
  // The stream was stopped and is starting again (Play after Pause, a window
  // or dialog that paused it, the laser switch): the patient walked on
  // meanwhile, so the step in progress is dropped as after lost frames and
  // the next stance starts at the next heel strike.  Complete steps stay.
  void streamRestarted();

  // ---- Zeroing ----
  void zeroCorrections();
  void zeroAngle();

  // ---- Standing snapshot, symmetry, statistics ----
  void standingsnapshot();
  void logsymmetry();
  void CalcStepStats();

  // ---- Continuous-data spool file ----
  // Asks for the spool file (the dialog opens where new work is saved,
  // PivoraFiles::folderForNewFile) and writes its header; false when
  // cancelled or when the file cannot be written (then no continuous
  // recording may start).
  bool startSpoolFile();
  enum class SpoolStart { cancelled, failed, started };
  // The same, telling a cancelled dialog from a file that could not be made.
  SpoolStart startSpool();
  // Opens spoolfile for appending (closing any stream held before); false
  // when there is no spool file or it cannot be opened.  Used at stream start.
  bool openSpoolForAppend();
  // Closes the spool stream when one is open; rows that cannot reach the
  // disk then are told as a failed row is.
  void closeSpool();

  // ---- Trial files (defined with the file formats, trial/cdata_binary*.cpp
  // and trial/cdata_text*.cpp) ----
  bool readBinary(const std::filesystem::path& f);
  bool readBinary2(const std::filesystem::path& f);
  bool readBinary3(const std::filesystem::path& f);
  bool readBinary4(const std::filesystem::path& f);
  bool readBinary5(const std::filesystem::path& f);
  bool SaveBinary2(const std::filesystem::path& f);
  bool SaveBinary3(const std::filesystem::path& f);
  bool SaveBinary4(const std::filesystem::path& f);
  bool SaveBinary5(const std::filesystem::path& f);
  // SaveBinary5 in two halves, for a file put in place together with others
  // (Save to OPIE): the file's bytes, false (after the save's message) when
  // the trial does not fit a file; then, once those bytes stand at `f`, what
  // a save records (the trial's file, name and rows, the open dialogs' folder).
  bool binary5Bytes(std::string& bytes, std::int64_t& rowCount) const;
  void savedAsBinary5(const std::filesystem::path& f, std::int64_t rowCount);
  // The bytes SaveBinary5 would write now; empty when the trial does not fit
  // a file.  What a trial window compares to tell a change from what was written.
  std::string binaryImage() const;
  bool readtext(const std::filesystem::path& f);
  bool readdata1(const std::filesystem::path& f);
  bool readdata2(const std::filesystem::path& f);
  bool readdata3(const std::filesystem::path& f);
  bool readdata4(const std::filesystem::path& f);
  std::int64_t readint(std::istream& stream);
  bool SaveText2(const std::filesystem::path& f);
  bool SaveText3(const std::filesystem::path& f);
  bool SaveText4(const std::filesystem::path& f);
  // The trial as the device copy (text version 3) stored on the sensor.
  std::string CreateDataString();

 private:
  friend class cDataTestAccess;  // tests drive the private stages one by one

  // Element k: step k takes part in the average, graphs, statistics and
  // analysis; element 0: the average step is shown.  Read through StepActive.
  std::array<bool, kRows> includestep{};

  // Gyro re-zeroing in progress.
  std::int64_t gyroZeroCount = 0;
  double gyroAccumulator = 0;
  // Swing samples stored since the last accepted stance or abandoned swing.
  std::int64_t swingcount = 0;
  // After lost frames: the load seen may be the rest of a stance whose start
  // was lost, so no stance starts before the foot has been off the ground.
  bool awaitHeelStrike = false;

  bool calcMF(std::int64_t i);
  void calcAngle(double rate);
  void stanceState();
  void grabStanceData(std::int64_t first, std::int64_t last);
  void grabSwingData(std::int64_t first, std::int64_t last);
  void flushStance();
  // What lost frames and a restart do to the segmentation.
  void dropStepInProgress();
  void zeroLR();
  void zeroAP();
  void zeroAx();
  void writeSpoolRow(std::int64_t i);
  void writeLostSpoolRow();
  // A spool row could not be written (a full disk): closes the file, cuts a
  // row left half-written, and tells the user once, with its place.
  void spoolWriteFailed();
};

}  // namespace pivora
