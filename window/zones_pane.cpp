// The zone list's part of the window: the doctor's findings shown a line a zone and a line a
// note, next to the line they are about; zones switched on and off, added and removed; Save.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>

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
    ++TheApp.ListRead;
    TheApp.ZonesAsked.clear();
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

// KeepZoneChecks: fresh, the list's check, with the verdicts of the zones checked on their
// own since the list was read, which its check does not ask.
static DoctorReport KeepZoneChecks(DoctorReport fresh)
{
    for (const auto& check : TheApp.Report.Checks)
        fresh.Checks.insert(check);
    return fresh;
}

void OnReviewed(std::unique_ptr<DoctorReport> report)
{
    TheApp.Report = KeepZoneChecks(std::move(*report));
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

// Tally: the count of each verdict, as the console's summary says it, in the rows' words
// ("works: 2, no answer: 1").
static std::string Tally(const DoctorSummary& summary)
{
    std::string tally;
    for (const auto& entry : summary.Counts) {
        if (!tally.empty())
            tally += Words(Text::kListSeparator, {});
        tally += Words(Text::kWindowVerdictCount,
                       {std::to_string(entry.second), VerdictWords(entry.first, false)});
    }
    return tally;
}

void OnChecked(std::unique_ptr<DoctorReport> report)
{
    // A list that could not be read is never reviewed: its report comes here alone.
    if (TheApp.Check == CheckStage::kReading)
        OnReviewed(std::make_unique<DoctorReport>(*report));
    TheApp.Report = KeepZoneChecks(std::move(*report));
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

// StarterOf: the starter zone named zone, or none.
static const StarterZone* StarterOf(const std::string& zone)
{
    for (const StarterZone& starter : StarterZones()) {
        if (zone == starter.Zone)
            return &starter;
    }
    return nullptr;
}

// ShownCheck: the check whose verdict the row shows: the list's check, or the zone's own
// when it was ticked or added; none for a zone switched off or not checked yet.
static const ZoneCheck* ShownCheck(const ZoneRow& row)
{
    if (!row.On)
        return nullptr;
    const auto found = TheApp.Report.Checks.find(row.Zone);
    return found == TheApp.Report.Checks.end() ? nullptr : &found->second;
}

// BeingChecked: whether the row's zone is being asked now, by the list's check or its own.
static bool BeingChecked(const ZoneRow& row)
{
    if (std::find(TheApp.ZonesAsked.begin(), TheApp.ZonesAsked.end(), row.Zone) !=
        TheApp.ZonesAsked.end())
        return true;
    const bool asking = TheApp.Check == CheckStage::kReading || TheApp.Check == CheckStage::kAsking;
    return asking && row.OnAsRead && row.Line > 0;
}

std::string VerdictWords(Verdict verdict, bool slow)
{
    std::string said;
    switch (verdict) {
    case Verdict::kOk: said = Words(Text::kWindowSaysWorks, {}); break;
    case Verdict::kNoTestEntry: said = Words(Text::kWindowSaysNotFound, {}); break;
    case Verdict::kNoAnswer: said = Words(Text::kWindowSaysNoAnswer, {}); break;
    case Verdict::kMisspeltZone: said = Words(Text::kWindowSaysMisspelt, {}); break;
    case Verdict::kRefusesResolver: said = Words(Text::kWindowSaysRefused, {}); break;
    case Verdict::kResolverRewrites: said = Words(Text::kWindowSaysRewrites, {}); break;
    case Verdict::kListsEverything: said = Words(Text::kWindowSaysListsEverything, {}); break;
    case Verdict::kAllowList: said = Words(Text::kWindowSaysAllowList, {}); break;
    case Verdict::kDomainList: said = Words(Text::kWindowSaysDomainList, {}); break;
    case Verdict::kUnchecked: said = Words(Text::kWindowSaysUnchecked, {}); break;
    }
    return slow ? Words(Text::kWindowSaysSlow, {said}) : said;
}

static std::string SaidVerdict(const ZoneCheck& check)
{
    return VerdictWords(check.Judged.Result, check.Slow);
}

static std::string ZoneVerdictWords(const ZoneRow& row)
{
    if (!row.On)
        return "";
    if (const ZoneCheck* check = ShownCheck(row))
        return SaidVerdict(*check);
    return Words(BeingChecked(row) ? Text::kWindowChecking : Text::kWindowSaysUnchecked, {});
}

// ZoneMeaning: what the row's verdict means and what to do; a starter zone that works, or
// has no verdict yet, says what its list lists and on what terms.
static std::string ZoneMeaning(const ZoneRow& row)
{
    const StarterZone* starter = StarterOf(row.Zone);
    const ZoneCheck* check = ShownCheck(row);
    if (!check) {
        if (starter)
            return Words(starter->Lists, {});
        if (!row.On)
            return Words(Text::kWindowZoneOff, {});
        return BeingChecked(row) ? "" : Words(Text::kWindowNotChecked, {});
    }
    const ZoneVerdict& verdict = check->Judged;
    std::string meaning;
    if (verdict.Result == Verdict::kOk) {
        meaning = starter ? Words(starter->Lists, {}) : Words(Text::kWindowVerdictOk, {});
    } else if (verdict.Result != Verdict::kUnchecked) {
        meaning = Words(AdviceFor({verdict, {row.Zone}}, TheApp.Report.Summary,
                                  TheApp.Report.List.Name));
    }
    // A zone that works but slowly says what that costs; any other verdict's advice comes
    // first, and its "slow" stands beside it.
    if (!check->Slow || verdict.Result != Verdict::kOk)
        return meaning;
    return Words(Text::kWindowZoneSlow, {meaning, SecondsText(TheApp.Lang, check->Slowest)});
}

// The icons before a zone's name, by what its verdict asks of the user: none when it has
// no verdict, so that the colour is never the only sign.
enum class Sign : int { kNone = -1, kWorks = 0, kLook = 1, kHarm = 2 };

static Sign SignOf(const ZoneRow& row)
{
    const ZoneCheck* check = ShownCheck(row);
    if (!check)
        return Sign::kNone;
    switch (check->Judged.Result) {
    case Verdict::kOk:
        return check->Slow ? Sign::kLook : Sign::kWorks;
    case Verdict::kNoAnswer:
    case Verdict::kDomainList:
    case Verdict::kUnchecked:
        return Sign::kLook;
    default:
        // Every other verdict flags mail it should not, or names a zone that is not there.
        return Sign::kHarm;
    }
}

// Windows' own icons by number (IDI_WARNING, IDI_ERROR, IDI_INFORMATION), shared: never
// destroyed.
constexpr WORD kWarningIcon = 32515, kErrorIcon = 32513, kInformationIcon = 32516;

static HICON SystemIcon(WORD number)
{
    return LoadIconW(nullptr, MAKEINTRESOURCEW(number));    // NOLINT(performance-no-int-to-ptr)
}

// WorksIcon: a green disc with a white tick, drawn at the size of the list's small icons:
// the system has a warning and an error icon, but none for a thing that works.
static HICON WorksIcon(int size)
{
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);

    HGDIOBJ old = SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, WHITENESS);            // white: transparent
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 0, 0, size, size);

    SelectObject(dc, colour);
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    const HBRUSH green = CreateSolidBrush(RGB(0, 140, 40));
    const HPEN edge = CreatePen(PS_SOLID, 1, RGB(0, 100, 30));
    SelectObject(dc, green);
    SelectObject(dc, edge);
    Ellipse(dc, 0, 0, size, size);
    const HPEN tick = CreatePen(PS_SOLID, size > 20 ? 3 : 2, RGB(255, 255, 255));
    SelectObject(dc, tick);
    const POINT points[] = {{size * 4 / 16, size * 8 / 16}, {size * 7 / 16, size * 11 / 16},
                            {size * 12 / 16, size * 5 / 16}};
    Polyline(dc, points, 3);
    SelectObject(dc, old);

    ICONINFO info = {TRUE, 0, 0, mask, colour};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(tick);
    DeleteObject(edge);
    DeleteObject(green);
    DeleteObject(mask);
    DeleteObject(colour);
    DeleteDC(dc);
    return icon;
}

