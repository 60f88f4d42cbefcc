// solvexa-calc, the command-line calculator: the activity coefficients of one
// mixture given on the command line, or of a stream of mixtures read one a
// line from standard input (--batch), by the same UNIFAC model and the same
// component database file as the window program. The calculator only reads
// the database file; it never creates or writes it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace solvexa::calc {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotCompute = 1;  // the model could not compute a mixture
inline constexpr int kExitBadInput = 2;       // bad arguments, bad batch line, unreadable database
inline constexpr int kExitCannotWrite = 3;    // the results could not be written (a full disk,
                                              // a reader that has gone)

// Runs the calculator on `args` (without the program name) and returns its
// exit status. Results go to `out`, one-line messages to `err`; --batch reads
// its mixtures from `in`. Without --database the component names are looked
// up in "DATABASE.SVX" in `databaseDirectory` (the window program's database
// folder); a missing default file means that no names are known. --help and
// --version are answered first. Fills the parameter tables on first use.
//
// A batch stops at its first bad line or mixture that cannot be computed:
// the results of the lines before it are written, the message names the line
// number, and the status is that of the failing line. It stops as well at
// the first write that fails, on every thread, with kExitCannotWrite.
int RunCalculator(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, const std::filesystem::path& databaseDirectory);

}  // namespace solvexa::calc
