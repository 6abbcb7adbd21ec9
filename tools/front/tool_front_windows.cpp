// The tools on Windows. They are console programs, so that a command prompt
// waits for them and takes their output; started from Explorer they find
// themselves alone on a console made for them, let it go, and speak in
// message boxes instead.
#include <algorithm>
#include <iostream>
#include <streambuf>
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/files/windows/utf16.h"
#include "tool_front.h"

namespace veld::front {

namespace {

// A stream buffer over a standard handle: UTF-16 through WriteConsoleW to a
// console, which then shows every character whatever its code page; the
// UTF-8 bytes as they are to a file or a pipe.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ = handle_ && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kFlushBytes) Flush();
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    if (pending_.size() >= kFlushBytes) Flush();
    return count;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  static constexpr std::size_t kFlushBytes = 4096;

  void Flush() {
    if (pending_.empty() || !handle_ || handle_ == INVALID_HANDLE_VALUE) {
      pending_.clear();
      return;
    }
    DWORD written = 0;
    if (!console_) {
      WriteFile(handle_, pending_.data(), static_cast<DWORD>(pending_.size()), &written, nullptr);
      pending_.clear();
      return;
    }
    // A character cut at the buffer's end waits for its other bytes.
    const std::size_t whole = WholeCharacters(pending_);
    const std::wstring text = Utf16FromUtf8(std::string_view(pending_).substr(0, whole));
    for (std::size_t done = 0; done < text.size();) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
      if (!WriteConsoleW(handle_, text.data() + done, chunk, &written, nullptr) || written == 0) break;
      done += written;
    }
    pending_.erase(0, whole);
  }

  // The length of the longest prefix that ends on a character's last byte.
  static std::size_t WholeCharacters(const std::string& utf8) {
    std::size_t lead = utf8.size();
    for (std::size_t back = 0; back < 3 && lead > 0; ++back) {
      const auto byte = static_cast<unsigned char>(utf8[lead - 1]);
      if ((byte & 0xC0) != 0x80) {
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return utf8.size() - (lead - 1) >= length ? utf8.size() : lead - 1;
      }
      --lead;
    }
    return utf8.size();
  }

  HANDLE handle_;
  bool console_ = false;
  std::string pending_;
};

std::wstring Wide(const std::string& utf8) { return Utf16FromUtf8(utf8); }

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf8FromUtf16(wide[i]));
  if (wide) LocalFree(wide);
  return arguments;
}

void UseUnicodeConsole() {
  // Never freed: std::cout is flushed at the very end of the program.
  std::cout.rdbuf(new ConsoleBuffer(STD_OUTPUT_HANDLE));
  std::cerr.rdbuf(new ConsoleBuffer(STD_ERROR_HANDLE));
}

bool StartedWithoutConsole() {
  DWORD processes[2];
  const DWORD attached = GetConsoleProcessList(processes, 2);
  // A command prompt (or another program) shares the console: it reads it.
  if (attached >= 2) return false;
  // Output redirected to a file or a pipe: a script reads it.
  const DWORD output = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
  if (output == FILE_TYPE_DISK || output == FILE_TYPE_PIPE) return false;
  if (attached == 1) FreeConsole();
  return true;
}

std::string ProgramFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string(".") : Utf8FromUtf16(path.substr(0, slash));
}

void ShowMessage(const std::string& title, const std::string& text, MessageKind kind) {
  LogMessage(title, text);
  const UINT icon = kind == MessageKind::Error     ? MB_ICONERROR
                    : kind == MessageKind::Warning ? MB_ICONWARNING
                                                   : MB_ICONINFORMATION;
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MB_OK | icon | MB_SETFOREGROUND);
}

bool OpenTextFile(const std::string& path) {
  LogMessage("open", path);
  const std::wstring quoted = L"\"" + Wide(path) + L"\"";
  // ShellExecute's result above 32 is success.
  return reinterpret_cast<INT_PTR>(
             ShellExecuteW(nullptr, L"open", L"notepad.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace veld::front
