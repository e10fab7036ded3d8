// varnok-try's lookups, made as the plug-in makes them: gethostbyname between one WSAStartup
// and one WSACleanup, timed.
#pragma once

#include <string>
#include <vector>

#include "try/verdicts.h"

namespace varnok_try {

using varnok_tools::Address;

struct LookupResult {
    std::vector<Address> Addresses;     // empty: no answer
    double Seconds;
};

// LookUp: the name looked up with gethostbyname, between the caller's Winsock start and end.
LookupResult LookUp(const std::string& name);

// Windows Sockets for the life of the object, asked for the version the plug-in asks for.
class Winsock {
public:
    Winsock();
    ~Winsock();
};

// FormatSeconds: "0.4 ms", "1.25 s".
std::string FormatSeconds(double seconds);

}  // namespace varnok_try
