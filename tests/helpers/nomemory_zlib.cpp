// A compressor that never gets its memory: put before the system's zlib (LD_PRELOAD), every deflate
// stream's set-up fails as it does when the address space runs out (an mmap that fails under
// `ulimit -v`), and the program's report of it can be seen.
#include <zlib.h>

extern "C" int deflateInit2_(z_streamp, int, int, int, int, int, const char*, int)
{
    return Z_MEM_ERROR;
}
