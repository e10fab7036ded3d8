# Cross build for 32-bit Windows with mingw-w64; test programs run under Wine.
# The win32 thread model throughout: with it no winpthread is linked into anything, so none
# of its start-up work (a TLS callback, a process-wide vectored exception handler, work on
# every thread attach) runs in the mail client's process. GoogleTest is built without
# pthreads and uses Windows' own locks; the tests start their threads with CreateThread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
