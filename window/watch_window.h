// The daily check in the window: the box "Check my lists every day" that registers and
// removes the scheduled task and shows when it last ran, the question Install asks once;
// "Varnok Setup.exe" --watch, which opens no window and shows a notification when a used zone
// is bad; and the window opened on that zone when the notification is clicked.
#pragma once

#include <string>

namespace varnok_window {

// The zone the window was opened on (--zone), selected and shown once the check has filled
// the zone list; "" for none.
extern std::string ZoneAsked;

// ShowWatchTask: the box ticked when the task exists, its text saying when it last ran.
void ShowWatchTask();

// OnWatchBox: the box's new state made so: the task registered for the installed folder (or
// the one shown), or removed; the notice says what was done, or why not.
void OnWatchBox();

// OfferDailyCheck: after Install copied into folder, the daily check asked for once (default
// yes), or moved to folder when it is on already; what to add to Install's notice ("" for
// nothing).
std::string OfferDailyCheck(const std::string& folder);

// ShowAskedZone: ZoneAsked's line selected and shown, with how to switch it off; then none is.
void ShowAskedZone();

// RunWatchNotices: the watch of the list in folder ("": the one Install copied into, else
// the one beside this program); when a used zone is bad and not yet noticed today, a
// notification, and the window opened on that zone when it is clicked. The watch's status.
int RunWatchNotices(const std::string& folder);

}  // namespace varnok_window
