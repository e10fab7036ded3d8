// The zone list's part of the window: the doctor's findings shown a line a zone and a line a
// note, next to the line they are about; zones switched on and off, added and removed; Save.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/plug_in_file.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/watch_window.h"
#include "window/save_list.h"

namespace varnok_window {

using namespace varnok_engine;

static bool IsUtf16(const ZoneListReview& review)
{
    return std::any_of(review.Notes.begin(), review.Notes.end(), [](const LineNote& note) {
        return note.What == Text::kNoteUtf16 || note.What == Text::kNoteUtf16Breaks ||
               note.What == Text::kNoteUtf16ReadsNone;
    });
}

void StartCheck(const std::string& told)
{
    TheApp.Told = told;
    TheApp.Check = CheckStage::kReading;
    // What is wrong with the plug-in beside the list, as varnok-try examines it, in the
    // window's words: they point at its folder rather than at --dll.
    TheApp.DllNotes = PlugInFileNotes(TheApp.Dll, Face::kWindow);
    TheApp.Report = DoctorReport();
    TheApp.Edit = ZoneListEdit();
    TheApp.Editable = false;
    FillZoneList();
    SetNotice({told, Words(Text::kWindowCheckingZones, {})});
    SetBusy(true, 0);
    StartDoctor(++TheApp.Job, {{{}, "", TheApp.Dll}, false});
}

// Notice: what is told of the plug-in and the list, then how the check went.
static void ShowNotice(const std::vector<std::string>& last)
{
    std::vector<std::string> lines;
    if (!TheApp.Told.empty())
        lines.push_back(TheApp.Told);
    for (const Note& note : TheApp.DllNotes)
        lines.push_back(Words(note));
    const ZoneListInput& list = TheApp.Report.List;
    for (const Note& note : ZoneListNotices(list, Face::kWindow))
        lines.push_back(Words(note));
    if (list.Problem == ZoneListProblem::kNone && IsUtf16(TheApp.Report.Review))
        lines.push_back(Words(Text::kWindowCannotEditUtf16, {}));
    lines.insert(lines.end(), last.begin(), last.end());
    SetNotice(lines);
}

void OnReviewed(std::unique_ptr<DoctorReport> report)
{
    TheApp.Report = std::move(*report);
    TheApp.Check = CheckStage::kAsking;
    const ZoneListInput& list = TheApp.Report.List;
    TheApp.ListExisted = list.Problem != ZoneListProblem::kMissing;
    // A missing list is written new from the starter zones; a folder, a message or a list
    // that cannot be read is left alone, and so is a UTF-16 one, which the window cannot keep
    // byte for byte.
    // A list inside a zip is not saved where it would be lost.
    TheApp.Editable = TheApp.ZipFolder.empty() &&
                      (list.Problem == ZoneListProblem::kMissing ||
                       (list.Problem == ZoneListProblem::kNone && !IsUtf16(TheApp.Report.Review)));
    if (TheApp.Editable) {
        TheApp.Edit = EditOf(list.File, TheApp.Report.Review);
    } else {
        // The zones the plug-in reads all the same, shown without boxes.
        for (const ZoneInUse& zone : TheApp.Report.Review.Zones)
            TheApp.Edit.Rows.push_back({zone.Zone, true, true, zone.Line, false});
    }
    TheApp.Expected = 2 * static_cast<int>(TheApp.Report.Review.Zones.size());
    SendMessageW(Item(kProgress), PBM_SETRANGE32, 0, TheApp.Expected > 0 ? TheApp.Expected : 1);
    FillZoneList();
    ShowNotice({Words(Text::kWindowCheckingZones, {})});
}

// Tally: the count of each verdict, as the console's summary says it ("2 ok, 1 no-answer").
static std::string Tally(const DoctorSummary& summary)
{
    std::string tally;
    for (const auto& entry : summary.Counts) {
        if (!tally.empty())
            tally += Words(Text::kListSeparator, {});
        tally += Words(Text::kVerdictCount, {std::to_string(entry.second), VerdictName(entry.first)});
    }
    return tally;
}

void OnChecked(std::unique_ptr<DoctorReport> report)
{
    // A list that could not be read is never reviewed: its report comes here alone.
    if (TheApp.Check == CheckStage::kReading)
        OnReviewed(std::make_unique<DoctorReport>(*report));
    TheApp.Report = std::move(*report);
    TheApp.Check = TheApp.Report.Checked ? CheckStage::kChecked : CheckStage::kNotChecked;
    SetBusy(false, 0);
    FillZoneList();
    std::vector<std::string> last;
    if (TheApp.Report.WinsockError)
        last.push_back(Words(Text::kWinsockFailed, {ErrorText(TheApp.Lang,
                                          static_cast<DWORD>(TheApp.Report.WinsockError))}));
    if (TheApp.Report.List.Problem == ZoneListProblem::kNone) {
        const std::string zones = std::to_string(TheApp.Report.Review.Zones.size());
        if (TheApp.Report.Review.Zones.empty())
            last.push_back(Words(TheApp.Editable ? Text::kWindowFirstStep : Text::kNothingChecked, {}));
        else if (TheApp.Check == CheckStage::kChecked)
            last.push_back(TheApp.Report.Summary.Slow.empty()
                               ? Words(Text::kSummary, {zones, Tally(TheApp.Report.Summary)})
                               : Words(Text::kSummarySlow,
                                       {zones, Tally(TheApp.Report.Summary),
                                        std::to_string(TheApp.Report.Summary.Slow.size())}));
    }
    ShowNotice(last);
    ShowAskedZone();
    ContinueInstall();
}

// ---- the list view ----

static std::string ZoneMeaning(const ZoneRow& row)
{
    if (!row.On) {
        for (const StarterZone& starter : StarterZones()) {
            if (row.Zone == starter.Zone)
                return Words(starter.Lists, {});
        }
        return Words(Text::kWindowZoneOff, {});
    }
    if (!row.OnAsRead || row.Line == 0)
        return Words(Text::kWindowZoneNew, {});
    // A zone answered shows its verdict while the others are asked, and after a Cancel.
    const auto found = TheApp.Report.Checks.find(row.Zone);
    if (found == TheApp.Report.Checks.end() && TheApp.Check != CheckStage::kChecked)
        return Words(TheApp.Check == CheckStage::kNotChecked ? Text::kWindowNotChecked
                                                             : Text::kWindowChecking, {});
    if (found == TheApp.Report.Checks.end())
        return "";
    const ZoneVerdict& verdict = found->second.Judged;
    std::string meaning;
    if (verdict.Result == Verdict::kOk) {
        meaning = Words(Text::kWindowVerdictOk, {});
    } else if (verdict.Result != Verdict::kUnchecked) {
        meaning = Words(AdviceFor({verdict, {row.Zone}}, TheApp.Report.Summary,
                                  TheApp.Report.List.Name));
    }
    // A zone that works but slowly says what that costs; any other verdict's advice comes
    // first, and its "slow" stands beside it.
    if (!found->second.Slow || verdict.Result != Verdict::kOk)
        return meaning;
    return Words(Text::kWindowZoneSlow,
                 {meaning, SecondsText(TheApp.Lang, found->second.Slowest)});
}

// ShownCheck: the check whose verdict the row shows; none for a zone switched off, one not
// in the list as read, or one not answered yet.
static const ZoneCheck* ShownCheck(const ZoneRow& row)
{
    if (!row.On || !row.OnAsRead || row.Line == 0)
        return nullptr;
    const auto found = TheApp.Report.Checks.find(row.Zone);
    return found == TheApp.Report.Checks.end() ? nullptr : &found->second;
}

static std::string ZoneVerdictName(const ZoneRow& row)
{
    const ZoneCheck* check = ShownCheck(row);
    if (!check)
        return "";
    return std::string(VerdictName(check->Judged.Result)) + (check->Slow ? " slow" : "");
}

// OnZoneJudged: a zone's verdict as soon as it comes, in the cells of each line of that zone;
// the rest of the list stays as it is, selection and all.
void OnZoneJudged(const ZoneJudged& judged)
{
    if (TheApp.Check != CheckStage::kAsking)
        return;
    TheApp.Report.Checks[judged.Zone] = judged.Check;
    const HWND list = Item(kZoneList);
    for (std::size_t i = 0; i < TheApp.Entries.size(); ++i) {
        const int at = TheApp.Entries[i].Row;
        if (at < 0 || TheApp.Edit.Rows[static_cast<std::size_t>(at)].Zone != judged.Zone)
            continue;
        const ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(at)];
        const int item = static_cast<int>(i);
        SetCell(list, item, 1, ZoneVerdictName(row));
        SetCell(list, item, 2, ZoneMeaning(row));
        SendMessageW(list, LVM_REDRAWITEMS, static_cast<WPARAM>(item), item);     // its colour
    }
}

