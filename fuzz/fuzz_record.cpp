// The quoted-record writer and the text cuts: every byte kept, positions counted in characters.
#include "Failure.h"
#include "Text.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string record = zendrel::quotedRecord(text);
    // Quotes inside the text are not doubled: a"b must give "a"b" and CR LF.
    if (record != "\"" + text + "\"\r\n") std::abort();
    const long length = static_cast<long>(zendrel::charLength(text));
    for (long p : {1L, 2L, 13L, length, length + 1}) {
        // A 10-character text makes length - 15 equal -5, and an empty one makes p = length zero,
        // so arguments mid may refuse are tried too.
        for (long n : {0L, 1L, length - 15, length}) {
            try {
                const std::string cut = zendrel::mid(text, p, n);
                if (cut.size() > text.size() || static_cast<long>(zendrel::charLength(cut)) > n)
                    std::abort();
            } catch (const zendrel::Failure&) {
                // Only a negative count or a start below 1 may throw; a start past the end, such
                // as length + 1, may not.
                if (n >= 0 && p >= 1) std::abort();
            }
        }
    }
    return 0;
}
