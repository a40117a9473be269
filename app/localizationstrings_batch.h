#pragma once
// The interface texts of the batch window and the batch analysis, fetched by
// name like every other text (LocalizationStrings.<accessor>).
#include <string>

namespace pivora::LocalizationStrings {

std::string BatchWinTitleStr(const std::string& language = {});       // window title
std::string BatchFolderLabelStr(const std::string& language = {});    // label before the folder path
std::string BatchNoFolderStr(const std::string& language = {});       // the folder field at start
std::string BatchReviewStr(const std::string& language = {});         // review button, no review running
std::string BatchProceedStr(const std::string& language = {});        // review button while reviewing
std::string BatchPreviousStr(const std::string& language = {});
std::string BatchNextStr(const std::string& language = {});
std::string BatchChooseStr(const std::string& language = {});         // status line at start
std::string BatchCancelStr(const std::string& language = {});
std::string BatchExportStr(const std::string& language = {});
std::string BatchSelectFolderStr(const std::string& language = {});   // folder chooser title
std::string BatchEmptyFolderStr(const std::string& language = {});
std::string BatchReadyCountStr(const std::string& language = {});     // after the file count
std::string BatchReadyStr(const std::string& language = {});          // status line after a review
std::string BatchOfStr(const std::string& language = {});             // "3 of 12 :name"
std::string BatchPositionSepStr(const std::string& language = {});
std::string BatchOutputNameStr(const std::string& language = {});     // suggested spreadsheet name
std::string BatchOutputTypeStr(const std::string& language = {});     // its file type in the dialog
std::string BatchUnreadableStr(const std::string& language = {});     // before the file name
std::string BatchUnreadableEndStr(const std::string& language = {});  // after it, analysis
std::string BatchReviewUnreadableEndStr(const std::string& language = {});  // after it, review
std::string BatchCompleteStr(const std::string& language = {});
std::string BatchCreateErrorStr(const std::string& language = {});
std::string BatchOutputIsInputStr(const std::string& language = {});

}  // namespace pivora::LocalizationStrings
