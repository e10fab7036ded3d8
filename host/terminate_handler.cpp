// The handler std::terminate calls in a shipped program: std::abort, and nothing else.
// libstdc++'s own handler of this name prints the type of the exception that was never
// caught, demangled, which links its whole demangler (some 46 KB) into a DLL whose standard
// error nobody reads. This definition keeps the library's, and so the demangler, out of the
// link: std::terminate and std::set_terminate refer to the handler by this name.
#include <cstdlib>
#include <exception>

void __gnu_cxx::__verbose_terminate_handler()
{
    std::abort();
}
