"""The log parser: varnok.log read back into its entries. The log must be nothing but entries,
each a stamp, "YYYY/MM/DD hh:mm:ss " in local time, and a text that ends at its first CR LF.
Every test reads a log through here, so each sees the same rule."""
import re

STAMP = re.compile(rb"\d{4}/(0[1-9]|1[0-2])/(0[1-9]|[12]\d|3[01]) ([01]\d|2[0-3]):[0-5]\d:[0-5]\d ")
STAMP_WIDTH = len("2026/12/22 09:14:05 ")


def log_entries(data):
    """A log's entries as (stamp, text) pairs, the text with its CR LF."""
    entries = []
    position = 0
    while position < len(data):
        if not STAMP.match(data, position):
            raise AssertionError("no stamp at byte %d: %r"
                                 % (position, data[position:position + 40]))
        text = position + STAMP_WIDTH
        end = data.find(b"\r\n", text)
        if end < 0:
            raise AssertionError("entry without CR LF at byte %d: %r" % (position, data[position:]))
        entries.append((data[position:text], data[text:end + 2]))
        position = end + 2
    return entries


def split_log(data):
    """The texts of a log's entries, read by log_entries(), without their CR LF."""
    return [text[:-2] for _, text in log_entries(data)]


def shown_log_texts(lines):
    """The texts of log entries that a program showed one a line (its output's lines, their
    line ends gone), each line read as an entry of the log."""
    data = "".join(line + "\r\n" for line in lines).encode("latin-1")
    return [text.decode("latin-1") for text in split_log(data)]
