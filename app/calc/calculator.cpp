// The command-line calculator: argument parsing, a read-only reader of the
// component database file, the mixture set-up (temperature in kelvin,
// normalised mole fractions, the group count matrix over the union of the
// components' subgroups) and the two output forms.
#include "app/calc/calculator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <span>
#include <string_view>
#include <system_error>

#include "app/calc/batch.h"
#include "app/calc/batch_equilibrium.h"
#include "app/calc/calculator_parts.h"
#include "app/calc/component_names.h"
#include "app/calc/diagram_commands.h"
#include "app/calc/library_commands.h"
#include "app/calc/lle_commands.h"
#include "app/calc/table_writer.h"
#include "app/calc/vle_commands.h"
#include "app/info/program_info.h"
#include "database/database_file.h"
#include "database/database_records.h"
#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/mixture_input.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "platform/text/codepage.h"
#include "platform/text/message_text.h"
#include "platform/text/text_conventions.h"

namespace solvexa::calc {
namespace {

// Printed as it stands for --help. The limits and defaults in it are plain text, such as 1 to 17
// for --precision and 250 K to 450 K for the fitted range, so a change to a constant or to
// ParseOptions has to be repeated here by hand.
constexpr std::string_view kUsage =
    "Usage: solvexa-calc [--unit K|C|F|R] [--database FILE] [--precision N] TEMPERATURE COMPONENT "
    "FRACTION "
    "[COMPONENT FRACTION ...]\n"
    "  or:  solvexa-calc [--unit K|C|F|R] [--database FILE] [--precision N] --batch  < mixtures\n"
    "  or:  solvexa-calc [OPTIONS] [--format tsv|csv] --sweep STEPS TEMPERATURE A B [C]\n"
    "  or:  solvexa-calc [OPTIONS] [--format tsv|csv] --tsweep STEPS T1 T2 A B\n"
    "  or:  solvexa-calc [OPTIONS] [--format tsv|csv] --screen TEMPERATURE A B\n"
    "  or:  solvexa-calc [OPTIONS] [--pressure-unit U] --bubble-p T C1 x1 C2 x2 ...  (and "
    "--dew-p)\n"
    "  or:  solvexa-calc [OPTIONS] [--pressure-unit U] --bubble-t P C1 x1 C2 x2 ...  (and "
    "--dew-t)\n"
    "  or:  solvexa-calc [OPTIONS] [--pressure-unit U] --azeotrope P A B  |  --azeotrope-t T A B\n"
    "  or:  solvexa-calc [OPTIONS] [--pressure-unit U] --pxy STEPS T A B  |  --txy STEPS P A B\n"
    "  or:  solvexa-calc [OPTIONS] [--format tsv|csv] --lle T A B [C]  |  --lle-curve STEPS T1 T2 "
    "A B\n"
    "  or:  solvexa-calc [OPTIONS] [--pressure-unit U] --flash T P C1 z1 C2 z2 ...\n"
    "  or:  solvexa-calc --library [QUERY]\n"
    "  or:  solvexa-calc --assign [SMILES ...]\n"
    "\n"
    "Activity coefficients of a liquid mixture by the original UNIFAC method.\n"
    "\n"
    "  COMPONENT        a group text such as \"10,6;\" (subgroup,count; pairs), the\n"
    "                   name of a component in the database, smiles:SMILES (the groups\n"
    "                   assigned to the molecule), or a library compound by name (any\n"
    "                   case, \"n-\" of a straight chain optional), CAS number or\n"
    "                   synonym (hexane, 2-butanone, MEK, THF); a database name comes first\n"
    "  FRACTION         its mole fraction (0 or more); the fractions are normalised to sum 1\n"
    "  --unit U         unit of TEMPERATURE: K (default), C, F or R, in either case\n"
    "  --database FILE  the component database (default: the window program's DATABASE.SVX)\n"
    "  --precision N    significant digits of the output, 1 to 17 (default 6)\n"
    "  --parameters SET\n"
    "                   the UNIFAC parameter set: standard (default, the program's own\n"
    "                   table), revised (the current published revision) or unifac2\n"
    "                   (UNIFAC 2.0: every pair refitted, none missing); a result resting\n"
    "                   on a pair of main groups without a published parameter prints as\n"
    "                   any other, with a warning naming the pairs\n"
    "                   (these four are the OPTIONS of the forms above, and go with the\n"
    "                   first two too; so do --format and --jobs)\n"
    "  --batch          read mixtures from standard input, one a line in the form\n"
    "                   TEMPERATURE COMPONENT FRACTION ...; a name with spaces in double\n"
    "                   quotes (\"methyl ethyl ketone\"); blank lines and lines starting\n"
    "                   with # are skipped; prints the activity coefficients of each line;\n"
    "                   stops at the first bad line\n"
    "                   with --bubble-p, --bubble-t, --dew-p or --dew-t, lines of that\n"
    "                   command's arguments (P C1 x1 C2 x2 ..., or T first for the -p\n"
    "                   forms); prints the computed T or P and the other phase's\n"
    "                   fractions of each line, or \"!\" and the reason for a line\n"
    "                   without a solution (the batch goes on, exit status 1)\n"
    "  --jobs N         the threads of --batch: N (default: every core the program may\n"
    "                   use; 1 keeps one thread); the output is the same\n"
    "  --sweep          activity coefficients across the composition range of A and B\n"
    "                   (STEPS + 1 rows, x1 = 0, 1/STEPS, ..., 1) or of A, B and C (every\n"
    "                   point of the triangular grid with step 1/STEPS)\n"
    "  --tsweep         infinite-dilution activity coefficients of A in B and of B in A at\n"
    "                   STEPS + 1 temperatures from T1 to T2\n"
    "  --screen         every compound of the database and of the library taken as\n"
    "                   solvent S for A and B (library ones marked \"(library)\"):\n"
    "                   gamma-infinity of A and of B in S, selectivity, capacity;\n"
    "                   highest selectivity first. Not ranked: A and B themselves (never\n"
    "                   listed), a solvent whose gamma-infinity rests on a pair of main\n"
    "                   groups without a published parameter, and one not liquid at the\n"
    "                   temperature (melting point at or above it, boiling point at or\n"
    "                   below it); a compound listed in the database and the library\n"
    "                   comes once\n"
    "  --all            with --screen, list the solvents it does not rank too, after the\n"
    "                   ranked ones, with the reason in a last column (not_ranked:\n"
    "                   \"solid at T\", \"gas at T\", or the missing pairs, where the\n"
    "                   selectivity and the capacity are left empty)\n"
    "  --format F       output of every command: tsv (default, tabs) or csv (RFC 4180:\n"
    "                   commas, quoted where needed, CR LF line ends), one table under a\n"
    "                   header row: component,x,gamma for a mixture, gamma1,...,gamma6\n"
    "                   for --batch (fields a line does not use left empty), P or T,\n"
    "                   component, x, gamma, y on every row for the bubble and dew points,\n"
    "                   x1,T,kind,x1_L1,x1_L2 (or P) for the azeotropes\n"
    "  --bubble-p       bubble pressure at T of the liquid x (modified Raoult's law);\n"
    "                   prints P, then COMPONENT, x, gamma, y per line\n"
    "  --bubble-t       bubble temperature at P of the liquid x; prints T, then the same\n"
    "  --dew-p, --dew-t\n"
    "                   dew pressure at T or dew temperature at P of the vapour y;\n"
    "                   lines COMPONENT, y, gamma, x\n"
    "  --azeotrope      the azeotropes of A and B at P: x1, T and \"minimum-boiling\" or\n"
    "                   \"maximum-boiling\" per line, or \"none\"; --azeotrope-t the same at\n"
    "                   T, with the pressure; where the liquid splits into two liquids, a\n"
    "                   heterogeneous azeotrope: y1, T (or P), \"heterogeneous\", and x1 of\n"
    "                   each of the two liquids that boil together\n"
    "  --pxy, --txy     the binary diagram at T or at P: x1, y1, P or T and phases for\n"
    "                   x1 = 0, 1/STEPS, ..., 1; phases is L (one liquid), LL (between\n"
    "                   the two liquids of a split: the three-phase P or T and its\n"
    "                   vapour) or - (no solution)\n"
    "  --lle            the two liquids of A and B at T: a header phase, A, B, then L1\n"
    "                   (the liquid poorer in A) and L2 with their mole fractions, or\n"
    "                   \"none\"; of A, B and C: tie lines from each splitting edge\n"
    "                   (xA_L1 ... xC_L2), the last row the plait point (\"plait\")\n"
    "  --lle-curve      x1 of both liquids at STEPS + 1 temperatures from T1 to T2\n"
    "                   (empty where one liquid), then a row per critical solution\n"
    "                   temperature inside, \"UCST\" or \"LCST\"\n"
    "  --flash          the phases the feed z forms at T and P among V, L1 and L2: a\n"
    "                   header phase, fraction, C1 ..., then per phase its share of the\n"
    "                   feed and its mole fractions\n"
    "  --pressure-unit U\n"
    "                   unit of pressures read and printed: Pa (default), kPa, bar, atm,\n"
    "                   mmHg (or torr) or psia, in any case\n"
    "  --library        list the compound library (or the compounds QUERY finds: the one\n"
    "                   it names first, then names that start with it, then names that\n"
    "                   contain it and formulas equal to it): NAME, CAS, FORMULA, group\n"
    "                   text (\"-\" outside the parameter table)\n"
    "  --assign         the groups of each SMILES (from the arguments, or one a line from\n"
    "                   standard input): SMILES, group text or \"!\" and the reason;\n"
    "                   parts separated by \".\" are summed as one component; at most\n"
    "                   1000 atoms other than hydrogen; exit status 1 when any is refused\n"
    "  -h, --help       print this text\n"
    "  --version        print the version\n"
    "\n"
    "Output: one line per component: COMPONENT, normalised mole fraction, activity\n"
    "coefficient, separated by tabs. The diagram commands print a header line, then\n"
    "one row per point; a point the model cannot compute shows \"-\" in its value\n"
    "columns. The equilibrium commands take components with vapour-pressure data:\n"
    "database components with data in DATABASE.PROPS or of a library compound of\n"
    "the same name or groups, and library compounds. A temperature below 250 K or above 450 K, "
    "outside the range the UNIFAC\n"
    "group interactions were fitted in, is computed and warned about on standard\n"
    "error, once a command (for --batch with the first such line). Exit status: 0\n"
    "success, 1 a mixture or a point the model cannot compute, 2 bad input, 3 the\n"
    "results could not be written.\n";

constexpr std::string_view kProgramName = "solvexa-calc";
// Seventeen significant digits are enough to write any double so that it reads back as the same
// value; more would add nothing.
constexpr int kMaxPrecision = 17;
// Far more than any mixture needs; keeps the group count matrix well inside
// the range of its int indices.
constexpr int kMaxMixtureComponents = 32767;

// The static local runs InitParameters on the first call only, and the language makes that safe
// when two threads arrive together. Later calls of RunCalculator in the same process find the
// tables filled.
void EnsureParameters() {
  static const bool filled = [] {
    InitParameters();
    return true;
  }();
  (void)filled;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the diagram commands (calculator_parts.h)

std::string FittedRangeWarning(const FittedRangeNote& note, int precision) {
  if (!note.outsideK) return {};
  std::string text = "warning: ";
  if (note.line > 0) text += "line " + std::to_string(note.line) + ": ";
  text += "the temperature " + FormatNumber(*note.outsideK, precision) + " K lies outside " +
          FormatNumber(kFittedLowK, kDefaultPrecision) + "\u2013" +
          FormatNumber(kFittedHighK, kDefaultPrecision) +
          " K, the range the UNIFAC group interactions were fitted in: the results are "
          "extrapolated";
  return text;
}

// ---------------------------------------------------------------------------
// Numbers

// A whole token as a decimal number: an optional sign, digits with at most
// one decimal point, an optional exponent. Nothing may follow, and the value
// must lie in the double range (no infinity, no NaN, no hexadecimal form).
NumberStatus ParseNumber(std::string_view text, double& value) {
  // The short way for plain numbers. A text it does not take is not yet wrong: the steps below
  // either read it or find out which problem to report.
  if (ReadPlainDecimal(text, value)) return NumberStatus::kOk;
  std::size_t start = 0;
  if (!text.empty() && text[0] == '+') start = 1;  // from_chars takes '-' but not '+'
  // Index of the first character after a sign. A minus stays in the range given to from_chars, a
  // plus is cut off by start. For "+-5" first is 1 and points at the minus, so the text is refused
  // instead of being read as -5.
  const std::size_t first = (start == 0 && !text.empty() && text[0] == '-') ? 1 : start;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (first >= text.size()) return NumberStatus::kNotNumber;
  // Keeps out "inf" and "nan", which from_chars would accept. ".5" passes because a digit follows
  // the point; "." alone does not.
  const bool startsNumber =
      isDigit(text[first]) ||
      (text[first] == '.' && first + 1 < text.size() && isDigit(text[first + 1]));
  if (!startsNumber) return NumberStatus::kNotNumber;
  const char* begin = text.data() + start;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return NumberStatus::kNotNumber;
  // Tested before the range, so a text with a tail is reported for its tail. "0x10" is read as 0
  // and stops at the x, which makes it kTrailing, while "1e999" is used up completely and goes on
  // to kOutOfRange.
  if (ptr != end) return NumberStatus::kTrailing;
  if (ec == std::errc::result_out_of_range || !std::isfinite(value))
    return NumberStatus::kOutOfRange;
  return NumberStatus::kOk;
}

// "temperature '300x' has characters after the number", etc.
std::string NumberProblem(NumberStatus status, std::string_view what, std::string_view text) {
  std::string message(what);
  message += ' ';
  message += Quoted(text);
  switch (status) {
    case NumberStatus::kNotNumber:
      message += " is not a number";
      break;
    case NumberStatus::kTrailing:
      message += " has characters after the number";
      break;
    case NumberStatus::kOutOfRange:
      message += " is outside the range of double precision";
      break;
    // The callers here ask only after a failed ParseNumber; this case leaves the message without
    // an ending.
    case NumberStatus::kOk:
      break;
  }
  return message;
}

// Gives back both forms of the temperature: value in the user's unit as typed, kelvin for the
// model. Both are meant for use only when it returns true.
bool ParseTemperature(std::string_view text, const Settings& settings, double& value,
                      double& kelvin, std::string& error) {
  if (const NumberStatus s = ParseNumber(text, value); s != NumberStatus::kOk) {
    error = NumberProblem(s, "temperature", text);
    return false;
  }
  kelvin = ToKelvin(value, settings.unit);
  // Written as a negation so that a NaN would be refused too. The message shows the converted
  // value: -300 in C is reported as -26.85 K. The unit's letter is found by its enum value, so
  // kUnitLetters has to keep the order of the enum.
  if (!(kelvin > 0)) {
    error = "temperature " + Quoted(text) + " " +
            std::string(kUnitLetters[static_cast<std::size_t>(settings.unit)]) + " is " +
            FormatNumber(kelvin, settings.precision) + " K, at or below 0 K";
    return false;
  }
  return true;
}

bool ParseFraction(std::string_view text, std::string_view component, double& x,
                   std::string& error) {
  if (const NumberStatus s = ParseNumber(text, x); s != NumberStatus::kOk) {
    error = NumberProblem(s, "fraction", text) + " (component " + Quoted(component) + ")";
    return false;
  }
  // Zero is allowed for a single component; only a mixture whose fractions are all zero is
  // refused, later in ComputeMixture. A "-0" passes this test as well, since it does not compare
  // as less than 0.
  if (x < 0) {
    error = "fraction " + Quoted(text) + " of component " + Quoted(component) + " is negative";
    return false;
  }
  if (x == 0) x = 0.0;  // "-0" is printed as 0
  return true;
}

// The whole token must be used up, so "10.5" stops at the point and is refused, and so are "+5"
// and a number too large for int. steps can already hold an out-of-range value when the function
// returns false, so callers may use it only after true.
bool ParseSteps(std::string_view text, int maxSteps, int& steps, std::string& error) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || steps < 1 ||
      steps > maxSteps) {
    error =
        "STEPS " + Quoted(text) + " is not a whole number from 1 to " + std::to_string(maxSteps);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// A mixture

namespace {

// The TEMPERATURE of a mixture's tokens, in kelvin, and the COMPONENT
// FRACTION pairs after it: at least one, at most six.
bool ReadMixtureShape(std::span<const std::string_view> tokens, const Settings& settings,
                      double& temperatureK, std::span<const std::string_view>& pairs,
                      std::string& error) {
  if (tokens.empty()) {
    error = "missing TEMPERATURE";
    return false;
  }
  // The value in the user's unit is not needed here; only the kelvin value goes on.
  double t = 0;
  if (!ParseTemperature(tokens[0], settings, t, temperatureK, error)) return false;
  // A view into tokens, not a copy, so the caller's tokens must stay in place while pairs is used.
  pairs = tokens.subspan(1);
  if (pairs.empty()) {
    error = "missing COMPONENT FRACTION after the temperature";
    return false;
  }
  // An odd count means that the last token is a component without its number: "hexane 0.4 ethanol"
  // has three tokens and the message names ethanol.
  if (pairs.size() % 2 != 0) {
    error = "component " + Quoted(pairs.back()) + " has no FRACTION";
    return false;
  }
  // The upper bound is kMaxMixtureComponents, that is 32767 pairs or 65534 tokens after the
  // temperature.
  if (pairs.size() / 2 > static_cast<std::size_t>(kMaxMixtureComponents)) {
    error = "more than " + std::to_string(kMaxMixtureComponents) + " components";
    return false;
  }
  return true;
}

// Each COMPONENT's groups into ws.groups and its FRACTION, as given, into
// ws.fractions.
bool ReadMixtureComponents(std::span<const std::string_view> pairs, const Database& db,
                           MixtureWorkspace& ws, std::string& error) {
  // The workspace may still hold the mixture before, so both lists are emptied first. They then
  // grow together, one entry per component in input order, and index i means the same component in
  // both. A component named twice keeps two entries. After a false return they are only partly
  // filled.
  ws.groups.Clear();
  ws.fractions.clear();
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const std::string_view component = pairs[i];
    ws.pairs.clear();
    // The component is looked up before its fraction is parsed, so when both are wrong the message
    // is about the component.
    if (!AddComponentPairs(component, db, ws.parsed, ws.pairs, error)) return false;
    // Opens the entry that the following Add calls count into. Without it the groups of this
    // component would be added to the one before.
    ws.groups.StartComponent();
    for (const GroupPair& pair : ws.pairs) ws.groups.Add(pair);
    double x = 0;
    if (!ParseFraction(pairs[i + 1], component, x, error)) return false;
    ws.fractions.push_back(x);
  }
  return true;
}

// The activity coefficients of the mixture read into `ws`, whose fractions
// are normalised to sum 1 first.
int ComputeMixture(double temperatureK, const Settings& settings, MixtureWorkspace& ws,
                   std::string& error) {
  // Works in place: 2 and 3 become 0.4 and 0.6, and these are the fractions RunOne prints. A sum
  // of 0 cannot be scaled and counts as bad input, not as a failure of the model.
  if (!NormaliseToUnitSum(ws.fractions)) {
    error = "the fractions sum to 0";
    return kExitBadInput;
  }
  FillGroupCountMatrix(ws.groups, ws.matrix);
  // The model gets its own list of fractions, and gammas is sized to one entry per component
  // beforehand, because UnifacGamma writes into the storage it is handed.
  ws.modelFractions.assign(ws.fractions.begin(), ws.fractions.end());
  ws.gammas.assign(ws.fractions.size(), 0.0);
  ws.temperatureK = temperatureK;
  // The input was well formed at this point, so a refusal by the model has its own exit status,
  // apart from that for bad input.
  if (!UnifacGamma(*settings.parameters, ws.matrix, ws.modelFractions, temperatureK, ws.gammas)) {
    error = "the UNIFAC model cannot compute this mixture at " +
            FormatNumber(temperatureK, settings.precision) + " K";
    return kExitCannotCompute;
  }
  return kExitOk;
}

}  // namespace

// Runs three steps in order: the shape of the tokens, the components, the model. The first problem
// ends the run, so error describes that one alone. The results in ws (gammas, normalised
// fractions, count matrix, temperature in kelvin) may be read only after kExitOk. One workspace
// can serve call after call, since the steps clear or reassign what they fill.
int SolveMixture(std::span<const std::string_view> tokens, const Settings& settings,
                 const Database& db, MixtureWorkspace& ws, std::string& error) {
  double temperatureK = 0;
  std::span<const std::string_view> pairs;
  if (!ReadMixtureShape(tokens, settings, temperatureK, pairs, error) ||
      !ReadMixtureComponents(pairs, db, ws, error))
    return kExitBadInput;
  return ComputeMixture(temperatureK, settings, ws, error);
}

namespace {

// ---------------------------------------------------------------------------
// Options

struct Options {
  Settings settings;
  std::filesystem::path database;
  // Set when the user named the file. ReadDatabase is told about it, and without it RunCalculator
  // takes the default name in the given directory.
  bool databaseGiven = false;
  bool batch = false;
  int jobs = 0;  // --jobs; 0: every core the process may use
  // A command option: "--sweep", "--tsweep", "--screen" or an equilibrium
  // command (vle_commands.h); empty for a mixture.
  std::string_view diagram;
  PressureUnit pressureUnit = PressureUnit::kPa;
  std::string_view library;  // "--library" or "--assign"
  bool csv = false;
  bool all = false;
  // Views into the argument strings, like diagram and library above, so the argument vector must
  // outlive the Options.
  std::vector<std::string_view> positional;
};

// An argument that starts with "-" and is not a negative number.
bool LooksLikeOption(std::string_view arg) {
  // "-5" and "-.5" are values and so is a lone "-". A component whose name starts with a dash and
  // a letter has to come after "--".
  return arg.size() >= 2 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// One pass over the arguments. Options may stand before, between or after the positional ones,
// which keep their order; a value option given twice takes the later value. The first problem ends
// the pass with false and a message. Rules between options that do not depend on a single argument
// are left to RunCalculator, which sees them all.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || !LooksLikeOption(arg)) {
      options.positional.push_back(arg);
      continue;
    }
    // Only the first "--" is dropped; a second one is positional like everything after it.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--batch") {
      options.batch = true;
      continue;
    }
    if (arg == "--all") {
      options.all = true;
      continue;
    }
    if (IsLibraryCommand(arg)) {
      options.library = arg;
      continue;
    }
    if (IsDiagramCommand(arg) || IsVleCommand(arg) || IsLleCommand(arg)) {
      // Repeating the same command is accepted, two different ones are not.
      if (!options.diagram.empty() && options.diagram != arg) {
        error = std::string(options.diagram) + " and " + std::string(arg) + " exclude each other";
        return false;
      }
      options.diagram = arg;
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    // Both "--unit=C" and "--unit C" are read. The split is at the first equals sign, so
    // "--database=a=b" names the file a=b.
    if (const std::size_t eq = arg.find('=');
        arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // Checked before a value is fetched, so an unknown option at the end is reported as unknown
    // and not as lacking a value. The list has to match the chain of branches below: its last else
    // takes whatever is left as --precision, so a name added only here would be parsed as a
    // precision.
    if (name != "--unit" && name != "--database" && name != "--precision" && name != "--format" &&
        name != "--pressure-unit" && name != "--jobs" && name != "--parameters") {
      error = "unknown option " + Quoted(arg) + " (see --help)";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like and moves past it, so a value may start
      // with a dash and is not read again as an option.
      value = args[++i];
    }
    if (name == "--unit") {
      // The letter in either case: "c" is "C".
      const auto* unit =
          std::find_if(kUnitLetters.begin(), kUnitLetters.end(), [&](std::string_view letter) {
            // The size is tested first because value may be empty, as in "--unit=". In ASCII a
            // small letter lies 32 above its capital: C is 67 and c is 99.
            return value.size() == 1 && (value[0] == letter[0] || value[0] == letter[0] + 32);
          });
      if (unit == kUnitLetters.end()) {
        error = "unknown unit " + Quoted(value) + " (use K, C, F or R)";
        return false;
      }
      // The position in kUnitLetters is what selects the unit, so the two orders must agree.
      options.settings.unit = TemperatureUnitAt(static_cast<int>(unit - kUnitLetters.begin()));
    } else if (name == "--parameters") {
      const ParameterSet* set = FindParameterSet(value);
      if (set == nullptr) {
        error = "unknown parameter set " + Quoted(value) + " (use standard, revised or unifac2)";
        return false;
      }
      options.settings.parameters = set;
    } else if (name == "--pressure-unit") {
      const auto unit = PressureUnitFromName(value);
      if (!unit) {
        error = "unknown pressure unit " + Quoted(value) +
                " (use Pa, kPa, bar, atm, mmHg, torr or psia)";
        return false;
      }
      options.pressureUnit = *unit;
    } else if (name == "--format") {
      if (value != "tsv" && value != "csv") {
        error = "unknown format " + Quoted(value) + " (use tsv or csv)";
        return false;
      }
      options.csv = value == "csv";
    } else if (name == "--jobs") {
      int jobs = 0;
      // The number has to fill the whole value, so "4x" is refused. "0" is refused as well: inside
      // the program 0 means every core, and the user gets that by leaving the option out.
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || jobs < 1 ||
          jobs > kMaxJobs) {
        error = "jobs " + Quoted(value) + " is not a whole number from 1 to " +
                std::to_string(kMaxJobs);
        return false;
      }
      options.jobs = jobs;
    } else if (name == "--database") {
      // Reached by "--database=" or an empty argument. An empty path would otherwise count as a
      // file the user had chosen.
      if (value.empty()) {
        error = "option --database needs a file name";
        return false;
      }
      options.database = std::filesystem::path(std::string(value));
      options.databaseGiven = true;
    } else {
      // The branch for --precision, the only name of the list above without a test of its own.
      int precision = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), precision);
      if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() ||
          precision < 1 || precision > kMaxPrecision) {
        error = "precision " + Quoted(value) + " is not a whole number from 1 to " +
                std::to_string(kMaxPrecision);
        return false;
      }
      options.settings.precision = precision;
    }
  }
  return true;
}

}  // namespace

