/*
 * Holds the program's 309 display texts as a fixed table of name and English pairs, with one
 * accessor per row. Each accessor reads its row by position and passes a key of the form
 * "LocalizationStrings.<name>" to GetLocalizedString. GetLocalizedString returns the English
 * default and ignores both the key and the language, so every accessor yields its row's English
 * text. byName finds a row by its exact name at run time, and count reports the table size. Each
 * accessor's index must match its row's position, so inserting or removing a row means renumbering
 * every accessor after it.
 */
#include "app/localizationstrings.h"

#include <algorithm>
#include <array>

namespace pivora::LocalizationStrings {

namespace {
// One table row: the accessor's name and its English text. Both views refer to string literals, so
// they stay valid for the whole run.
struct Entry {
  std::string_view name;
  std::string_view english;
};

// Rows follow the same order as the accessors below. More than 309 initializers fail to compile,
// and fewer would leave empty rows at the end.
constexpr std::array<Entry, 309> kTexts{{
    {"AALangNameStr", "English"},
    {"AboutStr", "About Pivora..."},
    {"acceptText", "I Accept"},
    {"ActionMenuStr", "Action! Start New Trial..."},
    {"AdequateStr", "The measurements indicate that the prosthesis may be adequately aligned."},
    {"Alignanalysisstr", "Alignment Analysis"},
    {"alignspinstructions", "Align laser to line of progression. When not moving, push Check button on Pivora Master. Have client walk normally in the intended direction at least 3 steps."},
    {"AlkStr", "Alkaline"},
    {"analyzegaitstr", "Analyze Gait..."},
    {"AnalyzeStr", "Analyze..."},
    {"AnatStr", "Anatomical"},
    {"AngleStr", "Angle"},
    {"AngleToLOPStr", "Angle To Line of Progression"},
    {"AntbalStr", "Anterior Bias"},
    {"AntBrimPressureStr", "The socket is causing excessive proximal anterior brim pressure."},
    {"AnteriorStr", "Anterior"},
    {"AnteriorStr1", ""},
    {"AnteriorStr2", ""},
    {"AnteriorStr3", ""},
    {"APPyrOffsetStr", "Anterior Posterior Pyramid Offset"},
    {"apstr", "Anterior Posterior"},
    {"AutoResetHelpStr", "Selecting this option will automatically reset the no load axial calibration during each swing phase."},
    {"AutoScaleStr", "Auto Scale Graphs"},
    {"AutoZeroAxStr", "Auto Zero Axial Load"},
    {"AverageStr", "Average"},
    {"BattStr", "Battery"},
    {"battstr1", "Batteries low."},
    {"battstr2", "Batteries very low."},
    {"battstr3", "Batteries exhausted."},
    {"battTypeStr", "NiMH and Alkaline batteries have different voltages and this setting must match the batteries used."},
    {"BluetoothMenustr", "Make Bluetooth Connection..."},
    {"BodyWtStr", "Body Weight"},
    {"BTConnectedStr", "Pivora Connected"},
    {"BTERR1", "Bluetooth access denied."},
    {"BTErr2", "Bluetooth not found."},
    {"bterr3", "Bluetooth device invalid."},
    {"BTErr4", "Communication time out."},
    {"BTErr6", "Bluetooth Error"},
    {"BTStr", "Bluetooth"},
    {"bytestorestr", " bytes stored."},
    {"CaIOptStr", "Optimizing Range"},
    {"CalErr", "Calibration Error"},
    {"CalStr", "Calibrating..."},
    {"Cancelstr", "Cancel"},
    {"CloseStr", "Close Window"},
    {"CmdErrStr", "Command Error"},
    {"ConnectFailStr", "No Connection"},
    {"ConnectingStr", "Connecting..."},
    {"ConnectionStr", "Bluetooth Status"},
    {"ConnectStr", "Connect"},
    {"ConnectToStr", "Connect to"},
    {"ContralateralAbbrev", "Contra"},
    {"ControlPanelStr", "Control Panel"},
    {"Controlstr", "Control"},
    {"CoronalStr", "Coronal Moment"},
    {"CorrectAngleHelpStr", "Measurements will be corrected for sensor rotation to reflect True AP and ML moments."},
    {"CorrectAngleStr", "Correct for Pyramid Angle"},
    {"DataPausedStr", "Data Paused"},
    {"DataStartStr", "Data Starting"},
    {"DataStopStr", "Data Stopped"},
    {"DataStr", "Data"},
    {"DateStr", "Date"},
    {"DefinitionStr", "Prosthesis Definition"},
    {"DegStr", "Deg"},
    {"DisconnectStr", "Disconnected"},
    {"DoneStr", "Done"},
    {"DorsiflexedStr", "Dorsiflexed"},
    {"DynPylStr", "Dynamic Pylon"},
    {"DYnStr", "Dynamic Response"},
    {"ECStr", "Electronic Control"},
    {"EditPortName", "Edit Port Name"},
    {"EmailStr", "Email Pivora Technical Support..."},
    {"enableAnalysisStr", "Enable Analysis"},
    {"EnterNameStr", "Enter a name for this connection."},
    {"EraseAllStr", "Erase All"},
    {"errStr0", "No Error"},
    {"errStr1", "Error"},
    {"errstr10", "Unable to set temperature compensation."},
    {"errStr2", "Temperature out of range."},
    {"errStr3", "Unable to read Tolvek."},
    {"errstr7", "Error trying to create a walking Trial from Live Pivora data."},
    {"errstr8", "Tolvek not connected."},
    {"errStr9", "Error saving data to file."},
    {"exportstr", "Export..."},
    {"ExtensionStr", "Extension"},
    {"FastStr", "Fast"},
    {"FileBadTypestr", "File type not recognized."},
    {"filenotopenstr", "The file could not be opened."},
    {"FileStr", "File"},
    {"FlexionStr", "Flexion"},
    {"FootShortStr", "Foot"},
    {"FootStr", "Foot"},
    {"foursecondscalestr", "4 Second Graph"},
    {"fullstop", "."},
    {"FunctionLevelStr", "Physical Function Level"},
    {"GaitAnalysisComplete", "Gait analysis complete."},
    {"GaitAnalysisStr", "Gait Analysis"},
    {"GaitStatusStr", "Gait Data"},
    {"greenzonestr", "Show Green Band"},
    {"heelstr", "Heel"},
    {"helpAction", "Action! Watch For New Steps"},
    {"HelpBTStr", "Make Bluetooth connection with computer"},
    {"HelpLaserStr", "Laser line control- Push to switch on, push again to switch off"},
    {"HelpProcessStepsStr", "Click to create a Pivora trial from the last steps found."},
    {"helpresetnoload", "Reset No Load Condition On Pivora"},
    {"HelpSetupStr", "Enter prosthesis measurements and component configuration"},
    {"helpstopstream", "Stop Data Stream From Pivora"},
    {"HelpStr", "Help"},
    {"helpstreamdata", "Stream Gait Data"},
    {"hitkeystr", "Click or hit any Key to Continue"},
    {"IDErrStr", "ID Error"},
    {"IDStr", "Identifier"},
    {"importstr", "Import..."},
    {"includeStr", "Include"},
    {"InitialContactStr", "Initial Contact"},
    {"initStr", "Initializing"},
    {"IsTooStr", "is too"},
    {"isTooStr2", ""},
    {"k1str", "1- Potential to transfer"},
    {"k2Str", "2- Can ambulate at single cadence"},
    {"k3Str", "3- Can ambulate at varied cadence"},
    {"k4Str", "4- Exceeds typical abilities"},
    {"kFileQuit", "E&xit"},
    {"kneedecreasestabilitystr", "You can decrease the stability of the knee by translating the socket posteriorly with respect to the knee."},
    {"kneeflexionearlystancestr", "\"The knee has a flexion moment in early stance. "},
    {"KneeIncreaseStabilityStr", "You can increase the stability of the knee by translating the socket anteriorly with respect to the knee."},
    {"KneeMInimalStanceStabilityStr", "The knee has minimal stance stability. "},
    {"KneeStabilityInefficientStr", "Knee alignment may be too stable for efficient initiation of swing phase."},
    {"kneestancecontrolrequiredstr", "The patient could be unstable if the knee does not have properly adjusted stance flexion control feature, but is beneficial if the knee is stable."},
    {"kneeStr", "Knee"},
    {"kneetooStableStr", "The knee is requiring excessive flexion moment to initiate swing phase at the end of stance. "},
    {"LanguageStr", "Language"},
    {"laserstr", "Laser"},
    {"LaserSwitchStr", "Laser Switch"},
    {"LatBalStr", "Lateral Bias"},
    {"LateralStr", "Lateral"},
    {"LateralStr1", ""},
    {"LateralStr2", ""},
    {"LateralStr3", ""},
    {"LeftStr", "Left"},
    {"levelStr", "Level"},
    {"LiveDataWinStr", "Live Pivora™ Data"},
    {"livestr", "Live"},
    {"LoosenStr", "Loosen"},
    {"LoosenStr1", " "},
    {"LOPoffsetStr", "Degrees from line of progression."},
    {"LOPStr", "Line of Progression"},
    {"LowWeightStr", "Too little weight to determine alignment."},
    {"ManLockStr", "Manual Lock"},
    {"MAStr", "Multi Axis"},
    {"measureHelpStr", "You must have a live connection before you can use the system to measure the angle."},
    {"MeasureSPAngleStr", "Measure Tolvek Angle"},
    {"MeasureStr", "Measure"},
    {"MedialStr", "Medial"},
    {"MedialStr1", ""},
    {"MedialStr2", ""},
    {"MedialStr3", ""},
    {"MemErr", "Error Reading Memory"},
    {"MetricStr", "Metric"},
    {"MidStanceStr", "Midstance"},
    {"Midswingstr", "Midswing"},
    {"MLPyrOffsetStr", "Medial Lateral Pyramid Offset"},
    {"MLStr", "Medial Lateral"},
    {"MomentBalanceStr", "Torque Balance"},
    {"MomentStr", "Moment"},
    {"NameStr", "Name"},
    {"NewSetupStr", "New Prosthesis Setup..."},
    {"NIMHStr", "NiMH Rechargeable"},
    {"noAcceptText", "I Do Not Accept"},
    {"noFilesonSP", "No Trials Found On Tolvek!"},
    {"noPrevBluetoothStr", "There is not a previously saved Bluetooth connection for Pivora. Please select one from the connection list.\r"},
    {"noSpaceStr", " "},
    {"NotesStr", "Notes"},
    {"nowinstr", "No Windows Open"},
    {"OKStr", "OK"},
    {"onesecondscalestr", "1 Second Graph"},
    {"OpenStr", "Open"},
    {"OrStr", "OR"},
    {"OtherStr", "Other"},
    {"PageSetupStr", "Page Setup..."},
    {"PatientStr", "Patient"},
    {"pauseStr", "Data Paused"},
    {"PercentBodyStr", "Percent Body Weight"},
    {"PFStr", "Polycentric Friction"},
    {"PHStr", "Polycentric Hydraulic"},
    {"PinStr", "Pin or Lanyard"},
    {"PivoraWebStr", "Pivora Web Site..."},
    {"PlantarDorsiStr", "Plantar-Dorsiflexion"},
    {"plantarflexedstr", "Plantarflexed"},
    {"PlzWaitStr", "Please Wait..."},
    {"portStr", "Port"},
    {"PosteriorStr", "Posterior"},
    {"PosteriorStr1", ""},
    {"PosteriorStr2", ""},
    {"PosteriorStr3", ""},
    {"PPStr", "Polycentric Pneumatic"},
    {"PrefMenuStr", "Preferences"},
    {"prefNoSaveStr", "Unable to save preferences."},
    {"PrintStr", "Print..."},
    {"processStr", "Process Steps"},
    {"proDetailStr", "Prosthesis Details"},
    {"ProgExtStr", "Program Extensions"},
    {"prosetupstr", "Prosthesis Setup"},
    {"ProSignStr", "Prosthetist Signature"},
    {"ProsthesisAbbrev", "Prosth"},
    {"ProsthesisDefStr", "Prosthesis Defined"},
    {"PwrOffstr", "Power Off"},
    {"PyramidStatusStr", "Pyramid Status"},
    {"PyrDnStr", "Pyramid Points Down"},
    {"PyrNotReadyStr", "Pyramid Not Ready"},
    {"PyrUpStr", "Pyramid Points Up"},
    {"readingSPStr", "Reading Pyramid..."},
    {"ReadStr", "Read"},
    {"ReadyStr", "Check Light Is On"},
    {"RecordStr", "Record Continuously to Disk..."},
    {"RecStopStr", "Recording Stopped"},
    {"ReinitStr", "Re-Initialize Pivora System"},
    {"RequiredInfoStr", "Required Information"},
    {"resetzerostr", "Reset No Load on Tolvek"},
    {"RetrieveData", "Retrieve Trial from Tolvek..."},
    {"retrieveDataFailStr", "Retrieving trial from pyramid failed."},
    {"rightstr", "Right"},
    {"SACHStr", "SACH"},
    {"SAFStr", "Single Axis Friction"},
    {"sagittalstr", "Sagittal Moment"},
    {"SAHStr", "Single Axis Hydraulic"},
    {"SampleRateHelpStr", "100 samples per second is the default."},
    {"SampleStr", "Sample Rate"},
    {"SAPStr", "Single Axis Pneumatic"},
    {"SAStr", "Single Axis"},
    {"savebtnstr", "Save"},
    {"SaveFileStr", "Save File to Computer..."},
    {"SavingStr", "Saving"},
    {"ScrewStr", "screw"},
    {"SecStr", "Sec"},
    {"SelectStr", "Select"},
    {"SetupStr", "Setup"},
    {"ShutdownStr", "Shut Down Pivora System"},
    {"sideStr", "Side"},
    {"SleeveStr", "Sleeve (Non-Suction)"},
    {"SlowStr", "Slow"},
    {"SnapshotStr", "Snapshot"},
    {"SNSStr", "Swing and Stance"},
    {"SPActiveStr", "Tolvek Ready"},
    {"SPDataStr", "Tolvek Data"},
    {"SPHtStr", "Floor to Pyramid Height"},
    {"SPLowMemStr", "Not Enough Memory in Pyramid"},
    {"spMountStr", "Tolvek Mounting"},
    {"SPStr", "Tolvek"},
    {"StanceFlexStr", "Stance Flexion"},
    {"StanceplotStr", "Stance Graph"},
    {"stancestr", "Stance"},
    {"StanceTimeHelpStr", "Set slower if missing most steps, faster if missing occassionally."},
    {"StanceTimeStr", "Stance Time"},
    {"StandBalStr", "Standing Balance"},
    {"StandingStr", "Standing"},
    {"StartErrStr", "Start Error"},
    {"StepStr", "Step"},
    {"StoreData", "Store Trial in Tolvek..."},
    {"str1", "Unable to read Pivora Preferences."},
    {"str3", "Select a Pivora File..."},
    {"str4", "File: "},
    {"str6", "Press the Start button on Pivora before proceeding. The amber Check light should illuminate on the Pivora Master."},
    {"str7", "The prosthesis should be upright, not moved and not weightbearing until the Tolvek calibration is complete."},
    {"strapStr", "Strap"},
    {"SuctionStr", "Suction Valve"},
    {"supportwinStr", "Technical Support Information..."},
    {"SuspensionStr", "Suspension"},
    {"SwingPlotStr", "Swing Graph"},
    {"SwingStr", "Swing"},
    {"tfStr", "Transfemoral"},
    {"TheFootStr", "the foot"},
    {"thenStr", "Then"},
    {"TightenStr", "tighten"},
    {"TightenStr1", " "},
    {"TileStr", "Tile Windows"},
    {"timestr", "Time"},
    {"ToeOffStr", "Toe Off"},
    {"ToeStr", "Toe"},
    {"TopViewStr", "Top View"},
    {"TorStr", "Torsion Adaptor"},
    {"tracklive", "Track Angle Live"},
    {"TranslateAnteriorStr", "Translate anteriorly if possible"},
    {"translateStr", "translate"},
    {"translateStr1", " "},
    {"TrialStr", "Trials"},
    {"ttStr", "Transtibial"},
    {"turnsstr", "turns"},
    {"typeStr", "Type"},
    {"UnitsStr", "Units"},
    {"UnsavedStr", "Unsaved"},
    {"untitledStr", "Untitled Pivora Data"},
    {"usablestr", "Usable Steps"},
    {"UserCancelledstr", "User Cancelled."},
    {"USStr", "US"},
    {"VacStr", "Elevated Vacuum"},
    {"VerifyConfigStr", "Setup"},
    {"Versionstr", "Version"},
    {"VSStr", "Vertical Shock Absorbing"},
    {"waitingstepstr", "Looking For Steps..."},
    {"WalkingStr", "Walking"},
    {"WeighStr", "Weigh Client"},
    {"weightInstructions", "Instructions: Have client stand on contralateral limb, lifting prosthesis off of ground slightly, then gently walk in place. Continue until a reasonable value is displayed below. "},
    {"WeightStr", "Weight"},
    {"Windowstr", "Window"},
    {"writeToSPFail", "Error Saving to Tolvek"},
    {"WtDistStr", "Weight Balance"},
    {"wtStr", "Weight"},
    {"ZeroStr", "Reset Zero"},
}};
}  // namespace

// The key and language parameters are unnamed and unused, so the result depends only on
// englishDefault.
std::string GetLocalizedString(std::string_view, std::string_view englishDefault, const std::string&) {
  return std::string(englishDefault);
}

// Linear, case-sensitive search for the first row whose name matches exactly. An unknown name
// gives an empty string; a found row goes through GetLocalizedString with an empty language.
std::string byName(std::string_view name) {
  auto it = std::find_if(kTexts.begin(), kTexts.end(), [name](const Entry& e) { return e.name == name; });
  if (it == kTexts.end()) return {};
  return GetLocalizedString(std::string("LocalizationStrings.") + std::string(it->name), it->english, {});
}

// Always 309, the array's fixed size.
int count() { return static_cast<int>(kTexts.size()); }

// Yields "English" for any language argument; like every accessor here, it returns its row's
// default text.
std::string AALangNameStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AALangNameStr", kTexts[0].english, language);
}
// Yields "About Pivora...", ellipsis included.
std::string AboutStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AboutStr", kTexts[1].english, language);
}
// Yields "I Accept"; noAcceptText is its counterpart.
std::string acceptText(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.acceptText", kTexts[2].english, language);
}
// Yields "Action! Start New Trial...".
std::string ActionMenuStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ActionMenuStr", kTexts[3].english, language);
}
// Yields the one-sentence message that the measurements indicate adequate alignment.
std::string AdequateStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AdequateStr", kTexts[4].english, language);
}
// Yields "Alignment Analysis".
std::string Alignanalysisstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Alignanalysisstr", kTexts[5].english, language);
}
// Yields the three-sentence laser alignment and walking instruction that begins "Align laser to
// line of progression."
std::string alignspinstructions(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.alignspinstructions", kTexts[6].english, language);
}
// Yields "Alkaline".
std::string AlkStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AlkStr", kTexts[7].english, language);
}
// Yields "Analyze Gait...".
std::string analyzegaitstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.analyzegaitstr", kTexts[8].english, language);
}
// Yields "Analyze...".
std::string AnalyzeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnalyzeStr", kTexts[9].english, language);
}
// Yields "Anatomical".
std::string AnatStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnatStr", kTexts[10].english, language);
}
// Yields "Angle".
std::string AngleStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AngleStr", kTexts[11].english, language);
}
// Yields "Angle To Line of Progression".
std::string AngleToLOPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AngleToLOPStr", kTexts[12].english, language);
}
// Yields "Anterior Bias".
std::string AntbalStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AntbalStr", kTexts[13].english, language);
}
// Yields the sentence about excessive proximal anterior brim pressure from the socket.
std::string AntBrimPressureStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AntBrimPressureStr", kTexts[14].english, language);
}
// Yields "Anterior".
std::string AnteriorStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnteriorStr", kTexts[15].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string AnteriorStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnteriorStr1", kTexts[16].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string AnteriorStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnteriorStr2", kTexts[17].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string AnteriorStr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AnteriorStr3", kTexts[18].english, language);
}
// Yields "Anterior Posterior Pyramid Offset".
std::string APPyrOffsetStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.APPyrOffsetStr", kTexts[19].english, language);
}
// Yields "Anterior Posterior".
std::string apstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.apstr", kTexts[20].english, language);
}
// Yields the help sentence about automatically resetting the no-load axial calibration during each
// swing phase.
std::string AutoResetHelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AutoResetHelpStr", kTexts[21].english, language);
}
// Yields "Auto Scale Graphs".
std::string AutoScaleStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AutoScaleStr", kTexts[22].english, language);
}
// Yields "Auto Zero Axial Load".
std::string AutoZeroAxStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AutoZeroAxStr", kTexts[23].english, language);
}
// Yields "Average"; legendstr uses it as the label of step 0.
std::string AverageStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.AverageStr", kTexts[24].english, language);
}
// Yields "Battery".
std::string BattStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BattStr", kTexts[25].english, language);
}
// Yields "Batteries low.", the first of three battery levels.
std::string battstr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.battstr1", kTexts[26].english, language);
}
// Yields "Batteries very low.".
std::string battstr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.battstr2", kTexts[27].english, language);
}
// Yields "Batteries exhausted.".
std::string battstr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.battstr3", kTexts[28].english, language);
}
// Yields the sentence that the battery setting must match NiMH or Alkaline batteries.
std::string battTypeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.battTypeStr", kTexts[29].english, language);
}
// Yields "Make Bluetooth Connection...".
std::string BluetoothMenustr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BluetoothMenustr", kTexts[30].english, language);
}
// Yields "Body Weight".
std::string BodyWtStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BodyWtStr", kTexts[31].english, language);
}
// Yields "Pivora Connected".
std::string BTConnectedStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTConnectedStr", kTexts[32].english, language);
}
// Yields "Bluetooth access denied.".
std::string BTERR1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTERR1", kTexts[33].english, language);
}
// Yields "Bluetooth not found.".
std::string BTErr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTErr2", kTexts[34].english, language);
}
// Yields "Bluetooth device invalid.".
std::string bterr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.bterr3", kTexts[35].english, language);
}
// Yields "Communication time out.".
std::string BTErr4(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTErr4", kTexts[36].english, language);
}
// Yields "Bluetooth Error", without a full stop, unlike the other Bluetooth errors.
std::string BTErr6(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTErr6", kTexts[37].english, language);
}
// Yields "Bluetooth".
std::string BTStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.BTStr", kTexts[38].english, language);
}
// Yields " bytes stored."; the leading blank separates it from a count placed before it.
std::string bytestorestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.bytestorestr", kTexts[39].english, language);
}
// Yields "Optimizing Range".
std::string CaIOptStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CaIOptStr", kTexts[40].english, language);
}
// Yields "Calibration Error".
std::string CalErr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CalErr", kTexts[41].english, language);
}
// Yields "Calibrating...".
std::string CalStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CalStr", kTexts[42].english, language);
}
// Yields "Cancel".
std::string Cancelstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Cancelstr", kTexts[43].english, language);
}
// Yields "Close Window".
std::string CloseStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CloseStr", kTexts[44].english, language);
}
// Yields "Command Error".
std::string CmdErrStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CmdErrStr", kTexts[45].english, language);
}
// Yields "No Connection".
std::string ConnectFailStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ConnectFailStr", kTexts[46].english, language);
}
// Yields "Connecting...".
std::string ConnectingStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ConnectingStr", kTexts[47].english, language);
}
// Yields "Bluetooth Status".
std::string ConnectionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ConnectionStr", kTexts[48].english, language);
}
// Yields "Connect".
std::string ConnectStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ConnectStr", kTexts[49].english, language);
}
// Yields "Connect to", with no trailing blank.
std::string ConnectToStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ConnectToStr", kTexts[50].english, language);
}
// Yields the abbreviation "Contra".
std::string ContralateralAbbrev(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ContralateralAbbrev", kTexts[51].english, language);
}
// Yields "Control Panel".
std::string ControlPanelStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ControlPanelStr", kTexts[52].english, language);
}
// Yields "Control".
std::string Controlstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Controlstr", kTexts[53].english, language);
}
// Yields "Coronal Moment".
std::string CoronalStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CoronalStr", kTexts[54].english, language);
}
// Yields the help sentence on correcting measurements for sensor rotation.
std::string CorrectAngleHelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CorrectAngleHelpStr", kTexts[55].english, language);
}
// Yields "Correct for Pyramid Angle".
std::string CorrectAngleStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.CorrectAngleStr", kTexts[56].english, language);
}
// Yields "Data Paused", the same text as pauseStr.
std::string DataPausedStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DataPausedStr", kTexts[57].english, language);
}
// Yields "Data Starting".
std::string DataStartStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DataStartStr", kTexts[58].english, language);
}
// Yields "Data Stopped".
std::string DataStopStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DataStopStr", kTexts[59].english, language);
}
// Yields "Data".
std::string DataStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DataStr", kTexts[60].english, language);
}
// Yields "Date".
std::string DateStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DateStr", kTexts[61].english, language);
}
// Yields "Prosthesis Definition".
std::string DefinitionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DefinitionStr", kTexts[62].english, language);
}
// Yields "Deg".
std::string DegStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DegStr", kTexts[63].english, language);
}
// Yields "Disconnected".
std::string DisconnectStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DisconnectStr", kTexts[64].english, language);
}
// Yields "Done".
std::string DoneStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DoneStr", kTexts[65].english, language);
}
// Yields "Dorsiflexed".
std::string DorsiflexedStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DorsiflexedStr", kTexts[66].english, language);
}
// Yields "Dynamic Pylon".
std::string DynPylStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DynPylStr", kTexts[67].english, language);
}
// Yields "Dynamic Response".
std::string DYnStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.DYnStr", kTexts[68].english, language);
}
// Yields "Electronic Control".
std::string ECStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ECStr", kTexts[69].english, language);
}
// Yields "Edit Port Name".
std::string EditPortName(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.EditPortName", kTexts[70].english, language);
}
// Yields "Email Pivora Technical Support...".
std::string EmailStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.EmailStr", kTexts[71].english, language);
}
// Yields "Enable Analysis".
std::string enableAnalysisStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.enableAnalysisStr", kTexts[72].english, language);
}
// Yields "Enter a name for this connection.".
std::string EnterNameStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.EnterNameStr", kTexts[73].english, language);
}
// Yields "Erase All".
std::string EraseAllStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.EraseAllStr", kTexts[74].english, language);
}
// Yields "No Error".
std::string errStr0(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errStr0", kTexts[75].english, language);
}
// Yields "Error".
std::string errStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errStr1", kTexts[76].english, language);
}
// Yields the message that temperature compensation could not be set; its row sits between errStr1
// and errStr2 in name order.
std::string errstr10(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errstr10", kTexts[77].english, language);
}
// Yields "Temperature out of range.".
std::string errStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errStr2", kTexts[78].english, language);
}
// Yields "Unable to read Tolvek.".
std::string errStr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errStr3", kTexts[79].english, language);
}
// Yields the message about failing to create a walking trial from live data.
std::string errstr7(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errstr7", kTexts[80].english, language);
}
// Yields "Tolvek not connected.".
std::string errstr8(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errstr8", kTexts[81].english, language);
}
// Yields "Error saving data to file.".
std::string errStr9(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.errStr9", kTexts[82].english, language);
}
// Yields "Export...".
std::string exportstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.exportstr", kTexts[83].english, language);
}
// Yields "Extension".
std::string ExtensionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ExtensionStr", kTexts[84].english, language);
}
// Yields "Fast".
std::string FastStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FastStr", kTexts[85].english, language);
}
// Yields "File type not recognized.".
std::string FileBadTypestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FileBadTypestr", kTexts[86].english, language);
}
// Yields "The file could not be opened.".
std::string filenotopenstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.filenotopenstr", kTexts[87].english, language);
}
// Yields "File".
std::string FileStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FileStr", kTexts[88].english, language);
}
// Yields "Flexion".
std::string FlexionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FlexionStr", kTexts[89].english, language);
}
// Yields "Foot", the same text as FootStr.
std::string FootShortStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FootShortStr", kTexts[90].english, language);
}
// Yields "Foot".
std::string FootStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FootStr", kTexts[91].english, language);
}
// Yields "4 Second Graph".
std::string foursecondscalestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.foursecondscalestr", kTexts[92].english, language);
}
// Yields a single full stop.
std::string fullstop(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.fullstop", kTexts[93].english, language);
}
// Yields "Physical Function Level".
std::string FunctionLevelStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.FunctionLevelStr", kTexts[94].english, language);
}
// Yields "Gait analysis complete.".
std::string GaitAnalysisComplete(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.GaitAnalysisComplete", kTexts[95].english, language);
}
// Yields "Gait Analysis".
std::string GaitAnalysisStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.GaitAnalysisStr", kTexts[96].english, language);
}
// Yields "Gait Data".
std::string GaitStatusStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.GaitStatusStr", kTexts[97].english, language);
}
// Yields "Show Green Band".
std::string greenzonestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.greenzonestr", kTexts[98].english, language);
}
// Yields "Heel".
std::string heelstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.heelstr", kTexts[99].english, language);
}
// Yields "Action! Watch For New Steps".
std::string helpAction(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.helpAction", kTexts[100].english, language);
}
// Yields "Make Bluetooth connection with computer".
std::string HelpBTStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.HelpBTStr", kTexts[101].english, language);
}
// Yields the laser switch help text, which contains a hyphen followed by a blank.
std::string HelpLaserStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.HelpLaserStr", kTexts[102].english, language);
}
// Yields the help sentence about creating a trial from the last steps found.
std::string HelpProcessStepsStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.HelpProcessStepsStr", kTexts[103].english, language);
}
// Yields "Reset No Load Condition On Pivora".
std::string helpresetnoload(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.helpresetnoload", kTexts[104].english, language);
}
// Yields "Enter prosthesis measurements and component configuration".
std::string HelpSetupStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.HelpSetupStr", kTexts[105].english, language);
}
// Yields "Stop Data Stream From Pivora".
std::string helpstopstream(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.helpstopstream", kTexts[106].english, language);
}
// Yields "Help".
std::string HelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.HelpStr", kTexts[107].english, language);
}
// Yields "Stream Gait Data".
std::string helpstreamdata(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.helpstreamdata", kTexts[108].english, language);
}
// Yields "Click or hit any Key to Continue".
std::string hitkeystr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.hitkeystr", kTexts[109].english, language);
}
// Yields "ID Error".
std::string IDErrStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.IDErrStr", kTexts[110].english, language);
}
// Yields "Identifier".
std::string IDStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.IDStr", kTexts[111].english, language);
}
// Yields "Import...".
std::string importstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.importstr", kTexts[112].english, language);
}
// Yields "Include".
std::string includeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.includeStr", kTexts[113].english, language);
}
// Yields "Initial Contact".
std::string InitialContactStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.InitialContactStr", kTexts[114].english, language);
}
// Yields "Initializing".
std::string initStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.initStr", kTexts[115].english, language);
}
// Yields "is too", lower case and without blanks at either end.
std::string IsTooStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.IsTooStr", kTexts[116].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string isTooStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.isTooStr2", kTexts[117].english, language);
}
// Yields "1- Potential to transfer", the first of four function-level texts.
std::string k1str(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.k1str", kTexts[118].english, language);
}
// Yields "2- Can ambulate at single cadence".
std::string k2Str(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.k2Str", kTexts[119].english, language);
}
// Yields "3- Can ambulate at varied cadence".
std::string k3Str(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.k3Str", kTexts[120].english, language);
}
// Yields "4- Exceeds typical abilities".
std::string k4Str(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.k4Str", kTexts[121].english, language);
}
// Yields "E&xit", with the ampersand kept in the text.
std::string kFileQuit(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kFileQuit", kTexts[122].english, language);
}
// Yields the advice on decreasing knee stability by translating the socket posteriorly.
std::string kneedecreasestabilitystr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kneedecreasestabilitystr", kTexts[123].english, language);
}
// Yields a sentence that begins with a double-quote character and ends with a blank.
std::string kneeflexionearlystancestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kneeflexionearlystancestr", kTexts[124].english, language);
}
// Yields the advice on increasing knee stability by translating the socket anteriorly.
std::string KneeIncreaseStabilityStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.KneeIncreaseStabilityStr", kTexts[125].english, language);
}
// Yields "The knee has minimal stance stability. ", with a trailing blank for joining.
std::string KneeMInimalStanceStabilityStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.KneeMInimalStanceStabilityStr", kTexts[126].english, language);
}
// Yields the sentence that knee alignment may be too stable for efficient swing initiation.
std::string KneeStabilityInefficientStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.KneeStabilityInefficientStr", kTexts[127].english, language);
}
// Yields the sentence about needing a properly adjusted stance flexion control feature.
std::string kneestancecontrolrequiredstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kneestancecontrolrequiredstr", kTexts[128].english, language);
}
// Yields "Knee".
std::string kneeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kneeStr", kTexts[129].english, language);
}
// Yields the sentence about excessive flexion moment at the end of stance, ending with a blank.
std::string kneetooStableStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.kneetooStableStr", kTexts[130].english, language);
}
// Yields "Language".
std::string LanguageStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LanguageStr", kTexts[131].english, language);
}
// Yields "Laser".
std::string laserstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.laserstr", kTexts[132].english, language);
}
// Yields "Laser Switch".
std::string LaserSwitchStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LaserSwitchStr", kTexts[133].english, language);
}
// Yields "Lateral Bias".
std::string LatBalStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LatBalStr", kTexts[134].english, language);
}
// Yields "Lateral".
std::string LateralStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LateralStr", kTexts[135].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string LateralStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LateralStr1", kTexts[136].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string LateralStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LateralStr2", kTexts[137].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string LateralStr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LateralStr3", kTexts[138].english, language);
}
// Yields "Left".
std::string LeftStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LeftStr", kTexts[139].english, language);
}
// Yields "Level".
std::string levelStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.levelStr", kTexts[140].english, language);
}
// Yields "Live Pivora™ Data", including the trademark sign as stored in the source.
std::string LiveDataWinStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LiveDataWinStr", kTexts[141].english, language);
}
// Yields "Live".
std::string livestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.livestr", kTexts[142].english, language);
}
// Yields "Loosen", capitalised, whereas TightenStr is lower case.
std::string LoosenStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LoosenStr", kTexts[143].english, language);
}
// Yields a single blank.
std::string LoosenStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LoosenStr1", kTexts[144].english, language);
}
// Yields "Degrees from line of progression.".
std::string LOPoffsetStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LOPoffsetStr", kTexts[145].english, language);
}
// Yields "Line of Progression".
std::string LOPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LOPStr", kTexts[146].english, language);
}
// Yields "Too little weight to determine alignment.".
std::string LowWeightStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.LowWeightStr", kTexts[147].english, language);
}
// Yields "Manual Lock".
std::string ManLockStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ManLockStr", kTexts[148].english, language);
}
// Yields "Multi Axis".
std::string MAStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MAStr", kTexts[149].english, language);
}
// Yields the help sentence that a live connection is needed to measure the angle.
std::string measureHelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.measureHelpStr", kTexts[150].english, language);
}
// Yields "Measure Tolvek Angle".
std::string MeasureSPAngleStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MeasureSPAngleStr", kTexts[151].english, language);
}
// Yields "Measure".
std::string MeasureStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MeasureStr", kTexts[152].english, language);
}
// Yields "Medial".
std::string MedialStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MedialStr", kTexts[153].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string MedialStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MedialStr1", kTexts[154].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string MedialStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MedialStr2", kTexts[155].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string MedialStr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MedialStr3", kTexts[156].english, language);
}
// Yields "Error Reading Memory".
std::string MemErr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MemErr", kTexts[157].english, language);
}
// Yields "Metric"; USStr is the other units choice.
std::string MetricStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MetricStr", kTexts[158].english, language);
}
// Yields "Midstance".
std::string MidStanceStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MidStanceStr", kTexts[159].english, language);
}
// Yields "Midswing".
std::string Midswingstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Midswingstr", kTexts[160].english, language);
}
// Yields "Medial Lateral Pyramid Offset".
std::string MLPyrOffsetStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MLPyrOffsetStr", kTexts[161].english, language);
}
// Yields "Medial Lateral".
std::string MLStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MLStr", kTexts[162].english, language);
}
// Yields "Torque Balance", although the name says moment.
std::string MomentBalanceStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MomentBalanceStr", kTexts[163].english, language);
}
// Yields "Moment".
std::string MomentStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.MomentStr", kTexts[164].english, language);
}
// Yields "Name".
std::string NameStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.NameStr", kTexts[165].english, language);
}
// Yields "New Prosthesis Setup...".
std::string NewSetupStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.NewSetupStr", kTexts[166].english, language);
}
// Yields "NiMH Rechargeable".
std::string NIMHStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.NIMHStr", kTexts[167].english, language);
}
// Yields "I Do Not Accept".
std::string noAcceptText(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.noAcceptText", kTexts[168].english, language);
}
// Yields "No Trials Found On Tolvek!".
std::string noFilesonSP(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.noFilesonSP", kTexts[169].english, language);
}
// Yields the message that no Bluetooth connection was saved before; the text ends with a carriage
// return.
std::string noPrevBluetoothStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.noPrevBluetoothStr", kTexts[170].english, language);
}
// Yields a single blank, despite its name.
std::string noSpaceStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.noSpaceStr", kTexts[171].english, language);
}
// Yields "Notes".
std::string NotesStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.NotesStr", kTexts[172].english, language);
}
// Yields "No Windows Open".
std::string nowinstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.nowinstr", kTexts[173].english, language);
}
// Yields "OK".
std::string OKStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.OKStr", kTexts[174].english, language);
}
// Yields "1 Second Graph".
std::string onesecondscalestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.onesecondscalestr", kTexts[175].english, language);
}
// Yields "Open".
std::string OpenStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.OpenStr", kTexts[176].english, language);
}
// Yields "OR" in capitals.
std::string OrStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.OrStr", kTexts[177].english, language);
}
// Yields "Other".
std::string OtherStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.OtherStr", kTexts[178].english, language);
}
// Yields "Page Setup...".
std::string PageSetupStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PageSetupStr", kTexts[179].english, language);
}
// Yields "Patient".
std::string PatientStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PatientStr", kTexts[180].english, language);
}
// Yields "Data Paused", the same text as DataPausedStr.
std::string pauseStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.pauseStr", kTexts[181].english, language);
}
// Yields "Percent Body Weight".
std::string PercentBodyStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PercentBodyStr", kTexts[182].english, language);
}
// Yields "Polycentric Friction".
std::string PFStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PFStr", kTexts[183].english, language);
}
// Yields "Polycentric Hydraulic".
std::string PHStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PHStr", kTexts[184].english, language);
}
// Yields "Pin or Lanyard".
std::string PinStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PinStr", kTexts[185].english, language);
}
// Yields "Pivora Web Site...".
std::string PivoraWebStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PivoraWebStr", kTexts[186].english, language);
}
// Yields "Plantar-Dorsiflexion".
std::string PlantarDorsiStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PlantarDorsiStr", kTexts[187].english, language);
}
// Yields "Plantarflexed".
std::string plantarflexedstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.plantarflexedstr", kTexts[188].english, language);
}
// Yields "Please Wait...".
std::string PlzWaitStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PlzWaitStr", kTexts[189].english, language);
}
// Yields "Port".
std::string portStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.portStr", kTexts[190].english, language);
}
// Yields "Posterior".
std::string PosteriorStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PosteriorStr", kTexts[191].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string PosteriorStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PosteriorStr1", kTexts[192].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string PosteriorStr2(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PosteriorStr2", kTexts[193].english, language);
}
// Its row's English text is empty, so this yields an empty string.
std::string PosteriorStr3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PosteriorStr3", kTexts[194].english, language);
}
// Yields "Polycentric Pneumatic".
std::string PPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PPStr", kTexts[195].english, language);
}
// Yields "Preferences".
std::string PrefMenuStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PrefMenuStr", kTexts[196].english, language);
}
// Yields "Unable to save preferences.".
std::string prefNoSaveStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.prefNoSaveStr", kTexts[197].english, language);
}
// Yields "Print...".
std::string PrintStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PrintStr", kTexts[198].english, language);
}
// Yields "Process Steps".
std::string processStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.processStr", kTexts[199].english, language);
}
// Yields "Prosthesis Details".
std::string proDetailStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.proDetailStr", kTexts[200].english, language);
}
// Yields "Program Extensions".
std::string ProgExtStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ProgExtStr", kTexts[201].english, language);
}
// Yields "Prosthesis Setup".
std::string prosetupstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.prosetupstr", kTexts[202].english, language);
}
// Yields "Prosthetist Signature".
std::string ProSignStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ProSignStr", kTexts[203].english, language);
}
// Yields the abbreviation "Prosth".
std::string ProsthesisAbbrev(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ProsthesisAbbrev", kTexts[204].english, language);
}
// Yields "Prosthesis Defined".
std::string ProsthesisDefStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ProsthesisDefStr", kTexts[205].english, language);
}
// Yields "Power Off".
std::string PwrOffstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PwrOffstr", kTexts[206].english, language);
}
// Yields "Pyramid Status".
std::string PyramidStatusStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PyramidStatusStr", kTexts[207].english, language);
}
// Yields "Pyramid Points Down".
std::string PyrDnStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PyrDnStr", kTexts[208].english, language);
}
// Yields "Pyramid Not Ready".
std::string PyrNotReadyStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PyrNotReadyStr", kTexts[209].english, language);
}
// Yields "Pyramid Points Up".
std::string PyrUpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.PyrUpStr", kTexts[210].english, language);
}
// Yields "Reading Pyramid...".
std::string readingSPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.readingSPStr", kTexts[211].english, language);
}
// Yields "Read".
std::string ReadStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ReadStr", kTexts[212].english, language);
}
// Yields "Check Light Is On".
std::string ReadyStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ReadyStr", kTexts[213].english, language);
}
// Yields "Record Continuously to Disk...".
std::string RecordStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.RecordStr", kTexts[214].english, language);
}
// Yields "Recording Stopped".
std::string RecStopStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.RecStopStr", kTexts[215].english, language);
}
// Yields "Re-Initialize Pivora System".
std::string ReinitStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ReinitStr", kTexts[216].english, language);
}
// Yields "Required Information".
std::string RequiredInfoStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.RequiredInfoStr", kTexts[217].english, language);
}
// Yields "Reset No Load on Tolvek".
std::string resetzerostr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.resetzerostr", kTexts[218].english, language);
}
// Yields "Retrieve Trial from Tolvek...".
std::string RetrieveData(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.RetrieveData", kTexts[219].english, language);
}
// Yields "Retrieving trial from pyramid failed.".
std::string retrieveDataFailStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.retrieveDataFailStr", kTexts[220].english, language);
}
// Yields "Right".
std::string rightstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.rightstr", kTexts[221].english, language);
}
// Yields "SACH".
std::string SACHStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SACHStr", kTexts[222].english, language);
}
// Yields "Single Axis Friction".
std::string SAFStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SAFStr", kTexts[223].english, language);
}
// Yields "Sagittal Moment".
std::string sagittalstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.sagittalstr", kTexts[224].english, language);
}
// Yields "Single Axis Hydraulic".
std::string SAHStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SAHStr", kTexts[225].english, language);
}
// Yields "100 samples per second is the default.".
std::string SampleRateHelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SampleRateHelpStr", kTexts[226].english, language);
}
// Yields "Sample Rate".
std::string SampleStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SampleStr", kTexts[227].english, language);
}
// Yields "Single Axis Pneumatic".
std::string SAPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SAPStr", kTexts[228].english, language);
}
// Yields "Single Axis".
std::string SAStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SAStr", kTexts[229].english, language);
}
// Yields "Save".
std::string savebtnstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.savebtnstr", kTexts[230].english, language);
}
// Yields "Save File to Computer...".
std::string SaveFileStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SaveFileStr", kTexts[231].english, language);
}
// Yields "Saving", without an ellipsis.
std::string SavingStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SavingStr", kTexts[232].english, language);
}
// Yields "screw" in lower case.
std::string ScrewStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ScrewStr", kTexts[233].english, language);
}
// Yields "Sec".
std::string SecStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SecStr", kTexts[234].english, language);
}
// Yields "Select".
std::string SelectStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SelectStr", kTexts[235].english, language);
}
// Yields "Setup", the same text as VerifyConfigStr.
std::string SetupStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SetupStr", kTexts[236].english, language);
}
// Yields "Shut Down Pivora System".
std::string ShutdownStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ShutdownStr", kTexts[237].english, language);
}
// Yields "Side".
std::string sideStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.sideStr", kTexts[238].english, language);
}
// Yields "Sleeve (Non-Suction)".
std::string SleeveStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SleeveStr", kTexts[239].english, language);
}
// Yields "Slow".
std::string SlowStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SlowStr", kTexts[240].english, language);
}
// Yields "Snapshot".
std::string SnapshotStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SnapshotStr", kTexts[241].english, language);
}
// Yields "Swing and Stance".
std::string SNSStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SNSStr", kTexts[242].english, language);
}
// Yields "Tolvek Ready".
std::string SPActiveStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SPActiveStr", kTexts[243].english, language);
}
// Yields "Tolvek Data".
std::string SPDataStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SPDataStr", kTexts[244].english, language);
}
// Yields "Floor to Pyramid Height".
std::string SPHtStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SPHtStr", kTexts[245].english, language);
}
// Yields "Not Enough Memory in Pyramid".
std::string SPLowMemStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SPLowMemStr", kTexts[246].english, language);
}
// Yields "Tolvek Mounting".
std::string spMountStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.spMountStr", kTexts[247].english, language);
}
// Yields "Tolvek".
std::string SPStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SPStr", kTexts[248].english, language);
}
// Yields "Stance Flexion".
std::string StanceFlexStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StanceFlexStr", kTexts[249].english, language);
}
// Yields "Stance Graph".
std::string StanceplotStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StanceplotStr", kTexts[250].english, language);
}
// Yields "Stance".
std::string stancestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.stancestr", kTexts[251].english, language);
}
// Yields the stance-time advice on choosing slower or faster when steps are missed.
std::string StanceTimeHelpStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StanceTimeHelpStr", kTexts[252].english, language);
}
// Yields "Stance Time".
std::string StanceTimeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StanceTimeStr", kTexts[253].english, language);
}
// Yields "Standing Balance".
std::string StandBalStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StandBalStr", kTexts[254].english, language);
}
// Yields "Standing".
std::string StandingStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StandingStr", kTexts[255].english, language);
}
// Yields "Start Error".
std::string StartErrStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StartErrStr", kTexts[256].english, language);
}
// Yields "Step"; legendstr appends a blank and the step number to it.
std::string StepStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StepStr", kTexts[257].english, language);
}
// Yields "Store Trial in Tolvek...".
std::string StoreData(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.StoreData", kTexts[258].english, language);
}
// Yields "Unable to read Pivora Preferences.".
std::string str1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.str1", kTexts[259].english, language);
}
// Yields "Select a Pivora File...".
std::string str3(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.str3", kTexts[260].english, language);
}
// Yields "File: ", ending with a blank so a name can follow.
std::string str4(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.str4", kTexts[261].english, language);
}
// Yields the two-sentence instruction to press Start until the amber Check light is on.
std::string str6(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.str6", kTexts[262].english, language);
}
// Yields the sentence that the prosthesis must stay upright and unloaded until calibration
// completes.
std::string str7(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.str7", kTexts[263].english, language);
}
// Yields "Strap".
std::string strapStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.strapStr", kTexts[264].english, language);
}
// Yields "Suction Valve".
std::string SuctionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SuctionStr", kTexts[265].english, language);
}
// Yields "Technical Support Information...".
std::string supportwinStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.supportwinStr", kTexts[266].english, language);
}
// Yields "Suspension".
std::string SuspensionStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SuspensionStr", kTexts[267].english, language);
}
// Yields "Swing Graph".
std::string SwingPlotStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SwingPlotStr", kTexts[268].english, language);
}
// Yields "Swing".
std::string SwingStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.SwingStr", kTexts[269].english, language);
}
// Yields "Transfemoral".
std::string tfStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.tfStr", kTexts[270].english, language);
}
// Yields "the foot" in lower case.
std::string TheFootStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TheFootStr", kTexts[271].english, language);
}
// Yields "Then".
std::string thenStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.thenStr", kTexts[272].english, language);
}
// Yields "tighten" in lower case.
std::string TightenStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TightenStr", kTexts[273].english, language);
}
// Yields a single blank.
std::string TightenStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TightenStr1", kTexts[274].english, language);
}
// Yields "Tile Windows".
std::string TileStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TileStr", kTexts[275].english, language);
}
// Yields "Time".
std::string timestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.timestr", kTexts[276].english, language);
}
// Yields "Toe Off".
std::string ToeOffStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ToeOffStr", kTexts[277].english, language);
}
// Yields "Toe".
std::string ToeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ToeStr", kTexts[278].english, language);
}
// Yields "Top View".
std::string TopViewStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TopViewStr", kTexts[279].english, language);
}
// Yields "Torsion Adaptor".
std::string TorStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TorStr", kTexts[280].english, language);
}
// Yields "Track Angle Live".
std::string tracklive(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.tracklive", kTexts[281].english, language);
}
// Yields "Translate anteriorly if possible", without a full stop.
std::string TranslateAnteriorStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TranslateAnteriorStr", kTexts[282].english, language);
}
// Yields "translate" in lower case.
std::string translateStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.translateStr", kTexts[283].english, language);
}
// Yields a single blank.
std::string translateStr1(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.translateStr1", kTexts[284].english, language);
}
// Yields "Trials".
std::string TrialStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.TrialStr", kTexts[285].english, language);
}
// Yields "Transtibial".
std::string ttStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ttStr", kTexts[286].english, language);
}
// Yields "turns" in lower case.
std::string turnsstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.turnsstr", kTexts[287].english, language);
}
// Yields "Type".
std::string typeStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.typeStr", kTexts[288].english, language);
}
// Yields "Units".
std::string UnitsStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.UnitsStr", kTexts[289].english, language);
}
// Yields "Unsaved".
std::string UnsavedStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.UnsavedStr", kTexts[290].english, language);
}
// Yields "Untitled Pivora Data".
std::string untitledStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.untitledStr", kTexts[291].english, language);
}
// Yields "Usable Steps".
std::string usablestr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.usablestr", kTexts[292].english, language);
}
// Yields "User Cancelled.".
std::string UserCancelledstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.UserCancelledstr", kTexts[293].english, language);
}
// Yields "US".
std::string USStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.USStr", kTexts[294].english, language);
}
// Yields "Elevated Vacuum".
std::string VacStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.VacStr", kTexts[295].english, language);
}
// Yields "Setup", the same text as SetupStr.
std::string VerifyConfigStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.VerifyConfigStr", kTexts[296].english, language);
}
// Yields "Version".
std::string Versionstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Versionstr", kTexts[297].english, language);
}
// Yields "Vertical Shock Absorbing".
std::string VSStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.VSStr", kTexts[298].english, language);
}
// Yields "Looking For Steps...".
std::string waitingstepstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.waitingstepstr", kTexts[299].english, language);
}
// Yields "Walking".
std::string WalkingStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.WalkingStr", kTexts[300].english, language);
}
// Yields "Weigh Client".
std::string WeighStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.WeighStr", kTexts[301].english, language);
}
// Yields the weighing instructions, which end with a blank after the last full stop.
std::string weightInstructions(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.weightInstructions", kTexts[302].english, language);
}
// Yields "Weight", the same text as wtStr.
std::string WeightStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.WeightStr", kTexts[303].english, language);
}
// Yields "Window".
std::string Windowstr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.Windowstr", kTexts[304].english, language);
}
// Yields "Error Saving to Tolvek".
std::string writeToSPFail(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.writeToSPFail", kTexts[305].english, language);
}
// Yields "Weight Balance".
std::string WtDistStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.WtDistStr", kTexts[306].english, language);
}
// Yields "Weight", the same text as WeightStr.
std::string wtStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.wtStr", kTexts[307].english, language);
}
// Yields "Reset Zero" from kTexts[308], the last row; that index must stay one below the array
// size.
std::string ZeroStr(const std::string& language) {
  return GetLocalizedString("LocalizationStrings.ZeroStr", kTexts[308].english, language);
}

}  // namespace pivora::LocalizationStrings
