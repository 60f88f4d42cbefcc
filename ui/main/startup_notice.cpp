/*
 * Turns the results of the start-up checks into message boxes, or into nothing when there is
 * nothing to tell. The functions are independent of each other, keep no state and show nothing
 * themselves: an empty optional means silence, and a filled one is left to the caller to display.
 */
#include "ui/main/startup_notice.h"

#include <string>

namespace solvexa {

std::optional<UserMessage> StartupNotice(const LoadReport& report) {
  // Claim the copy only when it was made.
  const std::string kept = report.backupKept ? "A copy of it has been kept as DATABASE.BAK."
                                             : "No copy of it could be kept as DATABASE.BAK.";
  // The switch has no default, so a compiler that checks for unhandled enumerators can point at a
  // new outcome; the return after it covers values outside the enumeration.
  switch (report.outcome) {
    case LoadOutcome::kRead:
    case LoadOutcome::kCreated:
      return std::nullopt;
    case LoadOutcome::kNotCreated:
      // The user would otherwise add components that no save can keep
      // without being told why.
      return UserMessage{
          "The component database could not be created." + std::string(kLineBreak) + report.reason,
          "Please note", forms::MessageStyle::kExclamation};
    // One side of the first "+" has to be a std::string, because two character arrays cannot be
    // added; hence the conversion of kLineBreak here and in the other texts.
    case LoadOutcome::kUnreadable:
      return UserMessage{
          "The component database could not be read." + std::string(kLineBreak) + kept,
          "Please note", forms::MessageStyle::kExclamation};
    // With 12 records read out of 40 the second line is "12 of 40 components could be read.", and
    // the third tells what became of the copy.
    case LoadOutcome::kIncomplete:
      return UserMessage{"The component database was incomplete:" + std::string(kLineBreak) +
                             std::to_string(report.recordsRead) + " of " +
                             std::to_string(report.recordsExpected) + " components could be read." +
                             kLineBreak + kept,
                         "Please note", forms::MessageStyle::kExclamation};
  }
  return std::nullopt;
}

// An OK status and every other error end here too; only a refusal gets a message, with the
// status's own text as its first line.
std::optional<UserMessage> FolderNotice(const Status& folder) {
  if (!folder.IsPermissionDenied()) return std::nullopt;
  return UserMessage{folder.message() + std::string(kLineBreak) +
                         "Changes to the components last until the program ends.",
                     "Please note", forms::MessageStyle::kExclamation};
}

std::optional<UserMessage> SingleCopyNotice(const std::string& problem) {
  if (problem.empty()) return std::nullopt;
  return UserMessage{"Whether another copy of the program is running cannot be checked." +
                         std::string(kLineBreak) + problem,
                     "Please note", forms::MessageStyle::kExclamation};
}

std::optional<UserMessage> PropertiesNotice(const PropertiesLoadReport& report) {
  const std::string kept = report.backupKept
                               ? "A copy of the file has been kept as DATABASE.PROPS.BAK."
                               : "No copy of the file could be kept as DATABASE.PROPS.BAK.";
  // Only the two outcomes that leave the switch by break fill this text; they share the closing
  // return, which adds the line about the copy. The other outcomes return at once and so never
  // mention a copy.
  std::string first;
  switch (report.outcome) {
    case PropertiesLoadOutcome::kRead:
    case PropertiesLoadOutcome::kMissing:
      return std::nullopt;
    case PropertiesLoadOutcome::kRefused:
      // Nothing was read and nothing copied: the reason is all there is to say.
      return UserMessage{"The components' properties (CAS number, SMILES, vapour pressure)" +
                             std::string(kLineBreak) +
                             "were not read; the components themselves are not affected." +
                             kLineBreak + report.reason,
                         "Please note", forms::MessageStyle::kExclamation};
    case PropertiesLoadOutcome::kUnreadable:
      first = "The components' properties (CAS number, SMILES, vapour pressure)";
      first += kLineBreak;
      first += "could not be read; the components themselves are not affected.";
      break;
    case PropertiesLoadOutcome::kDamaged:
      first = "Some of the components' properties (CAS number, SMILES, vapour";
      first += kLineBreak;
      first += "pressure) could not be read; the others have been kept.";
      break;
  }
  return UserMessage{first + kLineBreak + kept, "Please note", forms::MessageStyle::kExclamation};
}

}  // namespace solvexa