void Report(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << message << '\n';
}

// Only a message on the error stream: the results and the exit status stay as they are, and
// nothing is printed when no pair is missing.
void WarnOfMissingPairs(std::ostream& err, const ParameterSet& parameters,
                        const GroupCountMatrix& groups) {
  const std::vector<MainGroupPair> missing = MissingPairs(parameters, groups);
  if (!missing.empty()) Report(err, "warning: " + MissingPairsWarning(missing));
}

bool WriteResults(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text;
  // Buffered text may fail only when it is really written, for instance on a full disk, so the
  // stream is flushed before it is tested. The caller turns false into its exit status; the
  // message has been given here.
  out.flush();
  if (!out) {
    Report(err, "cannot write the results");
    return false;
  }
  return true;
}

namespace {

// ---------------------------------------------------------------------------
// The two forms of a run

// One mixture: COMPONENT, x, gamma per line; in CSV under the header
// "component,x,gamma".
int RunOne(const Options& options, const Database& db, FittedRangeNote& fittedRange,
           std::ostream& out, std::ostream& err) {
  MixtureWorkspace ws;
  std::string error;
  const int status = SolveMixture(options.positional, options.settings, db, ws, error);
  if (status != kExitOk) {
    Report(err, error);
    return status;
  }
  // Noted after the mixture is solved, so a failed one leaves no temperature to warn about.
  fittedRange.Note(ws.temperatureK);
  TableWriter table(out, options.csv);
  if (options.csv) table.Header({"component", "x", "gamma"});
  for (std::size_t i = 0; i < ws.gammas.size(); ++i) {
    // The temperature is at 0 and component i at 1 + 2i, so the second component is at 3. It is
    // printed as typed, beside its normalised fraction.
    table.Field(options.positional[1 + 2 * i]);
    table.Number(ws.fractions[i], options.settings.precision);
    table.Number(ws.gammas[i], options.settings.precision);
    table.EndRow();
  }
  // The rows are written out before the warning about missing pairs, which is given only for
  // results that reached the output.
  if (!table.Flush()) {
    Report(err, "cannot write the results");
    return kExitCannotWrite;
  }
  WarnOfMissingPairs(err, *options.settings.parameters, ws.matrix);
  return kExitOk;
}

// The command of `options` with its inputs read.
int RunCommand(const Options& options, const Database& db, const std::filesystem::path& path,
               FittedRangeNote& fittedRange, std::istream& in, std::ostream& out,
               std::ostream& err) {
  // The values follow the order of the members of CommandRequest. fittedRange is passed by
  // address: the command notes a temperature there and RunCalculator reads it after the command
  // returns.
  const CommandRequest request{options.diagram,      options.positional, options.settings,
                               options.pressureUnit, options.csv,        &fittedRange,
                               options.all};
  if (IsVleCommand(options.diagram) || IsLleCommand(options.diagram)) {
    std::string warning;
    // Only the equilibrium commands need vapour pressures, so only they read the properties. These
    // are looked for beside the database in use, so --database moves both. A problem with them is
    // a warning, and the command still runs.
    const PropertiesStore properties = ReadPropertiesIn(path.parent_path(), warning);
    if (!warning.empty()) Report(err, "warning: " + warning);
    const VaporPressureSources sources{properties, LibraryCompounds()};
    if (IsLleCommand(options.diagram)) return RunLleCommand(request, db, sources, out, err);
    // RunCalculator lets --batch through with a command only when IsPointCommand accepts it, so
    // the other equilibrium commands do not get here with a batch.
    if (options.batch) return RunEquilibriumBatch(request, options.jobs, db, sources, in, out, err);
    return RunVleCommand(request, db, sources, out, err);
  }
  // The equilibrium commands have returned above, which leaves the sweeps and the screening.
  if (!options.diagram.empty()) return RunDiagramCommand(request, db, out, err);
  if (options.batch) {
    return RunBatch(BatchRequest{options.settings, options.jobs, options.csv, &fittedRange}, db, in,
                    out, err);
  }
  return RunOne(options, db, fittedRange, out, err);
}

}  // namespace