void SetUpZoneIcons(HWND list)
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    const HIMAGELIST icons = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0);
    const HICON works = WorksIcon(size);
    ImageList_AddIcon(icons, works);                    // Sign::kWorks
    DestroyIcon(works);
    // Windows' own warning and error icons (shared: never destroyed), scaled to the list's.
    ImageList_AddIcon(icons, SystemIcon(kWarningIcon));
    ImageList_AddIcon(icons, SystemIcon(kErrorIcon));
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
}

// OnZoneJudged: a zone's verdict as soon as it comes, in the cells of each line of that zone;
// the rest of the list stays as it is, selection and all.
void OnZoneJudged(const ZoneJudged& judged)
{
    if (TheApp.Check != CheckStage::kAsking)
        return;
    SetZoneVerdict(judged.Zone, judged.Check);
}

// A zone line's box, as the list view's state image holds it.
enum class Box : UINT { kNone = 0, kUnticked = 1, kTicked = 2 };

static UINT BoxState(Box box)
{
    return INDEXTOSTATEIMAGEMASK(static_cast<UINT>(box));
}

static void SetSign(HWND list, int item, Sign sign)
{
    LVITEMW image = {};
    image.mask = LVIF_IMAGE;
    image.iItem = item;
    image.iImage = sign == Sign::kNone ? I_IMAGENONE : static_cast<int>(sign);
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
}

