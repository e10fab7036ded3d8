// GoogleTest's hook for a port's own pieces, found before its empty default on the include
// path of the Windows tests. The tree is built with mingw-w64's win32 thread model, whose
// C++ library has no std::mutex or std::condition_variable; GoogleTest's locks are Windows
// critical sections already, and only its Notification (a gate for the threads of its own
// thread tests) is written on the standard ones. This one is a Windows event.
#ifndef VARNOK_TESTS_WIN_GTEST_CUSTOM_PORT_H
#define VARNOK_TESTS_WIN_GTEST_CUSTOM_PORT_H

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

// Holds threads at WaitForNotification() until Notify(), once.
class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#endif
