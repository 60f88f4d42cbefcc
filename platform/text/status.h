// The outcome of reading or writing a file, or of parsing its text, as a
// code and a message. Callers branch on the code (a missing file is no
// fault, a damaged one is kept aside, a special file is refused); the
// message is shown to the user as it stands and is never parsed.
//
//   Status status = CheckDatabaseFolder(folder);
//   if (status.IsPermissionDenied()) ... refuse to save ...
//   if (!status.ok()) Show(status.message());
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace solvexa {

class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk,
    kNotFound,          // there is no such file (often no fault at all)
    kCorruption,        // the file was read, but its contents are not what they should be
    kNotSupported,      // a name that is no ordinary file (a folder, a FIFO, a device), or
                        // more than the file's format can hold
    kPermissionDenied,  // the file or folder may not be used by this user
    kIOError,           // the file system failed (a link that leads nowhere included)
    kBusy,              // another user of the file held it longer than the program waits
  };

  Status() = default;  // success
  static Status Ok() { return {}; }
  static Status NotFound(std::string message) { return {Code::kNotFound, std::move(message)}; }
  static Status Corruption(std::string message) { return {Code::kCorruption, std::move(message)}; }
  static Status NotSupported(std::string message) {
    return {Code::kNotSupported, std::move(message)};
  }
  static Status PermissionDenied(std::string message) {
    return {Code::kPermissionDenied, std::move(message)};
  }
  static Status IOError(std::string message) { return {Code::kIOError, std::move(message)}; }
  static Status Busy(std::string message) { return {Code::kBusy, std::move(message)}; }
  // The code for a failed system call's errno: no permission, or a file
  // system that is read-only, is PermissionDenied; anything else IOError.
  static Status FromErrno(int error, std::string message) {
    return error == EACCES || error == EPERM || error == EROFS
               ? PermissionDenied(std::move(message))
               : IOError(std::move(message));
  }

  [[nodiscard]] bool ok() const { return code_ == Code::kOk; }
  [[nodiscard]] bool IsNotFound() const { return code_ == Code::kNotFound; }
  [[nodiscard]] bool IsCorruption() const { return code_ == Code::kCorruption; }
  [[nodiscard]] bool IsNotSupported() const { return code_ == Code::kNotSupported; }
  [[nodiscard]] bool IsPermissionDenied() const { return code_ == Code::kPermissionDenied; }
  [[nodiscard]] bool IsIOError() const { return code_ == Code::kIOError; }
  [[nodiscard]] bool IsBusy() const { return code_ == Code::kBusy; }
  [[nodiscard]] Code code() const { return code_; }
  // For the user; empty exactly when ok().
  [[nodiscard]] const std::string& message() const { return message_; }
  // The same code with another text (a failure told together with a second one).
  [[nodiscard]] Status WithMessage(std::string message) const {
    return {code_, std::move(message)};
  }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  Code code_ = Code::kOk;
  std::string message_;
};

}  // namespace solvexa
