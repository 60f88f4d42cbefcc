// A failed call's errno decides the code of its status; the text is kept as given.
#include "platform/text/status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace solvexa {
namespace {

// Checks that a status built from an errno sorts it into a permission or an I/O code, with the
// message passed through unchanged, and that replacing the message of an existing status leaves
// its code alone.
TEST(Status, AnErrnoGivesTheCodeCallersBranchOn) {
  struct Case {
    int error;
    Status::Code code;
  } const cases[] = {
      {EACCES, Status::Code::kPermissionDenied}, {EPERM, Status::Code::kPermissionDenied},
      {EROFS, Status::Code::kPermissionDenied},  {EIO, Status::Code::kIOError},
      {ENOSPC, Status::Code::kIOError},          {ENOENT, Status::Code::kIOError},
      {ELOOP, Status::Code::kIOError},
  };
  for (const Case& c : cases) {
    const Status status = Status::FromErrno(c.error, "text");
    EXPECT_EQ(status.code(), c.code) << c.error;
    EXPECT_EQ(status.message(), "text") << c.error;
  }
}

TEST(Status, AnotherMessageKeepsTheCode) {
  const Status first = Status::Busy("first.");
  // WithMessage returns a new status, so text can be appended while callers that test IsBusy()
  // still take the same branch.
  const Status both = first.WithMessage(first.message() + " second.");
  EXPECT_TRUE(both.IsBusy());
  EXPECT_EQ(both.message(), "first. second.");
}

}  // namespace
}  // namespace solvexa