// AddZoneLine: a line of the zone list view, with its box and its sign.
static void AddZoneLine(HWND list, const ZoneRow& row)
{
    const int at = AddRow(list, {row.Zone, ZoneVerdictWords(row), ZoneMeaning(row)});
    LVITEMW state = {};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = BoxState(!TheApp.Editable ? Box::kNone : row.On ? Box::kTicked : Box::kUnticked);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&state));
    SetSign(list, at, SignOf(row));
}

// ShowZoneRow: the cells and sign of the list view's line item, from its row.
static void ShowZoneRow(int item, const ZoneRow& row)
{
    SetCell(Item(kZoneList), item, 1, ZoneVerdictWords(row));
    SetCell(Item(kZoneList), item, 2, ZoneMeaning(row));
    SetSign(Item(kZoneList), item, SignOf(row));
}

// Entries: the rows not removed, in the order they stand: the lines of the file in order,
// then the zones in no line of it.
static std::vector<ZoneEntry> Entries()
{
    std::vector<std::pair<int, ZoneEntry>> lines;
    const std::vector<ZoneRow>& rows = TheApp.Edit.Rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].Removed)
            lines.push_back({rows[i].Line > 0 ? rows[i].Line : INT_MAX, {static_cast<int>(i)}});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZoneEntry> entries;
    entries.reserve(lines.size());
    for (const auto& line : lines)
        entries.push_back(line.second);
    return entries;
}

// ---- the information bar: the notes on the list's lines and on the file ----

// A bar of more notes than this says how many more there are instead.
constexpr std::size_t kBarLines = 4;

// BarLines: each note of the review in a sentence, worded as a problem to fix or as
// information, in line order.
static std::vector<std::string> BarLines()
{
    const std::vector<LineNote>& notes = TheApp.Report.Review.Notes;
    std::vector<std::string> lines;
    for (const LineNote& note : notes) {
        if (lines.size() + 1 == kBarLines && notes.size() > kBarLines) {
            lines.push_back(Words(Text::kWindowBarMore, {std::to_string(notes.size() - lines.size())}));
            break;
        }
        const std::string said = Words(Text::kNoteFile, {Words(Said(note.What, note.Arguments)),
                                                          Words(WindowFix(note))});
        const bool problem = NeedsAttention(note);
        if (note.Line > 0)
            lines.push_back(Words(problem ? Text::kWindowBarLineProblem : Text::kWindowBarLineInfo,
                                  {std::to_string(note.Line), said}));
        else
            lines.push_back(Words(problem ? Text::kWindowBarFileProblem : Text::kWindowBarFileInfo,
                                  {said}));
    }
    return lines;
}

// The bar's room around its text, and the most lines of text it takes before it cuts the
// last: the zone list keeps the rest of the height.
constexpr int kBarMostLines = 6;

