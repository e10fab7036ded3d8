// A file given as a message, on Windows' side: what it is, from its first bytes, and a
// mailbox's messages read one at a time, through the wide file functions (files.h).
#pragma once

#include <windows.h>

#include <string>

#include "engine/findings/input_kind.h"
#include "engine/findings/mailbox.h"

namespace varnok_engine {

// ExamineInput: what the file at path is; error gets 0, or why it could not be read.
InputKind ExamineInput(const std::string& path, DWORD& error);

// ReadMailbox: the mailbox at path read in pieces, each message handed to handler as soon as
// it ends. Returns 0, or the error of the read that failed (the messages before it handed).
DWORD ReadMailbox(const std::string& path, const MailboxSplitter::MessageHandler& handler);

}  // namespace varnok_engine
