// The start of a test program built with the sanitizers. The address sanitizer guards every global
// of the program with a zone after it, registered one by one as the program starts and let go as it
// ends; the undefined-behaviour sanitizer adds a small global of its own for every check it compiles
// in (where its report takes the file, line and type from), and the compiler guards those as well.
// They are nearly all of the million globals a test program registers, and their registration most
// of a short test's start. Nothing reads them but the sanitizer's own report, so they are left
// unregistered here; every global of the program and of the tests keeps its guard.
#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
#include <dlfcn.h>

// The program's writable data, as the linker bounds it.
extern "C" char __data_start[];
extern "C" char _edata[];

namespace {

// As the compiler lays out each global it hands over.
struct RegisteredGlobal
{
    const void* begin;
    std::size_t size;
    std::size_t sizeWithGuard;
    const char* name;
    const char* module;
    std::size_t dynamicInit;
    const void* location;
    std::size_t odrIndicator;
};
static_assert(sizeof(RegisteredGlobal) == 8 * sizeof(std::size_t));

using Registration = void (*)(void*, std::size_t);

// Check data is writable (the sanitizer marks a check it reported) and has no place in the source;
// a string has no place either but is never writable. Told apart without reading the names, which
// would touch as many pages as the registration it saves.
__attribute__((no_sanitize_address)) bool isCheckData(const RegisteredGlobal& global)
{
    const auto* begin = static_cast<const char*>(global.begin);
    return !global.location && begin >= __data_start && begin < _edata;
}

// Moves the globals that are not check data to the front, in place; how many they are. The same list
// handed over again (as it is at the end) is already in order and stays as it is.
__attribute__((no_sanitize_address)) std::size_t ownFirst(RegisteredGlobal* globals, std::size_t n)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (isCheckData(globals[i])) continue;
        if (i != kept) {
            auto* to = reinterpret_cast<std::size_t*>(&globals[kept]);
            auto* from = reinterpret_cast<std::size_t*>(&globals[i]);
            for (std::size_t word = 0; word < sizeof(RegisteredGlobal) / sizeof(std::size_t); ++word) {
                const std::size_t held = to[word];
                to[word] = from[word];
                from[word] = held;
            }
        }
        ++kept;
    }
    return kept;
}

Registration sanitizers(const char* name)
{
    return reinterpret_cast<Registration>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__((no_sanitize_address)) void __asan_register_globals(void* globals, std::size_t n)
{
    static const Registration registration = sanitizers("__asan_register_globals");
    registration(globals, ownFirst(static_cast<RegisteredGlobal*>(globals), n));
}

extern "C" __attribute__((no_sanitize_address)) void __asan_unregister_globals(void* globals, std::size_t n)
{
    static const Registration release = sanitizers("__asan_unregister_globals");
    release(globals, ownFirst(static_cast<RegisteredGlobal*>(globals), n));
}
#endif
