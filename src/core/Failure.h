// Reading guide: src/core holds the small rules every window shares: failures and the
// "try each step" convention, 32-bit conversions, text cuts and the quoted record.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace zendrel {

// A failure raised by the engine, the toolkit, the file system, the transfer component or
// one of our own rules: a signed 32-bit number and a description.
class Failure : public std::runtime_error {
  public:
    Failure(std::int32_t number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}

    std::int32_t number() const { return number_; }
    const std::string& description() const { return description_; }

  private:
    std::int32_t number_;
    std::string description_;
};

// Every failure number the program raises or tells apart lives here. The transfer component's
// other failures carry libcurl's own codes, and the toolkit's carry the toolkit's.
namespace failures {
inline constexpr std::int32_t InvalidArgument = 5;      // a text cut with a negative length
inline constexpr std::int32_t Overflow = 6;             // a value that does not fit 32 bits
inline constexpr std::int32_t InvalidValue = 380;       // a size the toolkit refuses
inline constexpr std::int32_t FileError = 75;           // a file that cannot be opened or written
inline constexpr std::int32_t BadAddress = -2147024809; // an address that cannot be opened
inline constexpr std::int32_t NoPage = -2147467259;     // no page in that direction
inline constexpr std::int32_t MalformedAddress = 3; // the transfer component's malformed address
inline constexpr std::int32_t Cancelled = 42;       // a fetch the user cancelled
inline constexpr std::int32_t WorkingOffline = 7;   // a fetch that would leave the machine
} // namespace failures

// The program's default for the steps of a handler: run the step, and when it fails skip
// it silently so that the handler goes on with its next step. A handler that must tell the
// user catches the Failure itself and shows it in a message box instead.
template <typename Step> void attempt(Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (const Failure&) {
    }
}

} // namespace zendrel
