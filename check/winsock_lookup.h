// The check's lookups through Windows Sockets: WSAStartup, gethostbyname, WSACleanup.
#pragma once

#include "check/check.h"

namespace varnok {

extern const Resolver WinsockResolver;

}  // namespace varnok
