#pragma once
#include <array>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace tessa {

struct ConsoleColor {
    std::string_view name;
    std::string_view value;
};

inline constexpr std::array<ConsoleColor, 3> consoleColors = {{
    {"Success", "#70D040"},
    {"Error", "#F05047"},
    {"Warning", "#FFD35C"},
}};

std::optional<std::string_view> getConsoleColorValue(std::string_view name);

// Takes over std::cout for the lifetime of the object, so that everything the program prints
// reaches the window's console. Each `std::cout << x` arrives as one write (unitbuf flushes after
// every insertion), which the console needs for its "> " prefixes. Until a writer is set, and
// whenever the writer asks for it, text goes to the real standard output.
class ConsoleRedirect : private std::streambuf {
  public:
    ConsoleRedirect();
    ~ConsoleRedirect() override;
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

    void setWriter(std::function<void(const std::string&)> writer);
    void writeOriginal(const std::string& text);

  private:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

    std::streambuf* original_;
    bool originalUnitbuf_;
    std::string pending_;
    std::function<void(const std::string&)> writer_;
};

} // namespace tessa
