// A mailbox file (mbox) split into its messages, each as a mail client hands it over: a
// message begins at a line "From " that starts the file or follows an empty line; that line
// is the mailbox's, not the message's, and so is the empty line before it; a line that the
// mailbox quoted (">From ", ">>From ") loses one '>'. Line ends stay as the file has them.
// The file is fed in pieces of any size, and only the message being read is held, so a
// mailbox of any size takes the memory of its largest message. Portable.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/findings/encoded_words.h"

namespace varnok_engine {

class MailboxSplitter {
public:
    // Each message, numbered from 1, as soon as its end is read.
    using MessageHandler = std::function<void(int number, const std::string& message)>;

    explicit MailboxSplitter(MessageHandler handler);

    // Feed: the next size bytes of the file.
    void Feed(const char* data, std::size_t size);

    // Finish: the file has ended; its last message is handed over. Returns the messages.
    int Finish();

private:
    void TakeLine(const char* line, std::size_t length);
    void HandOver();

    MessageHandler handler_;
    std::string line_;              // the line being read, until its LF
    std::string message_;
    bool in_message_ = false;
    bool after_empty_line_ = true;  // the start of the file counts as one
    int messages_ = 0;
};

// MessageSubject: the text of the message's Subject header field as a reader sees it: its
// folded lines joined, its encoded words decoded (encoded_words.h; convert for the code pages),
// blanks at its ends taken off, control characters made blanks; "" when it has none. Bytes
// that are no UTF-8 become '?', so that the subject can be said as it is.
std::string MessageSubject(const std::string& message, const CodePageConversion& convert = {});

// StoredHits: the query names of the X-Varnok-Hit lines the message's header already holds
// (it came in through the plug-in), in the order written: what the lists answered when it
// arrived.
std::vector<std::string> StoredHits(const std::string& message);

}  // namespace varnok_engine