// A zone line's box, as the list view's state image holds it.
enum class Box : UINT { kNone = 0, kUnticked = 1, kTicked = 2 };

static UINT BoxState(Box box)
{
    return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(box));
}

// AddZoneLine: a line of the zone list view, with its box.
static void AddZoneLine(HWND list, const std::vector<std::string>& cells, Box box)
{
    const int at = AddRow(list, cells);
    LVITEMW state = {};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = BoxState(box);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&state));
}

// Where an entry stands: the lines of the file in order, then the file's own notes, then
// the zones in no line of the file; on a line, its zone before its notes.
enum class Part { kLine, kFileNote, kNewZone };
struct Standing {
    Part Where;
    int Line;
    bool Note;

    bool operator<(const Standing& other) const
    {
        return std::tie(Where, Line, Note) < std::tie(other.Where, other.Line, other.Note);
    }
};

// Entries: the rows and notes in the order they stand.
static std::vector<ZoneEntry> Entries()
{
    std::vector<std::pair<Standing, ZoneEntry>> lines;
    const std::vector<ZoneRow>& rows = TheApp.Edit.Rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int line = rows[i].Line;
        if (!rows[i].Removed)
            lines.push_back({{line > 0 ? Part::kLine : Part::kNewZone, line, false},
                             {static_cast<int>(i), -1}});
    }
    const std::vector<LineNote>& notes = TheApp.Report.Review.Notes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const int line = notes[i].Line;
        lines.push_back({{line > 0 ? Part::kLine : Part::kFileNote, line, true},
                         {-1, static_cast<int>(i)}});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZoneEntry> entries;
    entries.reserve(lines.size());
    for (const auto& line : lines)
        entries.push_back(line.second);
    return entries;
}

