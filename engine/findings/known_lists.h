// The well-known public lists whose answers their operators document: each list's zone names
// (its parts' too), what kind of list it is, what each documented code means in a user's
// words and whether a hit with it is evidence of spam, and the list's terms where they
// matter. The plug-in counts every answer as a hit; this table says what a hit from one of
// these lists means. A list not in it, and a code a list does not document, keep the generic
// meanings (verdicts.h). Only what the lists' public documentation says is here: a list or a
// code whose documentation was not at hand is left out rather than guessed. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/ipv4_address.h"

namespace varnok_engine {

// What a documented code says of the address asked: only a listing is evidence of spam.
enum class CodeKind {
    kListing,           // a source of spam
    kPolicyRange,       // an address range that should not send mail straight to a server
                        // (a home connection), normal on mail a person sent from home
    kAllowed,           // a sender the list trusts
    kReputation         // a reputation level, given to good senders too
};

// One documented code, or a range of them: an answer matches when its bits under Mask are
// Value's.
struct DocumentedCode {
    Address Value;
    Address Mask;
    CodeKind Kind;
    NamedText<0> Meaning;       // in a user's words, no placeholder
};

// What a list lists, and so whether Varnok, which asks for addresses and counts every answer
// as a hit, can use it.
enum class ListKind {
    kBlacklist,         // addresses that send spam (or should not send mail): usable
    kAllowList,         // senders it trusts: every hit would be mail the user wants
    kReputationList,    // nearly every address it has seen, good ones too: as an allow list
    kDomainList         // domain names, not addresses: the plug-in's lookups never hit
};

struct KnownList {
    std::vector<std::string> Zones;     // lower case; the first is the list's own name
    ListKind Kind;
    std::vector<DocumentedCode> Codes;
    std::optional<NamedText<0>> Terms;          // where they matter: a limit, a registration
    std::optional<NamedText<0>> PolicyAdvice;   // what to do when its policy ranges flag good mail
};

// KnownLists: the table, every list in it.
const std::vector<KnownList>& KnownLists();

// KnownListOf: the list whose zone name is name or ends it after a dot (a zone or a query
// name), in any case; nullptr for a list not in the table.
const KnownList* KnownListOf(const std::string& name);

// DocumentedCodeOf: what the list of name (a zone or a query name) documents of code;
// nullptr when its list is unknown or does not document the code.
const DocumentedCode* DocumentedCodeOf(const std::string& name, Address code);

// DocumentedAnswerOf: what the list of name documents of an answer of several codes: the
// first that is evidence of spam, else the first documented; nullptr when none is.
const DocumentedCode* DocumentedAnswerOf(const std::string& name,
                                         const std::vector<Address>& codes);

// IsSpamEvidence: whether a hit with a code of kind says the message is spam.
bool IsSpamEvidence(CodeKind kind);

// UsableWithVarnok: whether a list of kind can serve as one of the plug-in's zones.
bool UsableWithVarnok(ListKind kind);

}  // namespace varnok_engine
