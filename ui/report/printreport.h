#pragma once
// Printing the one-page trial report, and the trial window's two commands
// this folder serves (Print and Save to OPIE).
#include <QWidget>
#include <filesystem>
#include <string>

#include "report/reportpage.h"

namespace pivora {

class cWin;

namespace PrintModule {

// Runs the page setup first when the run has none yet (a cancelled one still
// prints), then the print dialog over `parent`; a chosen printer or file gets
// the page at 72 units per inch over the whole sheet.  The job always ends:
// a drawing that fails aborts it with one error alert.  A print to a file is
// made in a temporary file beside it and replaces the file only when it is
// complete; otherwise one warning alert names the file, which stays as it
// was.
void Print(const ReportPage& page, QWidget* parent);

// The warning of a print to the file `target` that left the file as it was
// (or made none): the file on a line of its own, then `cause`, a sentence
// saying why (saveProblemText for what the save rule found or the step that
// failed).
std::string fileNotPrintedMessage(const std::filesystem::path& target, const std::string& cause,
                                  bool existed);

// The page of a trial window: its trial's date and notes, its stance graphs,
// the logo, the units preference and the dark bevel colour.
ReportPage reportPageOf(cWin& window);

}  // namespace PrintModule

// The trial window's Print command and the control panel's Print button.
void printTrialWindow(cWin& window);

// Fills the trial windows' Print and Save to OPIE commands.
void installReportCommands();

}  // namespace pivora
