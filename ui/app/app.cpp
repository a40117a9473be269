#include "ui/app/app.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/launchline.h"
#include "app/menuenabling.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/master.h"
#include "device/sensor.h"
#include "platform/singleinstance.h"
#include "platform/knownfolders.h"
#include "trial/cdata.h"
#include "ui/app/alertwin.h"
#include "ui/app/eulawin.h"
#include "ui/app/windowmenu.h"
#include "ui/common/catchboundary.h"
#include "ui/common/qtuiservices.h"
#include "ui/common/resources.h"
#include "device/streamer.h"
#include "ui/control/controlwin.h"
#include "ui/live/livewin.h"
#include "ui/live/measuredialogs.h"
#include "ui/control/transferprogresswin.h"
#include "ui/control/storageprompt.h"
#include "device/trialstorage.h"
#include "ui/control/panelindicator.h"
#include "ui/diagnostics/sensorwin.h"
#include "ui/setup/enterfilenamewin.h"
#include "ui/setup/prefwin.h"
#include "ui/setup/setupwin.h"
#include "ui/report/opiesetup.h"
#include "ui/report/printreport.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora {

namespace {
App* instance = nullptr;
}  // namespace

App* app() { return instance; }

App::App() : frame_(std::make_unique<QMainWindow>()) {
  frame_->setWindowTitle("Pivora");
  // The file types are registered once the frame exists and before the
  // application object takes its menu bar (early in start-up).
  PivoraFiles::Initialize();
  mdi_ = new QMdiArea(frame_.get());
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Closing the window in front activates the one it uncovers, not the
  // oldest one (which may lie hidden or behind).
  mdi_->setActivationOrder(QMdiArea::StackingOrder);
  frame_->setCentralWidget(mdi_);
  installMenus();  // the menu bar, its handlers and the Window menu's window list
  alertView_ = std::make_unique<AlertWindowView>(frame_.get());
  agreementPrompt_ = std::make_unique<AgreementWindowPrompt>(frame_.get());
  setAlertView(alertView_.get());
  setAgreementPrompt(agreementPrompt_.get());
  storagePrompt_ = std::make_unique<TrialStorageWindowPrompt>(frame_.get());
  setTrialStoragePrompt(storagePrompt_.get());
  // A trial window's "Store Trial in Tolvek..." stores its trial on the sensor.
  cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  instance = this;
}

App::~App() {
  if (instance == this) instance = nullptr;
  setAlertView(nullptr);
  setAgreementPrompt(nullptr);
  setTrialStoragePrompt(nullptr);
  cWin::storeHook = nullptr;
  uninstallMenus();
  // The windows go before the objects they show.
  if (Globals::ControlWin == controlWin_) Globals::ControlWin = nullptr;
  frame_.reset();
  if (Globals::streamer == streamer_.get()) Globals::streamer = nullptr;
  if (Globals::flasher == flasher_.get()) Globals::flasher = nullptr;
  if (Globals::LiveData == liveData_.get()) Globals::LiveData = nullptr;
  if (Globals::sensor == sensor_.get()) Globals::sensor = nullptr;
  if (Globals::prefs == prefs_.get()) Globals::prefs = nullptr;
  if (Globals::master == master_.get()) Globals::master = nullptr;
}

QMenuBar* App::menuBar() const { return frame_->menuBar(); }

void App::showFrame() {
  // Every window, top-level or in the frame, shows the program's own mark
  // rather than the toolkit's.
  if (const QImage* mark = pivoraquarter60(); mark != nullptr && !mark->isNull()) {
    const QIcon icon(QPixmap::fromImage(*mark));
    QApplication::setWindowIcon(icon);
    frame_->setWindowIcon(icon);
  }
  frame_->showMaximized();
}

void App::Event_Open() {
  if (opened_) return;
  opened_ = true;
  initApp();
}

