// pivora-devicesim: the simulated master unit and sensor on a pseudo-terminal.
// Prints the terminal's path as the first line on standard output, then serves
// until it is killed or its standard input closes.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <vector>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "devicesim/ptyserver.h"

namespace {

// Printed as is for --help or -h; the parsing in main and applyFault has to match the ranges and
// fault names it lists.
const char* kHelp =
    "Usage: pivora-devicesim [options]\n"
    "Simulates the Pivora master unit and Tolvek sensor on a pseudo-terminal.\n"
    "Prints the terminal's path on the first line of standard output, then serves\n"
    "until killed or until standard input closes.  Each line typed on standard\n"
    "input presses the master unit's button for half a second.\n"
    "\n"
    "Versions and values:\n"
    "  --master-version N     master unit version, 1 or 2 (default 2)\n"
    "  --sensor-version N     sensor version byte (default 2)\n"
    "  --master-id TEXT       identity a version-2 master reports (default PM2-0417)\n"
    "  --battery N            battery reading, 0 to 127 (default 100)\n"
    "  --temperature C        sensor temperature in degrees Celsius (default 25)\n"
    "  --weight KG            body weight of the walking patient (default 75)\n"
    "  --walk-on              the patient walks on while the stream is stopped: a\n"
    "                         stream started again goes on where the walk is by now\n"
    "                         (default: every stream starts at the beginning of a swing)\n"
    "  --clock-skew PERCENT   the unit's clock runs that much fast (2) or slow (-2):\n"
    "                         its frames come that much more or less often\n"
    "Memory:\n"
    "  --memory FILE          sensor memory image (raw bytes from address 0, up to 128 KiB)\n"
    "  --erased               erased memory: every byte 255, trial count 255\n"
    "  --store-rate B         a block write is confirmed once stored at B bytes a\n"
    "                         second (default 0: at once; a real sensor stores ~510)\n"
  "  --prompt FORM          how command replies end: crlf (CR LF \">\", the default),\n"
  "                         bare (a bare \">\") or robo (\"Robo\")\n"
  "  --dump-memory FILE     writes the 128 KiB memory image to FILE at start and\n"
  "                         after every memory write (replaced whole each time)\n"
    "Faults:\n"
    "  --fault silence        answers nothing, not even the banner\n"
    "  --fault no-pyramid     sensor commands answered \"No Pyramid\" without a prompt\n"
    "  --fault xducer         sensor commands answered \"XDucer Error\" without a prompt\n"
    "  --fault question       every command answered with a bare \"?\"\n"
    "  --fault drop-echo      block reads come without the echo of the command\n"
    "  --fault bad-checksum=N every N-th stream frame has a wrong checksum\n"
    "  --fault burst          stream frames come six at a time (312 bytes)\n"
    "  --fault burst=N        stream frames come N at a time\n"
    "  --fault endless        replies start and never end\n"
    "  --fault drop-byte=N    every N-th stream frame loses a byte\n"
    "  --fault disconnect=N   the link drops after N stream frames\n"
    "  --fault garbage=N      every N-th stream frame comes after three stray bytes\n"
    "Trial-storage faults:\n"
    "  --fault question-on=TEXT:N  the N-th command starting with TEXT gets \"?\"\n"
    "  --fault question-after-body a complete block-write body is answered \"?\"\n"
    "  --fault silent-after-body=K after K bytes of a block-write body, silence\n"
    "  --fault drop-after-body=K   after K bytes of a block-write body the link drops\n"
    "  --fault garble-read=ADDR    a byte read (E) of decimal ADDR answers \"(Z9)\"\n"
  "Memory-write faults (N counts memory writes from 1: each W command, each\n"
  "block-write header, each block-write body):\n"
  "  --fault refuse-write=N      the N-th write is refused with \"?\", nothing stored\n"
  "  --fault corrupt-write=N     the N-th write is acknowledged, its first byte stored XOR FF\n"
  "  --fault partial-write=N     the N-th write stores half its block, then \"?\"\n"
  "  --fault silent-from-write=N from the N-th write on nothing answers, nothing is stored\n"
  "Temperature-read faults (N counts T commands from 1):\n"
  "  --fault silent-temp=N       the N-th temperature read gets no reply\n"
  "  --fault garble-temp=N       the N-th temperature read is answered \"(Z9)\"\n"
  "  --fault garble-temp         every temperature read is answered \"(Z9)\"\n"
    "  --help                 this text\n";

// Succeeds only if from_chars consumes the whole text, so an empty string or trailing characters
// such as "25C" are rejected.
bool number(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// The same whole-text rule as number, for int; values that overflow int are rejected through the
// errc result.
bool integer(const std::string& text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// The faults of storing and fetching trials, kept apart from the link faults.
bool applyStorageFault(pivora::devicesim::Faults& faults, const std::string& name, const std::string& value) {
  int n = 0;
  // Accepted only without a count.
  if (name == "question-after-body" && value.empty()) {
    faults.questionAfterBody = true;
  } else if (name == "question-on") {
    // rfind splits on the last colon, so the prefix may itself contain colons. "W:3" gives prefix
    // "W" and the third such command, while an empty prefix or a count below 1 is refused.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || !integer(value.substr(colon + 1), n) || n < 1) return false;
    faults.questionPrefix = value.substr(0, colon);
    faults.questionNth = n;
  } else if (name == "silent-after-body" && integer(value, n) && n >= 0) {
    faults.silentAfterBodyBytes = n;
  } else if (name == "drop-after-body" && integer(value, n) && n >= 0) {
    faults.dropAfterBodyBytes = n;
  } else if (name == "garble-read" && integer(value, n) && n >= 0) {
    faults.garbledByteRead = n;
  } else {
    return false;
  }
  return true;
}

// The memory-write and temperature-read faults; n is 0 when the option
// carried no count.
bool applyWriteFault(pivora::devicesim::Faults& faults, const std::string& name, int n) {
  // A missing count arrives as 0, so every one of these names needs "=N" with N at least 1.
  if (n <= 0) return false;
  if (name == "refuse-write") faults.refuseWrite = n;
  else if (name == "corrupt-write") faults.corruptWrite = n;
  else if (name == "partial-write") faults.partialWrite = n;
  else if (name == "silent-from-write") faults.silentFromWrite = n;
  else if (name == "silent-temp") faults.silentTemperatureRead = n;
  else if (name == "garble-temp") faults.garbledTemperatureRead = n;
  else return false;
  return true;
}

// Writes the whole memory image beside the file and renames it over the file,
// so a reader never sees half an image.
void dumpMemory(const std::string& file, const std::vector<std::uint8_t>& memory) {
  const std::string temporary = file + ".part";
  {
    // trunc discards any leftover ".part" file from an earlier dump.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    // If the write failed, the target file is left as it was and the partial file stays behind.
    if (!out) return;
  }
  // The rename's result is not checked, so a failed rename goes unreported.
  std::rename(temporary.c_str(), file.c_str());
}

bool applyFault(pivora::devicesim::Faults& faults, const std::string& spec) {
  // With no '=', eq is npos and substr(0, npos) yields the whole spec as the name.
  const auto eq = spec.find('=');
  const std::string name = spec.substr(0, eq);
  int n = 0;
  // hasN is false for a missing, non-numeric, zero or negative count. Names needing a count then
  // fall through to the later helpers, which reject them.
  const bool hasN = eq != std::string::npos && integer(spec.substr(eq + 1), n) && n > 0;
  if (name == "silence") faults.silence = true;
  else if (name == "no-pyramid") faults.noPyramid = true;
  else if (name == "xducer") faults.xducer = true;
  else if (name == "question") faults.question = true;
  else if (name == "drop-echo") faults.dropEcho = true;
  else if (name == "burst") {
    faults.burst = true;
    // A bare "burst" keeps the default frame count, while "burst=" with a bad count is refused.
    if (hasN) faults.burstFrames = n;
    else if (eq != std::string::npos) return false;
  }
  else if (name == "endless") faults.endless = true;
  else if (name == "bad-checksum" && hasN) faults.badChecksumEvery = n;
  else if (name == "drop-byte" && hasN) faults.dropByteEvery = n;
  else if (name == "disconnect" && hasN) faults.disconnectAfterFrames = n;
  else if (name == "garbage" && hasN) faults.garbageEvery = n;
  else if (name == "garble-temp" && eq == std::string::npos) faults.garbledTemperatureRead = -1;
  else if (applyWriteFault(faults, name, hasN ? n : 0)) return true;
  else return applyStorageFault(faults, name, eq == std::string::npos ? std::string() : spec.substr(eq + 1));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  pivora::devicesim::Config config;
  std::string dumpFile;
  // Options are applied in order, so a later option overrides an earlier one. For example,
  // --erased and --memory each replace the memory image.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the next argument by advancing i, and fails when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    double d = 0;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--master-version") {
      // integer stores into the config before the range check, which is harmless because a
      // rejected value ends the program.
      ok = value(v) && integer(v, config.masterVersion) && (config.masterVersion == 1 || config.masterVersion == 2);
    } else if (arg == "--sensor-version") {
      ok = value(v) && integer(v, config.sensorVersion) && config.sensorVersion >= 0 && config.sensorVersion < 256;
    } else if (arg == "--master-id") {
      ok = value(config.masterId);
    } else if (arg == "--battery") {
      ok = value(v) && integer(v, config.battery) && config.battery >= 0 && config.battery < 128;
    } else if (arg == "--temperature") {
      ok = value(v) && number(v, d);
      config.temperature = d;
    } else if (arg == "--weight") {
      ok = value(v) && number(v, d) && d > 0;
      config.bodyWeightKg = d;
    } else if (arg == "--store-rate") {
      ok = value(v) && number(v, d) && d >= 0;
      config.storeBytesPerSecond = d;
    } else if (arg == "--clock-skew") {
      ok = value(v) && number(v, d) && d > -50 && d < 50;
      // A percentage of 2 gives a rate of 1.02 and -2 gives 0.98. The open range of -50 to 50
      // keeps the rate positive.
      config.clockRate = 1 + d / 100;
    } else if (arg == "--walk-on") {
      config.walkOnWhileStopped = true;
    } else if (arg == "--erased") {
      config.memory = pivora::devicesim::erasedMemory();
    } else if (arg == "--memory") {
      ok = value(v);
      if (ok) {
        std::ifstream in(v, std::ios::binary);
        ok = static_cast<bool>(in);
        if (ok) {
          config.memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          // Shorter images are padded with 255, the erased byte value, up to kMemorySize, and
          // longer ones are cut to it. An empty file therefore becomes a fully erased image.
          config.memory.resize(pivora::devicesim::kMemorySize, 255);
        }
      }
    } else if (arg == "--prompt") {
      ok = value(v) && (v == "crlf" || v == "bare" || v == "robo");
      // The crlf form maps to CR LF followed by ">".
      if (ok) config.prompt = v == "bare" ? ">" : v == "robo" ? "Robo" : "\r\n>";
    } else if (arg == "--dump-memory") {
      ok = value(dumpFile) && !dumpFile.empty();
    } else if (arg == "--fault") {
      ok = value(v) && applyFault(config.faults, v);
    } else {
      ok = false;
    }
    // Exit status 2 means the command line was rejected, and nothing has been started at that
    // point.
    if (!ok) {
      std::cerr << "pivora-devicesim: bad option " << arg << " (see --help)\n";
      return 2;
    }
  }
  // The default image is built only after all options are read, so --sensor-version counts
  // wherever it appears.
  if (config.memory.empty()) config.memory = pivora::devicesim::defaultMemory(config.sensorVersion);

  pivora::devicesim::PtyServer server(config);
  if (!dumpFile.empty()) {
    auto& device = server.device();
    // The first dump happens before the terminal is created, so the file exists before the path is
    // printed.
    dumpMemory(dumpFile, device.memory());
    // The callback captures the device by reference, which relies on the server outliving serve,
    // and takes dumpFile by copy.
    device.onMemoryWritten = [&device, dumpFile] { dumpMemory(dumpFile, device.memory()); };
  }
  std::string error;
  // create fills error with the reason when it fails, and the program exits with status 1.
  if (!server.create(error)) {
    std::cerr << "pivora-devicesim: " << error << "\n";
    return 1;
  }
  // The unit is switched on before its path is announced.
  server.switchOn();
  // endl flushes, so a parent process reading the first line gets the path at once.
  std::cout << server.path() << std::endl;
  // serve watches standard input for button presses, and its result becomes the exit status.
  return server.serve(STDIN_FILENO);
}
