/* A plug-in for the tests only, never shipped: it keeps the mail client's contract in every
 * way but the one its build names, so that the tests see what each host says of that break.
 *   BREAK_ACTION  BKC_OnBeforeFilter sets the action code 7, where the mail client wants 8
 *   BREAK_STACK   BKC_OnBeforeFilter is built with a fourth argument, so it takes 16 bytes
 *                 off the stack where the mail client pushed 12
 *   BREAK_RESULT  BKC_OnBeforeFilter returns 0, as the idle callbacks do, where the mail
 *                 client wants 1
 *   BREAK_TEXT    BKC_OnBeforeFilter leaves the text pointer as the mail client handed it
 *                 (null), so there are no lines to add
 *   BREAK_EXPORT  BKC_OnOpenMail is not exported
 *   (none)        the contract kept: the tests' control
 * It checks nothing: every message gets the block of no hit. Its load writes one entry,
 * "RBL: broken.test", to the .log beside it, as a plug-in that read one zone does, so that
 * a dry run sees a zone read. Written from the interface alone (the 16 callbacks, their
 * argument counts, the action code 8), not from the product's source: it is a second
 * reading of the contract. */
#include <windows.h>

#ifdef BREAK_ACTION
#define ACTION_CODE 7
#else
#define ACTION_CODE 8
#endif

#ifdef BREAK_RESULT
#define FILTER_RESULT 0
#else
#define FILTER_RESULT 1
#endif

#define CALLBACK_EXPORT __declspec(dllexport) int WINAPI

#ifndef BREAK_TEXT
static char NoHit[] = "X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0";
#endif

/* The log beside the module: its name with the extension made ".log". A failure is left
 * unsaid: the test that needs the entry sees it missing. */
static void WriteLog(HMODULE module)
{
    static const char entry[] = "2026/12/24 00:00:00 RBL: broken.test\r\n";
    char path[MAX_PATH + 4];
    DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    DWORD dot = length;
    DWORD written = 0;
    HANDLE file;

    if (length == 0 || length >= MAX_PATH)
        return;
    while (dot > 0 && path[dot - 1] != '.' && path[dot - 1] != '\\')
        --dot;
    if (dot == 0 || path[dot - 1] != '.')
        dot = length + 1;          /* no extension: ".log" appended */
    lstrcpyA(path + dot - 1, ".log");
    file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    WriteFile(file, entry, sizeof entry - 1, &written, NULL);
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        WriteLog(module);
    return TRUE;
}

#ifdef BREAK_STACK
CALLBACK_EXPORT BKC_OnBeforeFilter(const char* text, int* action, char** block, int extra)
{
    (void)extra;
#else
CALLBACK_EXPORT BKC_OnBeforeFilter(const char* text, int* action, char** block)
{
#endif
    (void)text;
    *action = ACTION_CODE;
#ifdef BREAK_TEXT
    (void)block;
#else
    *block = NoHit;
#endif
    return FILTER_RESULT;
}

/* The idle callbacks: they read nothing and answer 0. */
CALLBACK_EXPORT BKC_OnStart(void) { return 0; }
CALLBACK_EXPORT BKC_OnExit(void) { return 0; }
CALLBACK_EXPORT BKC_OnMenuInit(void* window, void* menu, int kind)
{
    (void)window, (void)menu, (void)kind;
    return 0;
}
CALLBACK_EXPORT BKC_OnOpenFolder(const char* folder) { (void)folder; return 0; }
#ifndef BREAK_EXPORT
CALLBACK_EXPORT BKC_OnOpenMail(const char* mail) { (void)mail; return 0; }
#endif
CALLBACK_EXPORT BKC_OnEveryMinute(void) { return 0; }
CALLBACK_EXPORT BKC_OnOpenCompose(void* window, int mode)
{
    (void)window, (void)mode;
    return 0;
}
CALLBACK_EXPORT BKC_OnOutgoing(void* window, int mode)
{
    (void)window, (void)mode;
    return 0;
}
CALLBACK_EXPORT BKC_OnKeyDispatch(void* window, int key, int shift)
{
    (void)window, (void)key, (void)shift;
    return 0;
}
CALLBACK_EXPORT BKC_OnRetrieve(const char* mail, const char* mail_id)
{
    (void)mail, (void)mail_id;
    return 0;
}
CALLBACK_EXPORT BKC_OnSend(const char* mail) { (void)mail; return 0; }
CALLBACK_EXPORT BKC_OnFinishRetrieve(int count) { (void)count; return 0; }
CALLBACK_EXPORT BKC_OnPlugInSetup(void* window) { (void)window; return 0; }
CALLBACK_EXPORT BKC_OnPlugInInfo(void* info) { (void)info; return 0; }
CALLBACK_EXPORT BKC_OnDragDrop(const char* window, const char* data, int x, int y)
{
    (void)window, (void)data, (void)x, (void)y;
    return 0;
}
