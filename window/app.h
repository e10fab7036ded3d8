// The window's state and what its parts share: the controls, the language and font, the zone
// list being edited with the doctor's last findings, and the messages the background work
// posts back. One App for the one main window; every field is touched on the window's thread
// only, and the work in the thread pool gets copies of what it needs.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/dry_run_findings.h"
#include "engine/findings/notes.h"
#include "engine/jobs/address_check.h"
#include "engine/jobs/doctor.h"
#include "window/controls.h"
#include "window/zone_list_edit.h"

namespace varnok_window {

// What the background work posts to the window: wParam the job's number, lParam a report
// the window then owns (nullptr for progress).
enum : UINT {
    kReviewedMessage = WM_APP + 1,      // DoctorReport*: the list read, lookups to come
    kCheckedMessage,                    // DoctorReport*: the verdicts
    kZoneJudgedMessage,                 // ZoneJudged*: one zone's verdict, as it comes
    kAddressMessage,                    // AddressCheckReport*
    kProgressMessage,                   // lParam: the lookups made so far
    kDryRunReportMessage,               // DryRunReport*: what the dry run found, as it comes
    kDryRunEndMessage,                  // DryRunEnded*: the dry run's end
    kTryWaitingMessage,                 // the window is free: try what waits (TryWaiting)
    kZoneCheckedMessage,                // ZoneChecked*: a zone ticked or added, checked;
                                        // wParam the list's read (App::ListRead)
};

// Where the check of the zones shown stands.
enum class CheckStage {
    kNotChecked,        // none ran, or the last was cancelled: Report holds no verdicts
    kReading,           // a check reads the list; its review is to come
    kAsking,            // its review came (Report), its lookups run
    kChecked,           // Report holds the verdicts
};

// One line of the zone list view: a row of the edit.
struct ZoneEntry {
    int Row = -1;                   // into App::Edit.Rows
};

// What a zone's own check posts: the zone, and what the doctor found of it.
struct ZoneChecked {
    std::string Zone;
    varnok_engine::DoctorReport Report;
};

struct App {
    HWND Window = nullptr;
    HWND Controls[kLastControl - kOpenButton + 1] = {};
    HWND Tip = nullptr;             // the balloon beside a box whose input was refused
    varnok_engine::Language Lang = varnok_engine::Language::kEnglish;
    HFONT Font = nullptr;
    UINT Dpi = 96;
    int LineHeight = 16;            // of Font, in pixels
    int CharWidth = 7;              // its average letter, in pixels

    std::string Dll;                // the plug-in's full path
    std::string ListPath;           // varnok.rbl beside it
    std::string InstalledFolder;    // where Install copied into this run ("": not installed)
    bool ListExisted = false;       // when it was read
    bool Editable = false;
    ZoneListEdit Edit;
    varnok_engine::DoctorReport Report;
    CheckStage Check = CheckStage::kNotChecked;
    std::vector<varnok_engine::Note> DllNotes;
    std::vector<ZoneEntry> Entries;
    std::string Told;               // said before the check's findings (a save's outcome)
    std::vector<std::string> NoticeLines;   // what SetNotice last said
    std::string Detail;             // the selected zone line's whole text, shown after them
    bool Filling = false;           // the zone list view is being filled: no edits from it
    int ListRead = 0;               // the list's reads so far: a zone's own check of an
                                    // earlier read is dropped
    std::vector<std::string> ZonesAsked;    // zones ticked or added, being checked on their own
    std::vector<std::string> InfoBar;       // the information bar's lines: the list's notes
    bool InfoBarProblem = false;    // one of them is a problem to fix

    std::vector<std::string> ResultDetails; // a results line's whole text, when its cells lack it
    std::string Table;              // the last dry run's table, in the temporary folder
    std::vector<std::string> DryRunNotes;   // what the running dry run told

    int Job = 0;                    // the number of the latest background job
    bool Busy = false;
    int Expected = 0;               // the lookups the running job makes, for the progress bar

