// An IPv4 address given on varnok-try's command line, and the query names the plug-in makes
// of it: the address written backwards, then the zone; and the zone read back from a name.
#pragma once

#include <array>
#include <string>

namespace varnok_try {

// ParseAddressArgument: true, with the four numbers in the order written, when argument is an
// IPv4 address and nothing else: four numbers of one to three digits, each at most 255,
// joined by single dots.
bool ParseAddressArgument(const std::string& argument, int numbers[4]);

// An argument that ParseAddressArgument read as an address: as written, and its numbers.
struct AddressArgument {
    std::string Written;
    std::array<int, 4> Numbers;
};

// QueryName: "d.c.b.a.zone" for the address a.b.c.d, as the plug-in formats it; "" when the
// plug-in would make no name (one that does not fit its area).
std::string QueryName(const int numbers[4], const std::string& zone);

// ZoneOfQueryName: the zone of a query name: what follows its first four labels ("" if none).
std::string ZoneOfQueryName(const std::string& name);

// AddressOfLabels: the address whose query name begins with labels ("2.0.0.127" gives
// "127.0.0.2"): the labels in reverse order.
std::string AddressOfLabels(const std::string& labels);

}  // namespace varnok_try
