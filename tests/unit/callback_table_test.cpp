// Tests of the callbacks as the programs that play the mail client know them: the names and
// argument counts against the interface's own table (a copy kept here on purpose), the
// callbacks a DLL lacks named in ordinal order, and the stdcall check of a call's argument
// bytes.
#include "client_side/callback_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

using namespace varnok_client_side;
using varnok_test::Show;

namespace {

// The position in the table matters as much as the contents: index 0 is ordinal 1, so
// BKC_OnBeforeFilter, at index 15, is ordinal 16. Two rows swapped fail even when both names and
// counts are right.
TEST(Callbacks, TheInterfacesTable)
{
    const Callback want[] = {
        {"BKC_OnStart", 0},       {"BKC_OnExit", 0},           {"BKC_OnMenuInit", 3},
        {"BKC_OnOpenFolder", 1},  {"BKC_OnOpenMail", 1},       {"BKC_OnEveryMinute", 0},
        {"BKC_OnOpenCompose", 2}, {"BKC_OnOutgoing", 2},       {"BKC_OnKeyDispatch", 3},
        {"BKC_OnRetrieve", 2},    {"BKC_OnSend", 1},           {"BKC_OnFinishRetrieve", 1},
        {"BKC_OnPlugInSetup", 1}, {"BKC_OnPlugInInfo", 1},     {"BKC_OnDragDrop", 4},
        {"BKC_OnBeforeFilter", 3},
    };
    // The loop below indexes the 16 wanted rows by kCallbackCount, so a larger count has to stop
    // the test before it reads past them.
    ASSERT_EQ(kCallbackCount, 16);
    for (int index = 0; index < kCallbackCount; ++index) {
        const int ordinal = index + 1;
        // The std::string makes this a comparison of characters, where two char pointers would be
        // compared by address.
        if (std::string(Callbacks[index].Name) != want[index].Name ||
            Callbacks[index].Arguments != want[index].Arguments)
            ADD_FAILURE() << "ordinal " << ordinal << ": got " << Callbacks[index].Name << " ("
                          << Callbacks[index].Arguments << " arguments), want "
                          << want[index].Name << " (" << want[index].Arguments << ")";
    }
}

TEST(MissingCallbacks, Cases)
{
    struct Case {
        const char* label;
        std::vector<int> missing;           // indexes left null
        std::vector<std::string> want;
    };
    // The last case gives its indexes backwards, ordinal 15 before 5, and wants the names as 5
    // then 15, so the order must come from the table.
    const Case cases[] = {
        {"every callback exported", {}, {}},
        {"the first", {kOnStart}, {"BKC_OnStart"}},
        {"the last", {kOnBeforeFilter}, {"BKC_OnBeforeFilter"}},
        {"several, named in ordinal order", {kOnDragDrop, kOnOpenMail},
         {"BKC_OnOpenMail", "BKC_OnDragDrop"}},
    };
    int exported = 0;                       // any address will do for an exported one
    for (const Case& c : cases) {
        // A fresh array for each case, filled before the nulls are put in, keeps one case's
        // missing callbacks out of the next.
        const int* functions[kCallbackCount];
        for (const int*& function : functions)
            function = &exported;
        for (int index : c.missing)
            functions[index] = nullptr;
        std::vector<std::string> got;
        for (const char* name : MissingCallbacks(functions))
            got.push_back(name);
        if (got != c.want)
            ADD_FAILURE() << c.label << ": got " << Show(got) << ", want " << Show(c.want);
    }
}

// Under 32-bit stdcall the called function removes its own arguments, four bytes for each of
// these: three make 12, and 16 betrays a fourth. A cdecl function leaves them to its caller and
// removes 0, which is right only for a callback without arguments.
TEST(RemovedItsArguments, Cases)
{
    const struct {
        const char* label;
        int index;
        int removed;
        bool want;
    } cases[] = {
        {"BKC_OnBeforeFilter takes its three arguments", kOnBeforeFilter, 12, true},
        {"BKC_OnBeforeFilter built with a fourth", kOnBeforeFilter, 16, false},
        {"BKC_OnBeforeFilter built as cdecl, removing nothing", kOnBeforeFilter, 0, false},
        {"BKC_OnStart has no argument to take", kOnStart, 0, true},
        {"BKC_OnStart built with one", kOnStart, 4, false},
        {"BKC_OnDragDrop takes four", kOnDragDrop, 16, true},
    };
    for (const auto& c : cases) {
        // The result is a bool, so in this branch what was got can only be the opposite of c.want.
        if (RemovedItsArguments(c.index, c.removed) != c.want)
            ADD_FAILURE() << c.label << ": " << c.removed << " bytes removed, got "
                          << !c.want << ", want " << c.want;
    }
    EXPECT_EQ(ArgumentBytes(kOnBeforeFilter), 12);
}

}  // namespace
