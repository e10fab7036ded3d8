// The dry run as a table a spreadsheet opens (--csv FILE): a header row, then one row a
// message and zone: the file, the message's place in it, the zone, the names asked, the hits,
// of which listings and error answers, the lookups no DNS server answered and the mail
// client's wait in milliseconds. Its header row is the same in every language, as the lines
// scripts read are, and is what marks a file as a table of ours, which a later run may
// replace. Portable.
#pragma once

#include <string>

#include "engine/findings/dry_run_findings.h"

namespace varnok_engine {

// TableStart: the table's first bytes: the byte order mark and the header row.
std::string TableStart();

// TableRows: the message's rows, one a zone; a message in a file of its own is its file's
// message 1.
std::string TableRows(const MessageFindings& message);

// IsOurTable: whether the file that begins with head is a table TableStart (or the
// comparison's CompareTableStart) began.
bool IsOurTable(const std::string& head);

}  // namespace varnok_engine