// Goes from the cheapest checks to the work: help and version, the options, the rules between
// them, the database, then the command. Refusals on the way return kExitBadInput with one message
// on err, and the command's own status is passed on unchanged.
int RunCalculator(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, const std::filesystem::path& databaseDirectory) {
  // Looked for before the options are parsed, so help is printed even when other arguments are
  // wrong, and without filling the parameters or opening the database.
  switch (FindInfoOption(args)) {
    case InfoOption::kHelp:
      out << kUsage << std::flush;
      return kExitOk;
    case InfoOption::kVersion:
      out << VersionText(kProgramName) << std::flush;
      return kExitOk;
    case InfoOption::kNone:
      break;
  }
  // Has to come before any command computes; it stands ahead of ParseOptions, which already looks
  // up parameter sets.
  EnsureParameters();
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  // Handled before the database is read, so listing compounds and assigning groups work without a
  // database file.
  if (!options.library.empty()) {
    if (options.batch || !options.diagram.empty()) {
      Report(err, std::string(options.library) + " and " +
                      std::string(options.batch ? "--batch" : options.diagram) +
                      " exclude each other");
      return kExitBadInput;
    }
    return RunLibraryCommand(options.library, options.positional, options.csv, in, out, err);
  }
  // A batch line carries the arguments of a point command. The other commands take theirs from the
  // command line, so they cannot be combined with --batch.
  if (options.batch && !options.diagram.empty() && !IsPointCommand(options.diagram)) {
    Report(err, "--batch and " + std::string(options.diagram) + " exclude each other");
    return kExitBadInput;
  }
  if (options.batch && !options.positional.empty()) {
    Report(err,
           "--batch reads its mixtures from standard input and takes no TEMPERATURE or COMPONENT "
           "arguments");
    return kExitBadInput;
  }
  // Only the plain mixture form is checked here; the positional arguments of a command are passed
  // on to it as they are.
  if (!options.batch && options.diagram.empty() && options.positional.empty()) {
    Report(err, "missing TEMPERATURE COMPONENT FRACTION ... (see --help)");
    return kExitBadInput;
  }

  Database db;
  // A relative name given with --database is used as it stands; the default name is placed in
  // databaseDirectory. RunCommand gets the same path to find the properties beside it.
  const std::filesystem::path path =
      options.databaseGiven ? options.database : databaseDirectory / std::string(kDatabaseFileName);
  if (!ReadDatabase(path, options.databaseGiven, db, error)) {
    Report(err, error);
    return kExitBadInput;
  }
  // Not tested in ParseOptions, because --screen may come after --all on the command line.
  if (options.all && options.diagram != "--screen") {
    Report(err, "--all goes with --screen only");
    return kExitBadInput;
  }
  // The warning on the fitted range goes with a result only.
  FittedRangeNote fittedRange;
  const int status = RunCommand(options, db, path, fittedRange, in, out, err);
  // Given once, after the command has written its output. A run that ends with any other status,
  // such as a batch with a line that has no solution, gets no such warning from here.
  if (status == kExitOk && fittedRange.outsideK)
    Report(err, FittedRangeWarning(fittedRange, options.settings.precision));
  return status;
}

}  // namespace solvexa::calc
