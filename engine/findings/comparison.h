// The comparison of a zone list on the user's own mail: a dry run over messages the user
// knows are good and messages they know are spam, tallied a zone: the good and the spam each
// zone flags (as the plug-in flags them: any hit), by which kind of answer, the spam it alone
// flags, the wait it costs the mail client over the good mail, and what the messages' stored
// X-Varnok-Hit lines say the lists answered when each message arrived; the same for the whole
// list. Then what the numbers advise, as data, and the table as CSV. Portable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/findings/dry_run_findings.h"

namespace varnok_engine {

// The kinds of answer a message is flagged by in a zone, the most telling first: a message
// counts under the first kind any of its hits there has.
enum class HitKind { kErrorCode, kListing, kPolicyRange, kAllowList, kCount };

// What a zone (or the whole list) did to the messages of one side, good or spam.
struct SideCount {
    int Flagged = 0;
    std::array<int, static_cast<int>(HitKind::kCount)> ByKind = {};
    int Arrived = 0;                    // flagged by its stored X-Varnok-Hit lines
    double WaitSeconds = 0;             // what the zone's lookups made the mail client wait
};

struct ComparedZone {
    std::string Zone;
    SideCount Good, Spam;
    int SpamAlone = 0;                  // spam no other zone of the list flagged
};

struct Comparison {
    int GoodMessages = 0;
    int SpamMessages = 0;
    std::vector<ComparedZone> Zones;    // one a zone the copy read, in the order read
    ComparedZone List;                  // the whole list
};

// CountCompared: message, good or spam, added to comparison.
void CountCompared(const MessageFindings& message, bool spam, Comparison& comparison);

// Share: count of all as a fraction, 0 when all is 0.
double Share(int count, int all);

// SpamOverAll: S/O, the spam flagged over all the messages flagged; below 0 when none is.
double SpamOverAll(const ComparedZone& zone);

// More good mail than this share flagged by a zone is named in the advice.
constexpr double kSmallShare = 0.01;

// One piece of what the numbers advise.
struct CompareAdvice {
    enum Kind {
        kFlagsGoodMail,         // Zone flags more than a small share of the good mail
        kCostsForNothing,       // Zone catches no spam that another zone does not
        kPolicyInstead,         // Zone's policy ranges flag good mail: Words says what instead
        kOlderSpam,             // Zone flagged more of the spam when it arrived than today
        kTerms                  // Zone's list has terms that matter
    } What;
    std::string Zone;
    NamedText<0> Words = Text::kAdviceNone;     // kTerms: the terms
};

// Advise: what the comparison's numbers advise, zone by zone in the order of the list.
std::vector<CompareAdvice> Advise(const Comparison& comparison);

// AgainstZone: whether the piece advises against the zone (flags good mail, or catches no
// spam of its own), rather than telling what else to know of it.
bool AgainstZone(const CompareAdvice& piece);

// AdviceSaid: the piece in the catalog's words, its numbers written for language: the words
// the console's "what the numbers say" and the window's rows both show.
Said AdviceSaid(Language language, const Comparison& comparison, const CompareAdvice& piece);

// PercentText: a share as "7.5%"; SpamOverAllText: the zone's S/O as "0.75", "-" for none.
std::string PercentText(double share);
std::string SpamOverAllText(const ComparedZone& zone);

// The comparison as a table a spreadsheet opens: its first bytes (the byte order mark and the
// header row, the same in every language) and its rows, one a zone, the whole list last.
std::string CompareTableStart();
std::string CompareTableRows(const Comparison& comparison);

}  // namespace varnok_engine
