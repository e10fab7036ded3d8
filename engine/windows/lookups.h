// varnok-try's lookups through the system resolver, made as the plug-in makes them:
// gethostbyname between one WSAStartup and one WSACleanup, timed, with the resolver's reason
// when no address came; and the lists' TXT texts, asked through the Windows DNS API, which the
// plug-in never asks. A job hands SystemLookups to a lookup session of its own.
#pragma once

#include <string>

#include "engine/findings/lookup_session.h"

namespace varnok_engine {

// SystemLookups: the lookup seam of the system resolver, AskSystem and LookUpText; its
// lookups are made between the caller's Winsock start and end.
LookupSeam SystemLookups();

// LookUpText: the TXT records of name through DnsQuery_UTF8, each record's strings joined and
// decoded (DecodeReason), the records joined by " / ", cleaned and bounded for printing, a
// text that was cut marked as such; "" when there is none.
std::string LookUpText(const std::string& name);

// Windows Sockets for the life of the object, asked for the version the plug-in asks for.
class Winsock {
public:
    Winsock();
    ~Winsock();
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
    int Error() const { return error_; }        // WSAStartup's result: 0 when started
private:
    int error_;
};

// SecondsNow: the performance counter's time in seconds, for timing a call.
double SecondsNow();

}  // namespace varnok_engine
