#include "device/trialstorage.h"

#include <charconv>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/master.h"
#include "device/sensor.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/fileio.h"
#include "trial/trialfilecommon.h"

namespace pivora {

namespace {

TrialStoragePrompt* currentPrompt = nullptr;

TrialStoragePrompt& cancellingPrompt() {
  static TrialStoragePrompt instance;
  return instance;
}

ControlPanel& panel() {
  if (!Globals::ControlWin) throw MissingObject();
  return *Globals::ControlWin;
}

cMaster& master() {
  if (!Globals::master) throw MissingObject();
  return *Globals::master;
}

cSensor& sensor() {
  if (!Globals::sensor) throw MissingObject();
  return *Globals::sensor;
}

// The count byte as the sensor reports it: one or two hexadecimal digits and
// nothing else.  -1 for anything else (a garbled or refused read).
std::int64_t countFromReply(const std::string& payload) {
  if (payload.empty() || payload.size() > 2) return -1;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(payload.data(), payload.data() + payload.size(), value, 16);
  if (ec != std::errc() || end != payload.data() + payload.size()) return -1;
  return value;
}

void message(const std::string& text) { ui().messageBox(text); }

}  // namespace

TrialStoragePrompt& trialStoragePrompt() { return currentPrompt ? *currentPrompt : cancellingPrompt(); }

void setTrialStoragePrompt(TrialStoragePrompt* prompt) { currentPrompt = prompt; }

ScopedTrialStoragePrompt::ScopedTrialStoragePrompt(TrialStoragePrompt& prompt) : previous_(currentPrompt) {
  currentPrompt = &prompt;
}

ScopedTrialStoragePrompt::~ScopedTrialStoragePrompt() { currentPrompt = previous_; }

namespace trialstorage {
std::string bodyHeader(std::int64_t start, std::int64_t length) {
  std::string address = comtext::hex(start);
  if (address.size() < 6) address.insert(0, 6 - address.size(), '0');
  return "L" + address + " " + comtext::hex(length - 1) + " 5A";
}
}  // namespace trialstorage

bool StoreOnSP(cData& trial) {
  ControlPanel& p = panel();
  cMaster& m = master();
  // Whichever exchange of the store finds the line gone (the count, the
  // header, the body, the directory entry), the link ends shown lost.
  LinkLostCheck lineCheck;
  cSensor& s = sensor();
  cCom& com = Globals::link();
  p.UIPause();
  p.setDataLink(Globals::busy, LocalizationStrings::DataPausedStr());
  m.stopData(m.laserpowered, true);
  // Cancelled in the stop's window: the store ends there.
  if (com.cancelled()) return false;
  p.ResetSteps();
  // On other sensors the first directory entries overlap the axial slope text.
  if (m.mversion != trialstorage::kStorageVersion || s.sversion != trialstorage::kStorageVersion) {
    Globals::alert(1, "This version of Tolvek does not support file storage.");
    return false;
  }

  const std::string name = trialStoragePrompt().askTrialName(trial.trialname);
  if (name.empty()) return false;
  trial.trialname = fileio::lineSafe(name);

  const std::string text = trial.CreateDataString();
  if (text.empty()) {
    message(LocalizationStrings::writeToSPFail());
    return false;
  }
  const auto length = static_cast<std::int64_t>(text.size());
  if (length > sensormap::kMaxTrialLength) {
    message(LocalizationStrings::SPLowMemStr());
    return false;
  }

  // Every failure from here on is told through the link: over a line it
  // found lost (and told) the store's own message stays silent.
  auto failed = [&](const std::string& text) {
    com.tellFailure(text);
    return false;
  };
  // A count that cannot be read is never taken as 0: that would store over
  // the first trial.
  if (!com.cmd("E" + comtext::hex(sensormap::kDirectoryCount))) return failed(LocalizationStrings::MemErr());
  std::int64_t count = countFromReply(com.reply());
  if (count < 0) return failed(LocalizationStrings::MemErr());
  if (count == 255) count = 0;  // erased memory: no trials yet
  if (count >= sensormap::kMaxEntries) {
    message(LocalizationStrings::SPLowMemStr());
    return false;
  }
  const std::int64_t start = s.nextAvailableAddress(count);
  // Unreadable, or a damaged entry pointing into the calibration.
  if (start < sensormap::kFirstTrial) return failed(LocalizationStrings::MemErr());
  // The last byte may be 0x1FFFE at most.
  if (start + length > sensormap::kLastAddress) {
    message(LocalizationStrings::SPLowMemStr());
    return false;
  }

  // A line lost on the way (the device gone) is a lost link, as the stream
  // poller shows it: the link has its owner show the lights before the one
  // message.
  auto commandFailed = [&] {
    com.showLineLost();
    return failed(LocalizationStrings::CmdErrStr());
  };
  if (!com.writeDataCmd(trialstorage::bodyHeader(start, length))) return commandFailed();
  // A body that ended early (cancel, time-out, refusal, the line lost) ends
  // the store: the sensor may still be taking bytes, so nothing more is sent.
  if (!com.writeData(text)) return commandFailed();
  com.port().poll();
  com.port().readAll();

  if (!s.AddFileToDirectory(count, start, length, trial.trialname)) return failed(LocalizationStrings::CmdErrStr());
  return true;
}

bool RetrieveFromSp(cData& trial, std::int64_t start, std::int64_t size) {
  // Decided before any traffic: nothing to fetch, or an entry that does not
  // lie inside the memory.
  if (size == 0) {
    Globals::modalalert(1, "File has zero length");
    return false;
  }
  if (size < 0 || start < 0 || start + size - 1 > sensormap::kLastAddress) {
    message(LocalizationStrings::MemErr());
    return false;
  }
  cMaster& m = master();
  m.stopData(m.laserpowered, true);
  cCom& com = Globals::link();
  // Cancelled in the stop's window: the read ends there.
  if (com.cancelled()) return false;
  panel().ResetSteps();

  // A line found lost or silent in the read is shown lost by the link.
  if (!com.getData(start, size, true)) return false;
  // Exactly the stored bytes: a ")" inside the text is part of it.
  const std::string text = com.datareply;
  if (static_cast<std::int64_t>(text.size()) != size) return false;
  const auto file = trialfile::transferFile();
  if (!platform::writeFileAtomically(file, text)) return false;
  return trial.readtext(file);
}

}  // namespace pivora