void FillZoneList()
{
    const HWND list = Item(kZoneList);
    TheApp.Filling = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    TheApp.Detail.clear();
    TheApp.Entries = Entries();
    for (const ZoneEntry& entry : TheApp.Entries) {
        if (entry.Row >= 0) {
            const ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(entry.Row)];
            AddZoneLine(list, {row.Zone, ZoneVerdictName(row), ZoneMeaning(row)},
                        !TheApp.Editable ? Box::kNone : row.On ? Box::kTicked : Box::kUnticked);
        } else {
            const LineNote& note = TheApp.Report.Review.Notes[static_cast<std::size_t>(entry.Note)];
            const std::string where = note.Line > 0
                ? Words(Text::kWindowNoteRow, {std::to_string(note.Line)})
                : Words(Text::kWindowFileRow, {});
            const std::string what = Words(Said(note.What, note.Arguments));
            AddZoneLine(list, {where, Words(Text::kWindowNoteVerdict, {}),
                               Words(Text::kNoteFile, {what, Words(WindowFix(note))})},
                        Box::kNone);
        }
    }
    // A row has the focus from the start, so that the first Space ticks its box.
    if (!TheApp.Entries.empty()) {
        LVITEMW first = {};
        first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        first.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    TheApp.Filling = false;
    for (Control id : {kAddButton, kRemoveButton, kSaveButton, kAddEdit})
        EnableControl(id, TheApp.Editable);
}

static const ZoneEntry* EntryAt(int item)
{
    if (item < 0 || static_cast<std::size_t>(item) >= TheApp.Entries.size())
        return nullptr;
    return &TheApp.Entries[static_cast<std::size_t>(item)];
}

static bool ChangesCheck(const NMLISTVIEW& change)
{
    return (change.uChanged & LVIF_STATE) &&
           ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK);
}

// RefuseZoneItemChange: a note's line has no box, and a list the window cannot edit none.
bool RefuseZoneItemChange(const NMLISTVIEW& change)
{
    if (TheApp.Filling || !ChangesCheck(change))
        return false;
    const ZoneEntry* entry = EntryAt(change.iItem);
    return !entry || entry->Row < 0 || !TheApp.Editable;
}

void OnZoneItemChanged(const NMLISTVIEW& change)
{
    if (TheApp.Filling)
        return;
    if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
        SetDetail(change.uNewState & LVIS_SELECTED ? DetailOf(Item(kZoneList), change.iItem) : "");
    if (!ChangesCheck(change))
        return;
    const ZoneEntry* entry = EntryAt(change.iItem);
    if (!entry || entry->Row < 0)
        return;
    ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(entry->Row)];
    row.On = (change.uNewState & LVIS_STATEIMAGEMASK) == BoxState(Box::kTicked);
    SetCell(Item(kZoneList), change.iItem, 1, ZoneVerdictName(row));
    SetCell(Item(kZoneList), change.iItem, 2, ZoneMeaning(row));
}

