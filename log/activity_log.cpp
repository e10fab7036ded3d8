// The activity log on Windows: a C-runtime descriptor, a critical section, the local clock.
#include "log/activity_log.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstring>

#include "contract/contract.h"
#include "log/log_stamp.h"

namespace varnok {

// The log's descriptor stays -1 until an open succeeds; the log and its lock are never
// closed or destroyed: they last until the host's process ends, also after an unload.
static struct {
    int LogDescriptor;
    CRITICAL_SECTION LogLock;
} ActivityLog = {-1, {}};

void OpenActivityLog(const char* path)
{
    InitializeCriticalSection(&ActivityLog.LogLock);
    EnterCriticalSection(&ActivityLog.LogLock);
    // Write only, created or emptied, binary, shared with any other reader or writer.
    ActivityLog.LogDescriptor = _sopen(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                                       _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (ActivityLog.LogDescriptor == -1)
        MessageBoxA(nullptr, kNoLogText, kErrorCaption, MB_OK);
    LeaveCriticalSection(&ActivityLog.LogLock);
}

// The clock is read and the stamp formatted before the lock is taken: entries requested at
// nearly the same moment may reach the file in the opposite order to their stamps.
void WriteActivityLog(const char* text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (ActivityLog.LogDescriptor == -1)
        return;
    char stamp[kStampArea];
    const int stamp_length = FormatLogStamp(
        stamp, sizeof stamp,
        LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
    const unsigned text_length = static_cast<unsigned>(std::strlen(text));

    EnterCriticalSection(&ActivityLog.LogLock);
    _write(ActivityLog.LogDescriptor, stamp, static_cast<unsigned>(stamp_length));
    if (text_length > 0)
        _write(ActivityLog.LogDescriptor, text, text_length);
    LeaveCriticalSection(&ActivityLog.LogLock);
}

}  // namespace varnok
