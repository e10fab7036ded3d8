// An IPv4 address given on varnok-try's command line, and the query names the plug-in makes
// of it: the address written backwards, then the zone; and the zone read back from a name.
// An argument that names no file and is no address as it stands is read for what it looks
// like (an address in brackets, a range, an IPv6 address, a host name, a query name, one in
// full-width digits or written as one hexadecimal number), so that the user is told what it
// is rather than that no file has its name. Blanks around an argument, as a copy and paste
// leaves them, are no part of it.
#pragma once

#include <array>
#include <string>

#include "engine/findings/catalog.h"

namespace varnok_engine {

// ParseAddressArgument: true, with the four numbers in the order written, when argument is an
// IPv4 address and nothing else: four numbers of one to three digits, each at most 255,
// joined by single dots.
bool ParseAddressArgument(const std::string& argument, int numbers[4]);

// An argument that ParseAddressArgument read as an address: as written, and its numbers.
struct AddressArgument {
    std::string Written;
    std::array<int, 4> Numbers;
};

// What an argument that names no file reads as.
enum class ArgumentForm {
    kNotAddress,        // nothing like an address: the name of a message
    kAddress,           // an IPv4 address as it stands
    kBracketed,         // [a.b.c.d], as a Received line writes it: the address is taken
    kTrailingDot,       // a.b.c.d. : the address is taken
    kNumberTooLarge,    // four numbers joined by dots, one of them over 255 (999.1.1.1)
    kNotFourNumbers,    // digits and dots, but not four numbers (1.2.3, 1.2.3.4.5, 1..2.3)
    kRange,             // a.b.c.d/n: a range of addresses
    kIpv6,              // an IPv6 address, bracketed or not
    kQueryName,         // a.b.c.d.zone: a query name, the address written backwards
    kHostName,          // three labels or more, the last of letters: mail.example.com
    kBadPrefix,         // a.b.c.d/n with n over 32 (192.0.2.1/33): no range either
    kFullWidth,         // digits and dots, some of them full-width (１９２.０.２.２５)
    kHexadecimal,       // one hexadecimal number, 0x and up to 8 digits (0x7f000001)
};

struct ArgumentReading {
    ArgumentForm Form = ArgumentForm::kNotAddress;
    std::array<int, 4> Numbers = {};    // kAddress, kBracketed, kTrailingDot, kRange,
                                        // kBadPrefix, kHexadecimal: the address; kQueryName:
                                        // the address asked, unreversed
    std::string Zone;                   // kQueryName: what follows the four numbers
    // The address as it is written back to the user: for kAddress as typed (leading zeros
    // kept), for kFullWidth in half-width characters, for the other forms with numbers in
    // their usual form (192.0.2.25); empty for the forms without numbers.
    std::string Written;
};

// ReadArgument: what argument looks like. A name whose last part is the extension of a
// message or a list (m.eml, my.list.txt) is always kNotAddress: it is a file, misspelt.
ArgumentReading ReadArgument(const std::string& argument);

// IsTaken: a form whose address is plain to see, and is looked up (with a word saying so
// unless it is kAddress).
bool IsTaken(ArgumentForm form);

// ArgumentRefusal: the usage error for a form that is no address and is not taken.
Said ArgumentRefusal(const std::string& argument, const ArgumentReading& reading);

// IsIpv6Address: text is an IPv6 address written out (hex groups joined by ':', one "::" at
// most, the last two groups perhaps an IPv4 address), with no brackets, zone or prefix.
bool IsIpv6Address(const std::string& text);

// ScanSkips: whether the plug-in's scan of a header passes the address by: written out
// (a.b.c.d, as a header writes it), it is shorter than the runs the scan examines; length
// gets how long it is.
bool ScanSkips(const int numbers[4], std::size_t& length);

// QueryName: "d.c.b.a.zone" for the address a.b.c.d, as the plug-in formats it; "" when the
// plug-in would make no name (one that does not fit its area).
std::string QueryName(const int numbers[4], const std::string& zone);

// ZoneOfQueryName: the zone of a query name: what follows its first four labels ("" if none).
std::string ZoneOfQueryName(const std::string& name);

// AddressOfLabels: the address whose query name begins with labels ("2.0.0.127" gives
// "127.0.0.2"): the labels in reverse order.
std::string AddressOfLabels(const std::string& labels);

}  // namespace varnok_engine