// PaintZoneItem: the verdict's colour: green for ok, red for a verdict or note that needs
// the user, grey for a zone switched off and a note that costs nothing.
LRESULT PaintZoneItem(NMLVCUSTOMDRAW& draw)
{
    // In high contrast the list keeps the system's colours: the verdict's words say it all.
    if (HighContrast())
        return CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    const ZoneEntry* entry = EntryAt(static_cast<int>(draw.nmcd.dwItemSpec));
    if (!entry)
        return CDRF_DODEFAULT;
    const COLORREF green = RGB(0, 110, 0), red = RGB(190, 0, 0), grey = RGB(110, 110, 110);
    if (entry->Note >= 0) {
        const LineNote& note = TheApp.Report.Review.Notes[static_cast<std::size_t>(entry->Note)];
        draw.clrText = NeedsAttention(note) ? red : grey;
        return CDRF_NEWFONT;
    }
    // Green for a zone that answers as it should, amber for one that does but slowly, red
    // for any other verdict.
    const COLORREF amber = RGB(160, 90, 0);
    const ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(entry->Row)];
    const ZoneCheck* check = ShownCheck(row);
    if (!row.On)
        draw.clrText = grey;
    else if (check && check->Judged.Result == Verdict::kOk)
        draw.clrText = check->Slow ? amber : green;
    else if (check)
        draw.clrText = red;
    return CDRF_NEWFONT;
}

// ---- editing and saving ----

void OnAdd()
{
    if (!TheApp.Editable)
        return;
    const std::string typed = TextOf(kAddEdit);
    const std::optional<Refusal> refusal = RefusalOfZone(TheApp.Edit, typed);
    if (refusal) {
        const std::string refused = Words(Text::kWindowZoneRefused,
                                          {Words(refusal->What), Words(refusal->Fix)});
        SetNotice({refused});
        SetFocus(Item(kAddEdit));
        ShowRefusal(kAddEdit, refused);
        SendMessageW(Item(kAddEdit), EM_SETSEL, 0, -1);
        return;
    }
    AddZone(TheApp.Edit, typed);
    SetWindowTextW(Item(kAddEdit), L"");
    FillZoneList();
    SetNotice({Words(Text::kWindowZoneAdded, {Trimmed(typed)})});
}

void OnRemove()
{
    const HWND list = Item(kZoneList);
    const int item = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                   LVNI_SELECTED));
    const ZoneEntry* entry = EntryAt(item);
    if (!TheApp.Editable || !entry || entry->Row < 0)
        return;
    TheApp.Edit.Rows[static_cast<std::size_t>(entry->Row)].Removed = true;
    FillZoneList();
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const int next = std::min(item, count - 1);
    if (next >= 0) {
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(next), reinterpret_cast<LPARAM>(&state));
    }
}

// A question of the zone list's: No unless the user says otherwise.
constexpr UINT kWarning = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;

bool SaveList(std::string& told)
{
    told.clear();
    if (!TheApp.Editable)
        return false;
    std::optional<Refusal> refusal;
    const std::string bytes = SavedBytes(TheApp.Edit, refusal);
    if (refusal) {
        SetNotice({Words(Text::kWindowNotSaved,
                         {Words(refusal->What), Words(refusal->Fix)})});
        return false;
    }
    if (TheApp.ListExisted && bytes == TheApp.Edit.File)
        return true;
    const std::string& path = TheApp.ListPath;
    SaveOutcome outcome = SaveZoneListFile(path, bytes, TheApp.Edit.File, TheApp.ListExisted, false);
    if (outcome.Result == SaveOutcome::kChangedOnDisk) {
        if (Ask(Words(Text::kWindowChangedOnDisk, {path}), kWarning) != IDYES) {
            SetNotice({Words(Text::kWindowSaveDeclined, {})});
            return false;
        }
        outcome = SaveZoneListFile(path, bytes, TheApp.Edit.File, TheApp.ListExisted, true);
    }
    if (outcome.Result != SaveOutcome::kSaved) {
        SetNotice({Words(Text::kWindowSaveFailed, {path, ErrorText(TheApp.Lang, outcome.Error)})});
        return false;
    }
    told = outcome.Backup
        ? Words(Text::kWindowSaved, {NameOf(path), NameOf(path) + kBackupExtension})
        : Words(Text::kWindowSavedNew, {NameOf(path)});
    // The mail client reads the installed list alone: a restart is for that one.
    told += "\n" + Words(TheApp.EditsInstalled ? Text::kWindowSavedInstalled
                                                : Text::kWindowSavedReady, {});
    return true;
}

void OnSave()
{
    std::string told;
    if (!SaveList(told))
        return;
    if (told.empty())
        SetNotice({Words(Text::kWindowNothingToSave, {})});
    else
        StartCheck(told);
}

bool Unsaved()
{
    if (!TheApp.Editable || !Changed(TheApp.Edit))
        return false;
    // A list that was not there, with no zone switched on yet, loses nothing.
    return TheApp.ListExisted || !ZonesShown(TheApp.Edit).empty();
}

bool MayClose()
{
    if (!Unsaved())
        return true;
    std::string told;
    switch (AskToSave(Words(Text::kWindowUnsaved, {}))) {
    case IDYES:
        return SaveList(told);      // not saved: the notice says why, and the window stays
    case IDNO:
        return true;
    default:
        return false;
    }
}

}  // namespace varnok_window
