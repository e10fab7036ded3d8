// The header scan, 32 bytes at a time, and address parsing.
//
// The text is read in aligned windows of 32 bytes, each classified with SSE2, 16 bytes a load,
// into two bit masks, bit i for byte i:
//   token bytes  the byte is a digit or a dot;
//   stop bytes   the byte is a CR (a header end may start there) or the NUL (the text ends).
// Most bytes are neither, and most runs of digits and dots (dates, times, ids) are shorter than
// the 8 characters a token needs to be examined, so only three kinds of byte are events:
//   a NUL     ends the scan;
//   a CR      one that merely ends a line (CR LF, then a byte that is neither) is passed
//             over; otherwise the run of CRs and LFs it starts goes through the header-end
//             detector, byte by byte, and the scan ends if the detector reaches CR LF CR LF;
//   the 8th character of a run of digits and dots: the run is followed to its end, and its last
//             (length % 16) characters are the token (each 16th character drops the 15 before
//             it and itself); one of 8 to 15 characters is parsed where it stands in the text
//             and copied out only once it is accepted.
// The 8th characters come from the token bytes of the window and the one before it, by shifts
// and ands (EighthOfRun). Events are taken in order; after one, the scan goes on right behind
// what it handled, dropping the events before that point. The byte there ends a run or a line,
// so the events after it stand as they were found.
//
// Loads are aligned, so a window never crosses a page boundary: the scan reads nothing from a
// page that holds no byte of the text. The bytes it reads before the text's start and after
// its NUL, inside the first and last window, are masked off or never reached. This translation
// unit alone is built with -msse2 for the 32-bit DLL; the rest of the module does without.
#include "check/header_scan.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace varnok {

namespace {

constexpr unsigned kWindow = 32;

struct WindowMasks {
    unsigned TokenBytes;
    unsigned StopBytes;
};

const unsigned char* WindowOf(const unsigned char* p)
{
    return p - (reinterpret_cast<std::uintptr_t>(p) & (kWindow - 1));
}

// ClassifyHalf: the two masks of the aligned 16 bytes at half, in the low 16 bits. The load
// may take bytes outside the text's own allocation, though never outside its page, so
// AddressSanitizer is told not to check it, as it does not check strlen's.
__attribute__((no_sanitize_address)) WindowMasks ClassifyHalf(const unsigned char* half)
{
    const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(half));
    // Adding 0x80 - '.' takes '.' to '9' to the 12 lowest signed values, -128 to -117, and
    // every other byte above them; '/', among the 12, is taken out again.
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - '.')));
    const __m128i dot_to_nine = _mm_cmplt_epi8(shifted, _mm_set1_epi8(-128 + 12));
    const __m128i slash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'));
    const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(slash, dot_to_nine))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, nul)))};
}

inline __attribute__((always_inline)) WindowMasks Classify(const unsigned char* window)
{
    const WindowMasks low = ClassifyHalf(window);
    const WindowMasks high = ClassifyHalf(window + 16);
    return {low.TokenBytes | high.TokenBytes << 16, low.StopBytes | high.StopBytes << 16};
}

// EighthOfRun: bit i is set where byte i of a window is the 8th character of a run of digits
// and dots, from its token bytes and those of the window before it.
unsigned EighthOfRun(unsigned token_bytes, unsigned before)
{
    const std::uint64_t bytes = (std::uint64_t{token_bytes} << kWindow) | before;  // bit j: byte j
    std::uint64_t run = bytes & (bytes << 1);       // bytes j-1 and j are digits or dots
    run &= run << 2;                                // bytes j-3 to j
    run &= run << 4;                                // bytes j-7 to j
    return static_cast<unsigned>((run & ~(run << 1)) >> kWindow);   // and byte j-8 is not
}

// Load: places the scan at p in p's window, the bytes before p counting as neither digits
// nor stops.
void Load(HeaderScan& scan, const unsigned char* p)
{
    scan.Window = WindowOf(p);
    const unsigned after = ~0u << (p - scan.Window);
    const WindowMasks masks = Classify(scan.Window);
    scan.TokenBytes = masks.TokenBytes & after;
    scan.Events = (masks.StopBytes & after) | EighthOfRun(scan.TokenBytes, 0);
}

// Enter: places the scan at p, which is at or after the event it has taken last. In the
// same window, the events before p are dropped; otherwise p's window is loaded.
void Enter(HeaderScan& scan, const unsigned char* p)
{
    const std::uintptr_t offset = static_cast<std::uintptr_t>(p - scan.Window);
    if (offset < kWindow)
        scan.Events &= ~0u << offset;
    else
        Load(scan, p);
}