    // Where the user is in the steps (window/steps.h).
    std::string ZipFolder;          // the zip the window runs from inside, "" when none
    bool EditsInstalled = false;    // the list shown is the installed one, which the client reads
    bool Tried = false;             // a dry run showed a message this run
    bool RuleCopied = false;        // the filter rule's header line was copied
};

extern App TheApp;

HWND Item(Control id);
std::string TextOf(Control id);         // the control's text
// Words: a text of the catalog, a job's Said or a job's note (the words of its error last)
// in the window's language: every text the window shows comes through here.
std::string Words(const varnok_engine::Said& said);
std::string Words(const varnok_engine::Note& note);
template <std::size_t N>
std::string Words(varnok_engine::NamedText<N> text,
                  const varnok_engine::ArgumentsFor<N>& arguments = {})
{
    return Words(varnok_engine::Said(text, arguments));
}
void SetNotice(const std::vector<std::string>& lines);
// EditText: the lines that are not empty, one a line, each line end written as Windows' edit
// control wants it (CR LF).
std::string EditText(const std::vector<std::string>& lines);
void SetDetail(const std::string& detail);

// The window's own part (main.cpp).
// UseFolder: the plug-in and its list in folder shown, then their check; the title and the
// path line say when it is the folder the plug-in was installed into.
void UseFolder(const std::string& folder);
// ShowListPath: the title and the path line for the list shown (TheApp.Dll's), which say so
// when it is the installed one; and whether its folder is inside a zip.
void ShowListPath();
// ShowSteps: the steps, the one the user is at marked, its button the default.
void ShowSteps();
// EnableControl: the control switched on or off; one that has the focus hands it on first,
// so that the keyboard never loses it.
void EnableControl(Control id, bool on);
// ShowRefusal: text in a balloon beside the box whose input it refuses, until the box changes.
void ShowRefusal(Control box, const std::string& text);
// What the progress bar counts.
enum class Counting { kLookups, kMessages };
// ShowProgress: the bar at done of all, and beside it what it counts.
void ShowProgress(int done, int all, Counting what);
// HighContrast: whether Windows shows high contrast, when only the system's colours are used.
bool HighContrast();
// AskToSave: Save / Don't save / Cancel on question; IDYES, IDNO or IDCANCEL.
int AskToSave(const std::string& question);

// The zone list's part (zones_pane.cpp).
void StartCheck(const std::string& told = "");
void OnReviewed(std::unique_ptr<varnok_engine::DoctorReport> report);
void OnChecked(std::unique_ptr<varnok_engine::DoctorReport> report);
// One zone's verdict, posted as soon as its test entries are answered.
struct ZoneJudged {
    std::string Zone;
    varnok_engine::ZoneCheck Check;
};
void OnZoneJudged(const ZoneJudged& judged);
void FillZoneList();
// VerdictWords: a zone's verdict in the user's words (the console's name for it stays in the
// info tip, for support).
std::string VerdictWords(varnok_engine::Verdict verdict, bool slow);
// SetUpZoneIcons: the zone list view's small icons, a verdict's sign beside the colour.
void SetUpZoneIcons(HWND list);
// ZoneTip: the zone list view's line item in full, for its info tip: the zone, its verdict in
// words and its name for support, and what to do.
std::string ZoneTip(int item);
// SetZoneVerdict: the zone's verdict known, and shown on its lines.
void SetZoneVerdict(const std::string& zone, const varnok_engine::ZoneCheck& check);
void OnZoneChecked(int read, std::unique_ptr<ZoneChecked> checked);
// InfoBarHeight: the height of the information bar over the zone list for its width, its
// lines broken to fit (0: it is hidden).
int InfoBarHeight(int width);
void PaintInfoBar(const DRAWITEMSTRUCT& draw);
void OnZoneItemChanged(const NMLISTVIEW& change);
bool RefuseZoneItemChange(const NMLISTVIEW& change);
LRESULT PaintZoneItem(NMLVCUSTOMDRAW& draw);
void OnAdd();
void OnRemove();
void OnSave();
// SaveList: the list saved as the window shows it, told what to say of it ("" when there was
// nothing to save); false when it was not saved, the notice saying why.
bool SaveList(std::string& told);
// Unsaved: whether the list shown has changes that Save would write.
bool Unsaved();
// MayClose: whether the list may be left: nothing unsaved, or the user says to drop it.
bool MayClose();

// The address check's part (address_pane.cpp).
void OnLookUp();
void OnAddressChecked(std::unique_ptr<varnok_engine::AddressCheckReport> report);

// The install's part (install_pane.cpp): the folder asked for, then InstallInto it;
// ContinueInstall when a check ends (an install may wait for it).
void OnInstall();
void InstallInto(const std::string& chosen);
void ContinueInstall();

// Ask: the question in a message box of the window's, buttons and icon as kind says; the
// button pressed (IDYES, IDNO, IDCANCEL).
int Ask(const std::string& question, UINT kind);

// PickPaths: the file system paths picked in Windows' file dialog of the class kind
// (CLSID_FileOpenDialog, CLSID_FileSaveDialog), with options added to its own and set_up
// (when given) telling it the rest; none when none was picked.
std::vector<std::string> PickPaths(REFCLSID kind, FILEOPENDIALOGOPTIONS options,
                                   const std::function<void(IFileDialog&)>& set_up);

// Layout: every control placed for the window's size.
void Layout();

// ChooseFolder: a folder picked in Windows' folder dialog titled title ("": Windows' own
// title), or "" when none was.
std::string ChooseFolder(const std::string& title);

// DetailOf: the list view line's cells in one line, for the notice box: the whole text that
// the line's columns may be too narrow for.
std::string DetailOf(HWND list, int item);

// AddColumns: the list view's columns, titled from the catalog, in the window's language.
void AddColumns(HWND list, const std::vector<varnok_engine::NamedText<0>>& titles);

// AddRow: a row of cells (one at least) at the end of the list view; its index.
int AddRow(HWND list, const std::vector<std::string>& cells);

// SetCell: the text of the list view's item in column.
void SetCell(HWND list, int item, int column, const std::string& text);

// AddResultRow: a row of cells at the end of the results list (address_pane.cpp), the
// address check's and the dry run's alike; detail its whole text when the cells do not hold
// it ("": the cells in one line).
void AddResultRow(const std::vector<std::string>& cells, const std::string& detail = "");

// Trying mail (dry_run_pane.cpp).
// What a dry run posts as it goes (kDryRunReportMessage): one of these.
struct DryRunReport {
    std::optional<varnok_engine::MessageFindings> Message;
    std::optional<varnok_engine::RunProgress> Progress;
    std::optional<varnok_engine::Note> Told;    // the copy's run's notes, as they come
};
// What a dry run posts at its end (kDryRunEndMessage): the first run's notes and folder left
// from before the second run, and what it found at the end.
struct DryRunEnded {
    std::vector<varnok_engine::Note> Notes;
    std::vector<varnok_engine::FolderLeft> Left;
    varnok_engine::DryRunEnd End;
};
// TakeStartNotes: what the first run told at its start (its notes, the zone list's, a folder
// left from before) kept for the run's end, the dry run's and the comparison's alike.
void TakeStartNotes(const varnok_engine::DryRunStart& start,
                    std::vector<varnok_engine::Note>& notes,
                    std::vector<varnok_engine::FolderLeft>& left);
void OnTry();
void OnDropFiles(HDROP drop);
void StartDryRun(const std::vector<std::string>& inputs);
void OnDryRunReport(const DryRunReport& report);
void OnDryRunEnded(std::unique_ptr<DryRunEnded> ended);
// CancelDryRun: the dry runs numbered below below cancelled: the running one's second run
// ends at once, and its first run removes the copy's folder and the table.
void CancelDryRun(int below);
// EndDryRun: the same for a closing window, then a bounded wait while that run cleans up.
void EndDryRun(int below);
// TryWaiting: once the window is free, what was dropped or chosen while it was busy is tried
// (OnTryWaiting, on kTryWaitingMessage); Cancel drops it.
void TryWaiting();
void OnTryWaiting();
// PaintResultItem: the results' headings drawn in bold (NM_CUSTOMDRAW).
LRESULT PaintResultItem(NMLVCUSTOMDRAW& draw);
void OnSaveTable();
void ForgetTable();
// LeftNote: the temporary folder a run could not remove, and what stays in it.
varnok_engine::Note LeftNote(const varnok_engine::FolderLeft& left);
void SetResultColumns(const std::vector<varnok_engine::NamedText<0>>& titles);
void LayoutResults();
// AnswerMeaning: what an answer means, then the list's own reason, in the window's language.
std::string AnswerMeaning(const varnok_engine::ExplainedLookup& answer);

// Background work (background.cpp): the doctor and the address check in the thread pool.
void StartDoctor(int job, const varnok_engine::DoctorJob& doctor);
void StartAddressCheck(int job, const varnok_engine::AddressJob& check);
// StartZoneCheck: one zone's check (the doctor on it alone), posted with the list's read.
void StartZoneCheck(int read, const varnok_engine::DoctorJob& doctor);
void SetBusy(bool busy, int expected);

// Post: report handed to window with message and the job's number, or freed when the window
// is gone.
template <class Report>
void Post(HWND window, UINT message, int job, std::unique_ptr<Report> report)
{
    if (PostMessageW(window, message, static_cast<WPARAM>(job),
                     reinterpret_cast<LPARAM>(report.get())))
        static_cast<void>(report.release());    // the window's now, which frees it
}

template <class Work>
void CALLBACK RunWork(PTP_CALLBACK_INSTANCE, void* context)
{
    std::unique_ptr<Work> owned(static_cast<Work*>(context));
    owned->Run();
}

// Submit: work (new'ed; its Run() does the job) run in the thread pool, which owns it then.
template <class Work>
void Submit(Work* work)
{
    if (!TrySubmitThreadpoolCallback(RunWork<Work>, work, nullptr)) {
        delete work;        // no thread to run it on: the window stays as it is, not busy
        SetBusy(false, 0);
    }
}

}  // namespace varnok_window
