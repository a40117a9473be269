#pragma once
// The application object: the frame window, the start-up chain, the global
// objects, the single-instance guard, documents passed at launch and the
// way out.  Exactly one exists while the program runs (see app()).
#include <QMargins>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMainWindow;
class QMdiArea;
class QMenuBar;

namespace pivora {

class cControlWin;
class cData;
class cFlasher;
class cMaster;
class cSensor;
class cStreamer;
class cPrefs;
class AlertWindowView;
class AgreementWindowPrompt;
class TrialStorageWindowPrompt;
class PivoraMenu;
class MdiWindowStack;
class MenuDispatcher;

class App : public QObject {
 public:
  // Version data, shown by the about window.
  static constexpr int MajorVersion = 1;
  static constexpr int MinorVersion = 6;
  static constexpr int BugVersion = 0;
  static constexpr int NonReleaseVersion = 4;
  static constexpr const char* StageCode = "final";
  static constexpr const char* ShortVersion = "1.6";
  static constexpr const char* LongVersion = "1.6";
  static constexpr const char* PackageInfo = "";

  // The maker's web page and the support address (Help menu, agreement text).
  static constexpr const char* kWebSite = "https://www.example.com/pivora";
  static constexpr const char* kSupportMail = "support@example.com";

  // Builds the frame window ("Pivora", an MDI area, an empty menu bar) and
  // registers the object as the application object.  Shows nothing yet.
  App();
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  QMainWindow* frame() const { return frame_.get(); }
  QMdiArea* mdiArea() const { return mdi_; }
  QMenuBar* menuBar() const;

  // The application events: Open once, then one document event.
  void Event_Open();
  void Event_NewDocument();
  // item: the first launch argument, or empty.  commandLine: the launch line
  // as the platform layer rebuilt it (used when the item is no file).
  void Event_OpenDocument(const std::string& item, const std::string& commandLine);

  // Creates the global objects; called by Event_Open only.
  void initApp();
  // The start sequence: splash, frame, preferences, control panel, OPIE
  // settings.  False when it ended the program.
  bool startApp(bool showSplash);
  // True when another copy of the program runs.  Tested once per process.
  bool TestMutex();
  void CloseMutex();
  // Closes the guard and asks the framework to quit.
  void quitMe();
  bool quitRequested() const { return quitRequested_; }

  // Trial files passed as a document; the trial-file openers fill these in.
  bool OpenBinary(const std::string& path);
  bool OpenText(const std::string& path);
  // Fetches a trial stored on the sensor into a new trial window.
  void RetrieveDataFromSP();

  // The splash window's part of startApp(true); the about window installs it.
  std::function<void()> splashHook;

  // The menu bar, the frame's window list and the menu layer (appcommands.cpp).
  PivoraMenu* pivoraMenu() const { return menu_; }
  MdiWindowStack* windowStack() const { return windows_.get(); }
  MenuDispatcher* menuDispatcher() const { return dispatcher_; }

  // Registers the application's twenty menu handlers by item name.
  void _ApplicationAddMenuHandlers();
  // The application's menu commands, each bound to the item of its name.
  bool _PivoraConnect_Action();
  bool _PivoraReset_Action();
  bool _PivoraShutDown_Action();
  bool _PivoraSupportWinMenu_Action();
  bool _ControlToggleLaser_Action();
  bool _ControlZeroValues_Action();
  bool _EmailHelp_Action();
  bool _fileimport_Action();
  bool _FileNewConnection_Action();
  bool _FileOpenRecord_Action();
  bool _FilePageSetup_Action();
  bool _FileQuit_Action();
  bool _fileRetrieveData_Action();
  bool _HelpAboutPivora_Action();
  bool _helpwebsite_Action();
  bool _NewTrial_Action();
  bool _PrefMenu_Action();
  bool _prosthesisMenu_Action();
  bool _WindowTileWindows_Action();
  bool _FileStrBatchAnalysis_Action();

  // Scratch of the launch line parse: position of the first blank in field 1,
  // and field 1 (then the text after that blank).
  std::int64_t p = 0;
  std::string s;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFrame();
  // Places the control panel so its frame fits the screen's available area.
  void placeControlWin();
  void installMenus();
  void uninstallMenus();
  void parseLaunchLine(const std::string& commandLine);
  void requestQuit();

  std::unique_ptr<QMainWindow> frame_;
  QMdiArea* mdi_ = nullptr;
  std::unique_ptr<AlertWindowView> alertView_;
  std::unique_ptr<AgreementWindowPrompt> agreementPrompt_;
  std::unique_ptr<TrialStorageWindowPrompt> storagePrompt_;
  PivoraMenu* menu_ = nullptr;                // owned by the frame
  std::unique_ptr<MdiWindowStack> windows_;
  MenuDispatcher* dispatcher_ = nullptr;      // owned by this object
  // The global objects start-up creates, kept for the whole run.
  std::unique_ptr<cMaster> master_;
  std::unique_ptr<cPrefs> prefs_;
  std::unique_ptr<cSensor> sensor_;
  std::unique_ptr<cData> liveData_;
  std::unique_ptr<cStreamer> streamer_;
  std::unique_ptr<cFlasher> flasher_;
  cControlWin* controlWin_ = nullptr;  // owned by the frame
  QMargins placedMargins_;             // the panel's frame when it was placed
  bool opened_ = false;       // Event_Open ran
  bool started_ = false;      // the guard and the start sequence ran
  bool quitRequested_ = false;
};

// The application object; nullptr before it is made and after it is gone.
App* app();

// The program from the process entry to the end of the event loop.
int runPivora(int argc, char** argv);

}  // namespace pivora
