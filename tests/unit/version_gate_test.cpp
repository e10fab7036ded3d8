// Tests of the host version gate's decision: the version text's length and its comparison with
// the gate text, asked only of a short text, and BKA_SetStatus accepting any host. The
// platform's comparison is stood in for by strcmp, which orders these ASCII texts alike.
#include "host/version_gate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using varnok::HostAccepted;

namespace {

TEST(HostAccepted, Cases)
{
    struct Case {
        const char* label;
        const char* version;
        bool has_set_status;
        bool want_accepted;
        bool want_compared;
    };
    const Case cases[] = {
        {"an older host", "2.00.05", false, true, true},
        {"an older host with BKA_SetStatus", "2.00.05", true, true, true},
        {"the gate's own version", "2.00.06", false, false, true},
        {"the gate's own version with BKA_SetStatus", "2.00.06", true, true, true},
        {"a newer host", "2.00.07", false, false, true},
        {"by text, not by number: 2.1 sorts after", "2.1", false, false, true},
        {"2.1 with BKA_SetStatus", "2.1", true, true, true},
        {"a shorter text that sorts before", "2.00.0", false, true, true},
        {"empty sorts before everything", "", false, true, true},
        {"eight characters are never compared", "1.0.0.00", false, false, false},
        {"eight characters with BKA_SetStatus", "1.0.0.00", true, true, false},
    };
    for (const Case& c : cases) {
        int compared = 0;
        std::string compared_with;
        const auto length = [](const char* text) { return static_cast<int>(std::strlen(text)); };
        const auto compare = [&](const char* text, const char* gate) {
            ++compared;
            compared_with = gate;
            return std::strcmp(text, gate);
        };
        const bool accepted = HostAccepted(c.version, length, compare, c.has_set_status);
        if (accepted != c.want_accepted)
            ADD_FAILURE() << c.label << " (\"" << c.version << "\"): accepted " << accepted
                          << ", want " << c.want_accepted;
        if (compared != (c.want_compared ? 1 : 0))
            ADD_FAILURE() << c.label << " (\"" << c.version << "\"): compared " << compared
                          << " times, want " << c.want_compared;
        if (compared && compared_with != "2.00.06")
            ADD_FAILURE() << c.label << ": compared with \"" << compared_with
                          << "\", want \"2.00.06\"";
    }
}

}  // namespace