void App::initApp() {
  showFrame();
  Globals::SLASHCHR = "/";
  Globals::TAB = std::string(1, '\t');
  Globals::CR = std::string(1, '\r');
  // In this order: the live data and the control panel read the preferences
  // record (still at its defaults here) when they are made.
  master_ = std::make_unique<cMaster>();
  Globals::master = master_.get();
  prefs_ = std::make_unique<cPrefs>();
  Globals::prefs = prefs_.get();
  sensor_ = std::make_unique<cSensor>();
  Globals::sensor = sensor_.get();
  liveData_ = std::make_unique<cData>();
  Globals::LiveData = liveData_.get();
  streamer_ = std::make_unique<cStreamer>();
  Globals::streamer = streamer_.get();
  flasher_ = std::make_unique<cFlasher>();
  Globals::flasher = flasher_.get();
  // The panel floats over the frame at the left edge of the screen; start-up
  // shows it once the preferences are read.
  controlWin_ = new cControlWin(frame_.get());
  controlWin_->setWindowFlags(cControlWin::kWindowFlags);  // a parented widget needs them set again
  placeControlWin();
  controlWin_->windowList = [this] { return mdiWindowList(mdi_); };
  controlWin_->makeSetupHook = [this] { return makeSetupWindow(mdi_); };
  // The sensor window belongs to the frame, not to the preferences window that may close first.
  prefWin::openSensorWindowHook = [](QWidget*) { showSensorPropertiesWindow(); };
  prefWin::openOpieSetupHook = [this] { showOpieSetup(frame_.get()); };
  prefWin::askPortAliasHook = [](const std::string& prompt, const std::string& preset) {
    return askPortAlias(prompt, preset, QApplication::activeWindow());
  };
  controlWin_->processHook = [] { processLiveRecording(); };
  controlWin_->trialWindowsHook = [] {
    std::vector<TrialWindow*> windows;
    for (cWin* w : openTrialWindows()) windows.push_back(w);
    return windows;
  };
  controlWin_->openLiveWindowHook = [this] { openLiveWindow(mdi_); };
  setupWin::measureAngleHook = [this] { measureAngle(frame_.get()); };
  setupWin::measureWeightHook = [this] { measureWeight(frame_.get()); };
  setupWin::liveAngleUpdateHook = [] {
    if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->updateAngle();
  };
  Globals::ControlWin = controlWin_;
}

void App::placeControlWin() {
  if (!controlWin_) return;
  QRect available(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry();
  // Once shown under a window manager the panel has a frame (title bar and
  // borders); the whole frame must fit the available area.
  const QMargins frame = controlWin_->isVisible() ? controlWin_->frameMargins() : QMargins();
  placedMargins_ = frame;
  const QRect place = cControlWin::placement(available, frame);
  controlWin_->applyHeight(place.height());
  controlWin_->setGeometry(place);
}

void App::Event_NewDocument() {
  if (started_) return;
  started_ = true;
  if (TestMutex()) {
    requestQuit();
    return;
  }
  startApp(true);
}

void App::Event_OpenDocument(const std::string& item, const std::string& commandLine) {
  // The guard and the start sequence run once per process; a later document
  // event (a file dropped on the running program) only opens its document.
  if (!started_) {
    started_ = true;
    if (TestMutex()) {
      requestQuit();
      return;
    }
    if (!startApp(false)) return;
  }
  // The item's bytes name the file as they are: a name that is not valid
  // UTF-8 would not survive a trip through QString.
  const std::filesystem::path itemPath(std::u8string(item.begin(), item.end()));
  std::error_code ec;
  if (!item.empty() && std::filesystem::exists(itemPath, ec)) {
    // An existing item of another type (a folder, any other file) is
    // ignored without a message; only an item that does not exist can be
    // the launch command line.
    const bool isFile = std::filesystem::is_regular_file(itemPath, ec);
    if (isFile && PivoraFiles::isBinaryTrialFile(item))
      OpenBinary(item);
    else if (isFile && PivoraFiles::isTextTrialFile(item))
      OpenText(item);
    return;
  }
  if (OPIE::OPIEEnabled) parseLaunchLine(commandLine);
}

void App::parseLaunchLine(const std::string& commandLine) {
  // The same line again (letter case aside) is the one already taken over.
  if (Globals::sameText(commandLine, OPIE::OPIESetupStr)) return;
  OPIE::OPIESetupStr = commandLine;
  // Field 1 as the scratch values keep it: the text after its first blank.
  s = commandLine.substr(0, commandLine.find('/'));
  const std::size_t blank = s.find(' ');
  p = blank == std::string::npos ? 0 : static_cast<std::int64_t>(blank) + 1;
  s = s.substr(static_cast<std::size_t>(p));
  const LaunchFields fields = pivora::parseLaunchLine(commandLine);
  if (cData* live = Globals::LiveData) {
    live->prescriptionID = fields.prescriptionID;
    live->id = fields.id;
    if (fields.amplevel) live->amplevel = *fields.amplevel;
    live->ampside = fields.ampside;
    live->bodywt = fields.bodywt;
    if (fields.Porientation) live->Porientation = *fields.Porientation;
    live->sensorHt = fields.sensorHt;
  }
  OPIE::OPIESetupStr = "";
}

bool App::startApp(bool showSplash) {
  if (showSplash && splashHook && !nonInteractiveRun()) splashHook();
  showFrame();
  cPrefs* prefs = Globals::prefs;
  if (!prefs) throw MissingObject();
  if (!prefs->readPrefs()) {
    ui().messageBox("Unable to find program preferences. I will try to create  a new file.");
    if (!prefs->writeprefs()) {
      ui().messageBox("Unable to save preferences file,  this program will close.");
      requestQuit();
      return false;
    }
    if (!prefs->readPrefs()) {
      ui().messageBox(LocalizationStrings::prefNoSaveStr());
      requestQuit();
      return false;
    }
  }
  if (controlWin_) {
    controlWin_->show();
    placeControlWin();
  }
  if (OPIE::OpieCheck()) OPIE::OPIESetupStr = "";
  return true;
}

bool App::TestMutex() { return platform::processInstanceLock().anotherInstanceRunning(); }

void App::CloseMutex() { platform::processInstanceLock().release(); }

void App::quitMe() {
  // A trial with work to lose is asked about first; Cancel keeps the program.
  if (!confirmCloseTrialWindows()) return;
  CloseMutex();
  requestQuit();
}

void App::requestQuit() {
  quitRequested_ = true;
  // Before the event loop runs there is nothing to stop: runPivora sees the
  // request and ends without entering it.
  if (QThread::currentThread()->loopLevel() > 0) {
    // The panel closes the live window first, then every other window.
    if (controlWin_) controlWin_->Event_Close();
    if (frame_) frame_->close();
    QCoreApplication::exit(0);
  }
}

bool App::OpenBinary(const std::string& path) { return showOrOpenBinaryTrial(path) != nullptr; }

bool App::OpenText(const std::string& path) { return showOrOpenTextTrial(path) != nullptr; }

bool App::eventFilter(QObject* watched, QEvent* event) {
  // The window manager frames the panel after it is shown: place it again
  // when its frame changes (a user's move keeps the frame and is left alone).
  if (controlWin_ && watched == controlWin_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
      controlWin_->isVisible() && controlWin_->frameMargins() != placedMargins_) {
    QTimer::singleShot(0, this, [this] { placeControlWin(); });
  }
  // The frame's own close (its close box, Alt+F4) is File > Exit: the same
  // questions, and unless one is cancelled the whole program ends, not the
  // frame alone with the panel still streaming and the instance lock held.
  if (frame_ && watched == frame_.get() && event->type() == QEvent::Close && !quitRequested_) {
    guarded([&] { quitMe(); });
    if (!quitRequested_) {
      event->ignore();
      return true;
    }
  }
  // Whatever changes which document window is in front (one shown, hidden,
  // closed, minimised, restored or raised) brings the menus and the control
  // panel's trial section up to date in one pass.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && mdi_ && sub->mdiArea() == mdi_) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowStateChange:
      case QEvent::ZOrderChange:
        Globals::menuInputsChanged();
        break;
      default:
        break;
    }
  }
  // A document handed to the running program by the system (file open event).
  if (watched == QCoreApplication::instance() && event->type() == QEvent::FileOpen) {
    const auto* open = static_cast<QFileOpenEvent*>(event);
    guarded([&] { Event_OpenDocument(open->file().toStdString(), {}); });
    return true;
  }
  return QObject::eventFilter(watched, event);
}

