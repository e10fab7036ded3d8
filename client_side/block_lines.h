// The lines of a text a plug-in hands back for the header, as the mail client adds them.
//
// Portable: no Windows header, so that the native unit tests cover it. Shared by the programs
// that play the mail client's part (varnok-try, the tests' rig).
#pragma once

#include <string>
#include <vector>

namespace varnok_client_side {

// BlockLines: the lines of the NUL-terminated block, each without its line end (CR LF,
// varnok::kBlockLineEnd). A line ends at CR LF alone (a lone CR or LF stays in its line); the
// last line may lack its CR LF, and a CR LF at the very end starts no empty line after it.
std::vector<std::string> BlockLines(const char* block);

}  // namespace varnok_client_side
