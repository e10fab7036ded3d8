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
//             it and itself); one of 8 to 15 characters is loaded into a vector from inside
//             the text, parsed there with no branch on where its dots are, and copied out only
//             once it is accepted.
// The 8th characters come from the token bytes of the window and the one before it, by shifts
// and ands (EighthOfRun). Events are taken in order; after one, the scan goes on right behind
// what it handled, dropping the events before that point. The byte there ends a run or a line,
// so the events after it stand as they were found.
//
// Window loads are aligned, so a window never crosses a page boundary: the scan reads nothing
// from a page that holds no byte of the text. The bytes it reads before the text's start and
// after its NUL, inside the first and last window, are masked off or never reached. A token's
// two 8-byte loads lie inside the token. This translation
// unit alone is built with -msse2 for the 32-bit DLL; the rest of the module does without.
#include "check/header_scan.h"

#include <emmintrin.h>

#include <cstdint>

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
        if (state == kHeaderEnded)
            return nullptr;
    }
    return p;
}

// LoadToken: the token of length characters (8 to 15) at token, character k in byte k and
// zeros after it, from two 8-byte loads inside the token: its first 8 characters, and its
// last 8 shifted down over those that the first already holds.
__m128i LoadToken(const unsigned char* token, unsigned length)
{
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(token));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(token + length - 8));
    // A shift by 64 bits leaves 0: a token of 8 characters has nothing after its first 8.
    const __m128i rest = _mm_srl_epi64(last, _mm_cvtsi32_si128(static_cast<int>(128 - 8 * length)));
    return _mm_unpacklo_epi64(first, rest);
}

// ValuesAt: value_at[k], for byte k of a token from LoadToken, is what the digits up to k
// make within their number, counting its last three only (0 to 999): the digit at k, 10 x the
// one before it and 100 x the one before that, none reaching back past a dot.
void ValuesAt(__m128i token, __m128i dot_bytes, unsigned short value_at[16])
{
    // A dot's digit is 0, and so are those of the zeros after the token.
    const __m128i digits = _mm_and_si128(_mm_sub_epi8(token, _mm_set1_epi8('0')),
                                         _mm_cmpgt_epi8(token, _mm_set1_epi8('/')));
    const __m128i tens = _mm_slli_si128(digits, 1);
    const __m128i hundreds =
        _mm_andnot_si128(_mm_slli_si128(dot_bytes, 1), _mm_slli_si128(digits, 2));
    // A digit shifted left by 3 stays in its byte, so 16-bit shifts make 10 x as 8 x + 2 x.
    const __m128i ones_and_tens =
        _mm_add_epi8(digits, _mm_add_epi8(_mm_slli_epi16(tens, 3), _mm_slli_epi16(tens, 1)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i hundred = _mm_set1_epi16(100);
    _mm_store_si128(reinterpret_cast<__m128i*>(value_at),
                    _mm_add_epi16(_mm_unpacklo_epi8(ones_and_tens, zero),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(hundreds, zero), hundred)));
    _mm_store_si128(reinterpret_cast<__m128i*>(value_at + 8),
                    _mm_add_epi16(_mm_unpackhi_epi8(ones_and_tens, zero),
                                  _mm_mullo_epi16(_mm_unpackhi_epi8(hundreds, zero), hundred)));
}

// ParseToken: what the reference ParseAddress (tests/support/plain_header_scan.h) does, for a
// token of digits and dots from LoadToken, with no branch on where its dots are. A parse that
// follows each number to its last digit branches on how many digits it has, which no
// predictor knows in advance: on text whose addresses vary, it misses about once a number,
// and the misses cost more than this whole parse. Here each number is read from ValuesAt at
// its last digit, and leading digits are checked with masks.
bool ParseToken(__m128i token, unsigned length, int numbers[4])
{
    const __m128i dot_bytes = _mm_cmpeq_epi8(token, _mm_set1_epi8('.'));
    const unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(dot_bytes));
    unsigned from_third = dots & (dots - 1);
    from_third &= from_third - 1;
    if (!from_third || (dots & 1))
        return false;               // fewer than three dots, or one first
    alignas(16) unsigned short value_at[16];
    ValuesAt(token, dot_bytes, value_at);

    const unsigned ends = dots | 1u << length;      // bit k: a number ends before byte k
    unsigned rest = ends;
    unsigned values = 0;            // the four ORed: above 255 when one is
    unsigned end = 0;
    for (int i = 0; i < 4; ++i) {
        end = static_cast<unsigned>(__builtin_ctz(rest));
        rest &= rest - 1;
        values |= value_at[end - 1];
        numbers[i] = value_at[end - 1];
    }
    // Up to the fourth number's end: no number ends right after another (it would be empty),
    // and no digit but 0 has three more of its number after it (it would pass 999).
    const unsigned nonzero =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(token, _mm_set1_epi8('0'))));
    const unsigned wrong = (ends & ends << 1) | (nonzero & ~(ends >> 1 | ends >> 2 | ends >> 3));
    return values <= 255 && (wrong & ((2u << end) - 1)) == 0;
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
        const unsigned length = static_cast<unsigned>(end - run) % (kTokenMax + 1);
        if (length < kTokenMin)
            continue;
        const __m128i token = LoadToken(end - length, length);
        if (!ParseToken(token, length, scan.Numbers))
            continue;
        // The bytes after the token are zeros: its NUL among them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(scan.Token), token);
        return true;
    }
    scan.Window = nullptr;
    return false;
}

}  // namespace varnok
