// An address written out.
#include "engine/findings/ipv4_address.h"

namespace varnok_engine {

std::string FormatAddress(Address address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string FormatAddresses(const std::vector<Address>& addresses)
{
    // Said only of an answer that has addresses; one with none has texts of its own.
    std::string text;
    for (Address address : addresses)
        text += (text.empty() ? "" : ", ") + FormatAddress(address);
    return text;
}

}  // namespace varnok_engine
