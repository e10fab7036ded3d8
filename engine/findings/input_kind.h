// What a file given to varnok-try as a message is, read from its first bytes: a message, a
// mailbox of messages, a zone list, or something no mail client hands a plug-in (nothing, a
// program, binary data, UTF-16 text). A message and a zone list are told apart by what a
// header has, the same rule that keeps a saved message from being read as a zone list
// (MessageHeaderField): a message has one, a zone list never. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_engine {

enum class InputKind {
    kMessage,
    kMailbox,           // its first line begins "From " and a header follows: messages in a row
    kFromLineMessage,   // its first line begins "From ", but no header follows: one message
    kZoneList,          // zone names, comments and blank lines, and no header
    kEmpty,             // no byte, or blanks and line ends alone
    kProgram,           // begins "MZ": a Windows program or DLL
    kUtf16Text,
    kBinary,            // control bytes throughout, as no text has them
};

// The bytes of a file that ClassifyInput reads: a header, a zone list as the plug-in reads
// it, and enough of anything else to tell what it is.
constexpr std::size_t kInputHeadSize = 65536;

// ClassifyInput: what the file is from head, its first bytes; whole: head is all of it (else
// its last line, cut, is left out).
InputKind ClassifyInput(const std::string& head, bool whole);

// IsNotMessage: whether a file of this kind is left out of a dry run.
bool IsNotMessage(InputKind kind);

}  // namespace varnok_engine
