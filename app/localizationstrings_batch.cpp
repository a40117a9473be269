/*
 * Defines the batch window's text accessors. Each one returns GetLocalizedString for a key built
 * from the accessor's own name, with the English text written beside it and the caller's language
 * passed through.
 */
#include "app/localizationstrings_batch.h"

#include "app/localizationstrings.h"

namespace pivora::LocalizationStrings {

// Stringizing name makes the key match the function name, so renaming an accessor changes the key
// it looks up. For example, BatchOfStr looks up "LocalizationStrings.BatchOfStr" with the English
// text " of ".
#define PIVORA_BATCH_TEXT(name, english) \
  std::string name(const std::string& language) { return GetLocalizedString("LocalizationStrings." #name, english, language); }

// Leading and trailing spaces inside the English texts are part of the text passed on, because
// callers join these pieces with counts and file names, as in "3 of 12 :name".
PIVORA_BATCH_TEXT(BatchWinTitleStr, "Batch Processing of Step Data")
PIVORA_BATCH_TEXT(BatchFolderLabelStr, "Batch Input  Folder:")
PIVORA_BATCH_TEXT(BatchNoFolderStr, "None Selected")
PIVORA_BATCH_TEXT(BatchReviewStr, "Review Files...")
PIVORA_BATCH_TEXT(BatchProceedStr, "Proceed")
PIVORA_BATCH_TEXT(BatchPreviousStr, "Previous")
PIVORA_BATCH_TEXT(BatchNextStr, "Next")
PIVORA_BATCH_TEXT(BatchChooseStr, "Status: Choose a folder containing files to analyze.")
PIVORA_BATCH_TEXT(BatchCancelStr, "Cancel")
PIVORA_BATCH_TEXT(BatchExportStr, "Export Analysis")
PIVORA_BATCH_TEXT(BatchSelectFolderStr, "Select directory of files for batch")
PIVORA_BATCH_TEXT(BatchEmptyFolderStr, "No files in folder.")
PIVORA_BATCH_TEXT(BatchReadyCountStr, " Pivora files ready to review, export or analyze.")
PIVORA_BATCH_TEXT(BatchReadyStr, "Ready to review or analyse...")
PIVORA_BATCH_TEXT(BatchOfStr, " of ")
PIVORA_BATCH_TEXT(BatchPositionSepStr, " :")
PIVORA_BATCH_TEXT(BatchOutputNameStr, "Pivora Gait Analysis.XLS")
PIVORA_BATCH_TEXT(BatchOutputTypeStr, "Tab-separated text")
PIVORA_BATCH_TEXT(BatchUnreadableStr, "Sorry, I am unable to read data from the file: ")
PIVORA_BATCH_TEXT(BatchUnreadableEndStr, ". It may not be a binary format Pivora file.  I will try to continue with batch....")
PIVORA_BATCH_TEXT(BatchReviewUnreadableEndStr, ".  I will try to continue with batch....")
PIVORA_BATCH_TEXT(BatchCompleteStr, "Batch processing is complete.")
PIVORA_BATCH_TEXT(BatchCreateErrorStr, "Error creating file.")
PIVORA_BATCH_TEXT(BatchOutputIsInputStr, "The analysis cannot replace one of the batch's trial files.")

#undef PIVORA_BATCH_TEXT

}  // namespace pivora::LocalizationStrings
