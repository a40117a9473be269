#pragma once
// The program's one printer setup and its page setup dialog.  The settings the
// user last accepted are kept as text for the rest of the run and restored
// into the printer before every later dialog.
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <string>

namespace pivora::PrintModule {

// The printer setup, made on first use.
QPrinter& thePrinter();
// The last accepted settings as text; empty until a dialog was accepted.
inline std::string PrintSettings;

// Shows the page setup dialog; on acceptance stores the new settings.
void PageSetup();

// The dialog itself: true when the user accepted.  Tests install their own.
inline std::function<bool(QPrinter&)> pageSetupDialog;

// The print dialog over `parent` (or none): true when the user chose to
// print, and the printer then holds the choice (a printer, or a file for
// "Print to File").  Tests install their own.
inline std::function<bool(QPrinter&, QWidget* parent)> printDialog;

// Whether a page setup has made the printer setup in this run.
bool printerExists();
// Tests: back to a run without a printer setup and without kept settings.
void discardPrinter();

// The page layout of a printer as settings text, and back.  A text that does
// not parse changes nothing.
std::string settingsText(const QPrinter& printer);
bool applySettingsText(QPrinter& printer, const std::string& text);

}  // namespace pivora::PrintModule