// EndsALine: the CR at cr is followed by LF and then by a byte that is neither CR nor LF, so
// the header-end detector passes it from state 0 back to 0 and nothing else need be done.
inline bool EndsALine(const unsigned char* cr)
{
    return cr[1] == '\n' && cr[2] != '\r' && cr[2] != '\n';
}

// NextEvent: takes the scan's next event and returns its byte; a CR that merely ends a line,
// the event met most often, is passed over on the way. The loop works on copies of the
// scan's fields: the loads may alias anything, so fields would be stored at every window.
const unsigned char* NextEvent(HeaderScan& scan)
{
    const unsigned char* window = scan.Window;
    unsigned events = scan.Events;
    unsigned token_bytes = scan.TokenBytes;
    const unsigned char* event;
    do {
        while (!events) {
            window += kWindow;
            const WindowMasks masks = Classify(window);
            events = masks.StopBytes | EighthOfRun(masks.TokenBytes, token_bytes);
            token_bytes = masks.TokenBytes;
        }
        event = window + __builtin_ctz(events);
        events &= events - 1;
    } while (*event == '\r' && EndsALine(event));
    scan.Window = window;
    scan.Events = events;
    scan.TokenBytes = token_bytes;
    return event;
}

// RunEnd: the first byte after the event at event that is neither digit nor dot (the NUL at
// the latest).
const unsigned char* RunEnd(const HeaderScan& scan, const unsigned char* event)
{
    const unsigned others = ~scan.TokenBytes & (~1u << (event - scan.Window));
    if (others)
        return scan.Window + __builtin_ctz(others);
    for (const unsigned char* window = scan.Window + kWindow;; window += kWindow) {
        if (const unsigned window_others = ~Classify(window).TokenBytes)
            return window + __builtin_ctz(window_others);
    }
}

// PassLineEnds: runs the header-end detector over the CRs and LFs that begin at cr, from state
// 0 (the byte before cr is neither). Returns the byte after them, or nullptr when the header
// has ended among them.
const unsigned char* PassLineEnds(const unsigned char* cr)
{
    int state = 0;
    const unsigned char* p = cr;
    for (; *p == '\r' || *p == '\n'; ++p) {
        state = NextHeaderEndState(state, *p);
        if (state == 4)
            return nullptr;
    }
    return p;
}

// ReadNumber: the run of digits at p as a number of at most 255 in value; returns the byte
// after the run, or nullptr when p holds no digit or the number passes 255 (rejected at once,
// whatever digits follow, so a 15-digit run cannot overflow).
inline __attribute__((always_inline)) const char* ReadNumber(const char* p, int& value)
{
    unsigned number = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (number > 9)
        return nullptr;
    for (unsigned digit; (digit = static_cast<unsigned char>(*++p) - unsigned{'0'}) <= 9;) {
        number = number * 10 + digit;
        if (number > 255)
            return nullptr;
    }
    value = static_cast<int>(number);
    return p;
}

// ParseAddressInline: ParseAddress, inlined into the scan.
inline __attribute__((always_inline)) bool ParseAddressInline(const char* token, int numbers[4])
{
    const char* p = ReadNumber(token, numbers[0]);
    for (int i = 1; i < 4; ++i) {
        if (!p || *p != '.')
            return false;
        p = ReadNumber(p + 1, numbers[i]);
    }
    return p != nullptr;
}

}  // namespace

HeaderScan StartHeaderScan(const char* text)
{
    HeaderScan scan{};
    Load(scan, reinterpret_cast<const unsigned char*>(text));
    return scan;
}

bool NextAddress(HeaderScan& scan)
{
    while (scan.Window) {
        const unsigned char* event = NextEvent(scan);
        if (*event == '\0')
            break;
        if (*event == '\r') {
            if (const unsigned char* after = PassLineEnds(event)) {
                Enter(scan, after);
                continue;
            }
            break;
        }
        const unsigned char* run = event - (kTokenMin - 1);
        const unsigned char* end = RunEnd(scan, event);
        if (*end == '\0')
            break;                  // a token still open at the end of the text is not examined
        Enter(scan, end);
        const int length = static_cast<int>((end - run) % (kTokenMax + 1));
        if (length < kTokenMin ||
            !ParseAddressInline(reinterpret_cast<const char*>(end - length), scan.Numbers))
            continue;
        // 8 to 15 characters: two copies of 8 that overlap, both inside the token.
        std::memcpy(scan.Token, end - length, kTokenMin);
        std::memcpy(scan.Token + length - kTokenMin, end - kTokenMin, kTokenMin);
        scan.Token[length] = '\0';
        return true;
    }
    scan.Window = nullptr;
    return false;
}

bool ParseAddress(const char* token, int numbers[4]) { return ParseAddressInline(token, numbers); }

}  // namespace varnok
