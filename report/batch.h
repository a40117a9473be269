#pragma once
// Batch analysis: the binary trial files of a folder, and the tab-separated
// spreadsheet of every included step of every one of them.  No windows: the
// run reports through Globals::alert, the program's message boxes (ui()) and
// a progress callback, so the batch window only asks for the output and
// shows the progress.
//
// The run never stops on a trial file: a file the reader cannot use is
// reported in one type 4 alert naming it (the reader's own message, a second
// box for the same failure, is held back), gives no row, and the run goes on
// with the next file.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pivora::report {

// What a folder offers a batch.
struct BatchFolder {
  // Every entry the folder lists: files, subfolders and hidden entries alike.
  // 0 also when the folder cannot be listed.
  std::int64_t entries = 0;
  // The regular files (links followed) whose name ends in ".PVB", letter case
  // ignored, sorted by name without regard to letter case.
  std::vector<std::filesystem::path> files;
};
BatchFolder scanBatchFolder(const std::filesystem::path& folder);

// Called after every trial file: how many of the list are done, of how many.
using BatchProgress = std::function<void(std::size_t done, std::size_t total)>;

enum class BatchOutcome {
  written,       // the spreadsheet is in place; "Batch processing is complete." was shown
  outputIsInput, // the output names one of the trial files; nothing was read or written
  outputFailed,  // the output could not be created, written or put in place; it is as it was
};

// The spreadsheet for a fixed list of trial files (empty paths are passed
// over), written to a temporary file beside `output` that replaces it at the
// end.  `generated` is the date of line 2.  Shows its own messages: one
// type 4 alert per unreadable file (and nothing else for it), "Error creating file.",
// "The analysis cannot replace one of the batch's trial files." and, at the
// end, "Batch processing is complete.".
BatchOutcome runBatchAnalysis(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output,
                              std::time_t generated, const BatchProgress& progress = {});

// The spreadsheet of the binary trial files of a folder (scanBatchFolder);
// true when it was written.
bool writeBatchAnalysis(const std::filesystem::path& folder, const std::filesystem::path& output,
                        std::time_t generated, const BatchProgress& progress = {});

// The three lines that start every spreadsheet, each ending in CR LF.
std::string batchHeaderLines(std::time_t generated);

// A number as the spreadsheet writes it: shortest round-trip form, "INF",
// "-INF" or "NAN" for values that are not finite.
void appendBatchNumber(std::string& out, double value);

// The long date (date only) of a moment in local time, in the current
// locale's form: line 2 of the spreadsheet.
std::string longLocalDate(std::time_t moment);

}  // namespace pivora::report
