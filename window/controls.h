// The window's controls by number, in Tab order (their creation order): the window makes
// them with these numbers, and the tests' driver (tests/window) finds them by them.
#pragma once

namespace varnok_window {

enum Control : int {
    kOpenButton = 101, kNotice, kListLabel, kZoneList, kAddLabel, kAddEdit, kAddButton,
    kRemoveButton, kSaveButton, kCheckButton, kAddressLabel, kAddressEdit, kLookUpButton,
    kTryButton, kInstallButton, kProgress, kCancelButton, kResults, kSaveTableButton, kInfoBar
};

}  // namespace varnok_window