// BarIconRoom: the width the bar's icon takes, with room on its either side.
static int BarIconRoom()
{
    return GetSystemMetrics(SM_CXSMICON) + TheApp.LineHeight / 2;
}

// BarText: the rectangle the bar's lines take in the bar's client area area.
static RECT BarText(const RECT& area)
{
    return {area.left + BarIconRoom() + TheApp.LineHeight / 4, area.top + TheApp.LineHeight / 4,
            area.right - TheApp.LineHeight / 4, area.bottom};
}

// The bar's lines are broken at blanks, each note on a line of its own.
constexpr UINT kBarDrawing = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

int InfoBarHeight(int width)
{
    if (TheApp.InfoBar.empty())
        return 0;
    const std::wstring text = Wide(TextOf(kInfoBar));
    RECT room = BarText({0, 0, width, 0});
    const HDC dc = GetDC(Item(kInfoBar));
    const HGDIOBJ old = SelectObject(dc, TheApp.Font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, kBarDrawing | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(Item(kInfoBar), dc);
    const int most = kBarMostLines * TheApp.LineHeight;
    return std::min(static_cast<int>(room.bottom - room.top), most) + TheApp.LineHeight / 2;
}

static void ShowInfoBar()
{
    std::vector<std::string> lines = BarLines();
    const bool relayout = lines != TheApp.InfoBar;
    TheApp.InfoBar = lines;
    TheApp.InfoBarProblem =
        std::any_of(TheApp.Report.Review.Notes.begin(), TheApp.Report.Review.Notes.end(),
                    [](const LineNote& note) { return NeedsAttention(note); });
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    SetWindowTextW(Item(kInfoBar), Wide(text).c_str());
    ShowWindow(Item(kInfoBar), lines.empty() ? SW_HIDE : SW_SHOW);
    InvalidateRect(Item(kInfoBar), nullptr, TRUE);
    if (relayout) {
        // Every control below the bar moves: all of the window is painted anew.
        Layout();
        RedrawWindow(TheApp.Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// PaintInfoBar: the bar's icon (a warning for a note to fix, else information) and its lines,
// in the system's colours for a tip, which high contrast sets too.
void PaintInfoBar(const DRAWITEMSTRUCT& draw)
{
    const RECT& area = draw.rcItem;
    FillRect(draw.hDC, &area, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(draw.hDC, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
    const int icon = GetSystemMetrics(SM_CXSMICON);
    const int at = (TheApp.LineHeight - icon) / 2 + TheApp.LineHeight / 4;
    const HICON sign = SystemIcon(TheApp.InfoBarProblem ? kWarningIcon : kInformationIcon);
    DrawIconEx(draw.hDC, area.left + TheApp.LineHeight / 4, area.top + at, sign, icon, icon, 0,
               nullptr, DI_NORMAL);
    RECT room = BarText(area);
    SetBkMode(draw.hDC, TRANSPARENT);
    SetTextColor(draw.hDC, GetSysColor(COLOR_INFOTEXT));
    const HGDIOBJ old = SelectObject(draw.hDC, TheApp.Font);
    const std::wstring text = Wide(TextOf(kInfoBar));
    DrawTextW(draw.hDC, text.c_str(), static_cast<int>(text.size()), &room,
              kBarDrawing | DT_END_ELLIPSIS);
    SelectObject(draw.hDC, old);
}

void FillZoneList()
{
    const HWND list = Item(kZoneList);
    TheApp.Filling = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    TheApp.Detail.clear();
    TheApp.Entries = Entries();
    for (const ZoneEntry& entry : TheApp.Entries)
        AddZoneLine(list, TheApp.Edit.Rows[static_cast<std::size_t>(entry.Row)]);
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
    ShowInfoBar();
}

static const ZoneEntry* EntryAt(int item)
{
    if (item < 0 || static_cast<std::size_t>(item) >= TheApp.Entries.size())
        return nullptr;
    return &TheApp.Entries[static_cast<std::size_t>(item)];
}

std::string ZoneTip(int item)
{
    const ZoneEntry* entry = EntryAt(item);
    if (!entry)
        return "";
    const ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(entry->Row)];
    const ZoneCheck* check = ShownCheck(row);
    std::string meaning = ZoneMeaning(row);
    // A starter zone's advice is followed by what its list is, which the row has no room for.
    const StarterZone* starter = StarterOf(row.Zone);
    if (starter && check && check->Judged.Result != Verdict::kOk)
        meaning = Words(Text::kNoteFile, {meaning, Words(starter->Lists, {})});
    if (!check) {
        // Not judged: what the row says of it, its state ("checking...") first.
        const std::string state = ZoneVerdictWords(row);
        if (!state.empty())
            meaning = meaning.empty() ? state : Words(Text::kNoteFile, {state, meaning});
        return Words(Text::kWindowZoneTipUnjudged, {row.Zone, meaning});
    }
    const std::string token =
        std::string(VerdictName(check->Judged.Result)) + (check->Slow ? " slow" : "");
    return Words(Text::kWindowZoneTip, {row.Zone, SaidVerdict(*check), meaning, token});
}

// ---- a zone ticked or added: checked at once, on its own ----

// CheckZoneNow: the row's zone asked for its test entries now, unless its verdict is known
// or on its way.
static void CheckZoneNow(const ZoneRow& row)
{
    if (!row.On || ShownCheck(row) || BeingChecked(row))
        return;
    TheApp.ZonesAsked.push_back(row.Zone);
    StartZoneCheck(TheApp.ListRead, {{{row.Zone}, "", TheApp.Dll}, false});
}

void SetZoneVerdict(const std::string& zone, const ZoneCheck& check)
{
    TheApp.Report.Checks[zone] = check;
    TheApp.ZonesAsked.erase(std::remove(TheApp.ZonesAsked.begin(), TheApp.ZonesAsked.end(), zone),
                            TheApp.ZonesAsked.end());
    for (std::size_t item = 0; item < TheApp.Entries.size(); ++item) {
        const ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(TheApp.Entries[item].Row)];
        if (row.Zone == zone)
            ShowZoneRow(static_cast<int>(item), row);
    }
}

void OnZoneChecked(int read, std::unique_ptr<ZoneChecked> checked)
{
    if (read != TheApp.ListRead)
        return;         // a zone of a list read before
    const auto found = checked->Report.Checks.find(checked->Zone);
    // A zone that could not be asked (Winsock did not start) says it was not checked.
    SetZoneVerdict(checked->Zone,
                   found != checked->Report.Checks.end() ? found->second : ZoneCheck());
}

static bool ChangesCheck(const NMLISTVIEW& change)
{
    return (change.uChanged & LVIF_STATE) &&
           ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK);
}

// RefuseZoneItemChange: a list the window cannot edit has no boxes.
bool RefuseZoneItemChange(const NMLISTVIEW& change)
{
    if (TheApp.Filling || !ChangesCheck(change))
        return false;
    return !EntryAt(change.iItem) || !TheApp.Editable;
}

void OnZoneItemChanged(const NMLISTVIEW& change)
{
    if (TheApp.Filling)
        return;
    if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
        SetDetail(change.uNewState & LVIS_SELECTED ? ZoneTip(change.iItem) : "");
    if (!ChangesCheck(change))
        return;
    const ZoneEntry* entry = EntryAt(change.iItem);
    if (!entry)
        return;
    ZoneRow& row = TheApp.Edit.Rows[static_cast<std::size_t>(entry->Row)];
    row.On = (change.uNewState & LVIS_STATEIMAGEMASK) == BoxState(Box::kTicked);
    CheckZoneNow(row);
    ShowZoneRow(change.iItem, row);
}

// PaintZoneItem: the verdict's colour beside its icon: green for a zone that works, amber
// for one that works slowly, red for any other verdict, grey for a zone switched off.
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
    for (const ZoneRow& row : TheApp.Edit.Rows) {
        if (row.Zone == TypedZone(typed) && !row.Removed)
            CheckZoneNow(row);
    }
    FillZoneList();
    SetNotice({Words(Text::kWindowZoneAdded, {TypedZone(typed)})});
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