int runPivora(int argc, char** argv) {
  PivoraApplication application(argc, argv);
  // Every picture and sound goes before the application object, however
  // the program ends.
  ResourceFiles::ReleaseAtExit releaseResources;
  QtUiServices services;
  ScopedUiServices servicesScope(services);
  // Long transfers of the sensor's memory show their progress window.
  installTransferProgressWindow();
  // The trial windows' Print and Save to OPIE commands.
  installReportCommands();
  App pivora;
  int result = 0;
  guarded([&] {
    pivora.Event_Open();
    // Qt has taken its own options out of the arguments by now.
    std::vector<std::string> argvList;
#ifdef Q_OS_WIN
    for (const QString& a : QCoreApplication::arguments()) argvList.push_back(a.toStdString());
#else
    // The bytes the system gave: a file name need not be valid UTF-8, and
    // arguments() would have replaced what is not.
    for (int i = 0; i < argc; ++i) argvList.emplace_back(argv[i]);
#endif
    if (argvList.size() > 1) {
      pivora.Event_OpenDocument(argvList[1], platform::rebuildCommandLine(argvList));
    } else {
      pivora.Event_NewDocument();
    }
  });
  if (pivora.quitRequested()) return 0;
  // For tests and the demo: end as soon as start-up is done.
  if (const char* quit = std::getenv("PIVORA_QUIT_AFTER_START"); quit && *quit && std::string(quit) != "0") {
    // PIVORA_PLAY_SOUNDS (names separated by commas) plays those sounds
    // first and quits while they may still be playing.
    int delay = 0;
    if (const char* sounds = std::getenv("PIVORA_PLAY_SOUNDS"); sounds && *sounds) {
      for (const QString& name : QString::fromUtf8(sounds).split(',', Qt::SkipEmptyParts))
        ui().playSound(name.trimmed().toStdString());
      delay = 200;
    }
    QTimer::singleShot(delay, &pivora, [&pivora] {
      std::printf("frame: %s\n", pivora.frame()->windowTitle().toUtf8().constData());
      for (QMdiSubWindow* w : pivora.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (hasDocumentFrame(w) && !w->isHidden()) std::printf("window: %s\n", w->windowTitle().toUtf8().constData());
      }
      std::fflush(stdout);
      pivora.quitMe();
    });
  }
  result = QApplication::exec();
  return result;
}

}  // namespace pivora
