// The window's controls by number, in Tab order (their creation order): the window makes
// them with these numbers, and the tests' driver (tests/window) finds them by them.
#pragma once

namespace varnok_window {

enum Control : int {
    kOpenButton = 101, kNotice, kListLabel, kZoneList, kAddLabel, kAddEdit, kAddButton,
    kRemoveButton, kSaveButton, kCheckButton, kAddressLabel, kAddressEdit, kLookUpButton,
    kTryButton, kCompareButton, kInstallButton, kProgress, kCancelButton, kResults,
    kSaveTableButton, kWatchBox, kInfoBar,
    // The steps, the filter rule's header line, and the names of the controls that show none.
    kSteps, kRuleLabel, kRuleEdit, kCopyButton, kNoticeName, kResultsName, kProgressLabel,
    kLastControl = kProgressLabel
};

// The Compare lists window's own controls (compare_pane.cpp), in Tab order. Its notice box,
// progress bar, Cancel, table and Save table button take the main window's numbers for the
// same parts (kNotice, kProgress, kCancelButton, kResults, kSaveTableButton), so that the
// tests' driver reads and drives both windows alike.
enum CompareControl : int {
    kGoodLabel = 201, kGoodEdit, kGoodBrowse, kSpamLabel, kSpamEdit, kSpamBrowse,
    kCompareRunButton, kSwitchOffButton
};

}  // namespace varnok_window
