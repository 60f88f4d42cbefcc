// The assignment of subgroups to a molecule. Every call into RDKit happens
// inside AssignGroups' one boundary, which turns RDKit's exceptions and the
// messages of its error log into the refusal of an Assignment.
//
// The SMILES is read without RDKit's stereo perception (which the groups do
// not need and which grows steeply with the size of the molecule), and its
// aromaticity is perceived by the MDL model: only benzene-like and
// pyridine-like six-membered rings are aromatic, so that lactones, pyranones
// and rings such as azulene's keep their double bonds and ester groups.
//
// The molecule's atoms are first put into RDKit's canonical order, so that
// the matches are found in the same order however the SMILES was written;
// the subgroups are then tried in priority order, and each match whose atoms
// are all still free takes them. Three conventions of the published
// assignments move some matches in that order (see Rank()).
#include "structure/assignment.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/RingInfo.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>
#include <GraphMol/new_canon.h>
#include <RDGeneral/RDLog.h>

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <sstream>

#include "structure/subgroup_patterns.h"

namespace solvexa::structure {
namespace {

// A group count must fit the 16-bit counts of a group text's readers.
constexpr int kMaxCount = 32767;

// The largest molecule assigned. Far above any component of the parameter
// tables (the databank's largest has 30), and small enough that every
// accepted molecule is assigned in a few milliseconds; larger ones are
// refused with the reason.
constexpr unsigned int kMaxHeavyAtoms = 1000;

struct CompiledSubgroup {
  int subgroup = 0;
  std::vector<std::unique_ptr<RDKit::ROMol>> queries;  // the alternatives, in table order
};

// Places that name uncovered atoms: the first of these functional groups
// that holds an atom names it ("the oxygen of the aldehyde group").
struct AtomContext {
  std::string_view name;
  std::string_view smarts;
};
constexpr std::array<AtomContext, 16> kContexts = {{
    {"aldehyde group", "[CX3;H1,H2]=[OX1]"},
    {"carboxylic acid group", "[CX3](=O)[OX2H1]"},
    {"ester group", "[CX3](=O)[OX2][#6]"},
    {"amide group", "[CX3](=O)[NX3]"},
    {"ketone group", "[#6][CX3](=O)[#6]"},
    {"nitro group", "[N+](=O)[O-]"},
    {"nitrile group", "C#N"},
    {"carbon-carbon triple bond", "C#C"},
    {"carbon-carbon double bond", "C=C"},
    {"aromatic ring", "[a]"},
    {"hydroxyl group", "[OX2H]"},
    {"ether group", "[OX2]([#6])[#6]"},
    {"amine group", "[NX3]"},
    {"thiol group", "[SX2H]"},
    {"carbonyl group", "[#6]=O"},
    {"ring", "[R]"},
}};

// Compiled once and kept for the life of the program: they are never
// destroyed, so no RDKit object outlives the RDKit singletons it refers to
// (such as the periodic table) at exit.
struct Patterns {
  std::vector<CompiledSubgroup> byPriority;
  std::vector<std::unique_ptr<RDKit::ROMol>> contexts;  // as kContexts
  std::vector<std::unique_ptr<RDKit::ROMol>> acetals;   // as kAcetalRings
  std::string problem;                                  // a pattern that does not compile
};

// The rings whose first atom is an acetal carbon: 1,3-dioxolane and
// 1,3-dioxane.
constexpr std::array<std::string_view, 2> kAcetalRings = {"[#6]1O[#6][#6]O1",
                                                          "[#6]1O[#6][#6][#6]O1"};

std::unique_ptr<RDKit::ROMol> CompileSmarts(std::string_view smarts) {
  return std::unique_ptr<RDKit::ROMol>(RDKit::SmartsToMol(std::string(smarts)));
}

const Patterns& CompiledPatterns() {
  static const Patterns* const patterns = [] {
    auto* p = new Patterns;  // kept alive on purpose, see Patterns
    std::vector<const SubgroupPattern*> order;
    order.reserve(kSubgroupPatterns.size());
    for (const SubgroupPattern& row : kSubgroupPatterns) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->priority < b->priority; });
    for (const SubgroupPattern* row : order) {
      CompiledSubgroup compiled;
      compiled.subgroup = row->subgroup;
      std::istringstream alternatives{std::string(row->smarts)};
      for (std::string smarts; alternatives >> smarts;) {
        auto query = CompileSmarts(smarts);
        if (!query) {
          p->problem = "the pattern " + smarts + " of subgroup " + std::to_string(row->subgroup) +
                       " does not compile";
          return p;
        }
        compiled.queries.push_back(std::move(query));
      }
      p->byPriority.push_back(std::move(compiled));
    }
    for (const AtomContext& context : kContexts) {
      auto query = CompileSmarts(context.smarts);
      if (!query) {
        p->problem = "the pattern " + std::string(context.smarts) + " does not compile";
        return p;
      }
      p->contexts.push_back(std::move(query));
    }
    for (const std::string_view smarts : kAcetalRings) {
      auto query = CompileSmarts(smarts);
      if (!query) {
        p->problem = "the pattern " + std::string(smarts) + " does not compile";
        return p;
      }
      p->acetals.push_back(std::move(query));
    }
    return p;
  }();
  return *patterns;
}

std::vector<RDKit::MatchVectType> Matches(const RDKit::ROMol& mol, const RDKit::ROMol& query) {
  RDKit::SubstructMatchParameters params;
  params.uniquify = true;
  params.maxMatches = UINT_MAX;
  return RDKit::SubstructMatch(mol, query, params);
}

std::string_view ElementName(int atomicNumber) {
  switch (atomicNumber) {
    case 1:
      return "hydrogen";
    case 5:
      return "boron";
    case 6:
      return "carbon";
    case 7:
      return "nitrogen";
    case 8:
      return "oxygen";
    case 9:
      return "fluorine";
    case 14:
      return "silicon";
    case 15:
      return "phosphorus";
    case 16:
      return "sulfur";
    case 17:
      return "chlorine";
    case 34:
      return "selenium";
    case 35:
      return "bromine";
    case 53:
      return "iodine";
    default:
      return {};
  }
}

// "the carbon", "the two oxygens", "the Na atom".
std::string AtomWords(const RDKit::Atom& atom, int count) {
  static constexpr std::array<std::string_view, 11> kNumbers = {
      "", "", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  std::string words = "the ";
  if (count > 1) {
    words += count < static_cast<int>(kNumbers.size())
                 ? std::string(kNumbers[static_cast<std::size_t>(count)])
                 : std::to_string(count);
    words += ' ';
  }
  const std::string_view name = ElementName(static_cast<int>(atom.getAtomicNum()));
  if (name.empty()) {
    words += atom.getSymbol();
    words += count > 1 ? " atoms" : " atom";
  } else {
    words += name;
    if (count > 1) words += 's';
  }
  return words;
}

// "a", "a and b", "a, b and c".
std::string JoinWords(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
    text += parts[k];
  }
  return text;
}

// Names the uncovered atoms in words, grouped by the functional group they
// belong to.
std::string DescribeUncovered(const RDKit::ROMol& mol, const std::vector<bool>& uncovered,
                              const Patterns& patterns) {
  const unsigned int n = mol.getNumAtoms();
  // For each atom, the first context holding it and the match it lies in.
  std::vector<int> context(n, -1);
  std::vector<int> contextMatch(n, -1);
  for (std::size_t c = 0; c < patterns.contexts.size(); ++c) {
    const auto matches = Matches(mol, *patterns.contexts[c]);
    for (std::size_t m = 0; m < matches.size(); ++m) {
      for (const auto& [queryAtom, atom] : matches[m]) {
        (void)queryAtom;
        const auto a = static_cast<std::size_t>(atom);
        if (context[a] < 0) {
          context[a] = static_cast<int>(c);
          contextMatch[a] = static_cast<int>(m);
        }
      }
    }
  }
  // The contexts in the order of their first uncovered atom; within each the
  // elements in the order they first occur.
  struct Place {
    int context = -1;
    std::vector<std::pair<int, int>> elements;  // (first atom of the element, count)
    std::vector<int> matches;
  };
  std::vector<Place> places;
  for (unsigned int a = 0; a < n; ++a) {
    if (!uncovered[a]) continue;
    auto place = std::find_if(places.begin(), places.end(),
                              [&](const Place& p) { return p.context == context[a]; });
    if (place == places.end()) place = places.insert(places.end(), Place{context[a], {}, {}});
    const int element = static_cast<int>(mol.getAtomWithIdx(a)->getAtomicNum());
    auto same = std::find_if(place->elements.begin(), place->elements.end(), [&](const auto& e) {
      return static_cast<int>(
                 mol.getAtomWithIdx(static_cast<unsigned int>(e.first))->getAtomicNum()) == element;
    });
    if (same == place->elements.end()) {
      place->elements.emplace_back(static_cast<int>(a), 1);
    } else {
      ++same->second;
    }
    if (std::find(place->matches.begin(), place->matches.end(), contextMatch[a]) ==
        place->matches.end())
      place->matches.push_back(contextMatch[a]);
  }
  std::vector<std::string> phrases;
  int total = 0;
  for (const Place& place : places) {
    std::vector<std::string> atoms;
    for (const auto& [first, count] : place.elements) {
      atoms.push_back(AtomWords(*mol.getAtomWithIdx(static_cast<unsigned int>(first)), count));
      total += count;
    }
    std::string phrase = JoinWords(atoms);
    if (place.context >= 0) {
      phrase += " of the ";
      phrase += kContexts[static_cast<std::size_t>(place.context)].name;
      if (place.matches.size() > 1) phrase += 's';
    }
    phrases.push_back(std::move(phrase));
  }
  return JoinWords(phrases) + (total == 1 ? " is" : " are") + " not covered by any subgroup";
}

Assignment Refused(std::string problem) {
  Assignment refused;
  refused.problem = std::move(problem);
  return refused;
}

// The first line of RDKit's log, without its time stamp ("[09:12:31] ").
std::string FirstLogLine(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 11 && line[0] == '[' && line[9] == ']' && line[10] == ' ') line.erase(0, 11);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) return line;
  }
  return {};
}

// One match of a subgroup's pattern: the atoms it would cover, and where it
// stands in the order the cover tries the matches.
struct Candidate {
  int subgroup = 0;
  std::vector<std::size_t> atoms;  // ascending
  double rank = 0.0;               // the subgroup's place in the priority order, see Rank()
};

bool AllFree(const Candidate& candidate, const std::vector<bool>& free) {
  return std::all_of(candidate.atoms.begin(), candidate.atoms.end(),
                     [&](std::size_t a) { return free[a]; });
}

// Marks the candidate's atoms covered (or, with `release`, free again) and
// returns how many there are.
int Take(const Candidate& candidate, std::vector<bool>& free, bool release) {
  for (const std::size_t a : candidate.atoms) free[a] = release;
  return static_cast<int>(candidate.atoms.size());
}

// Steps of the search for an exact cover before it gives up, and the atoms
// its steps may look at in all; far more than any molecule of the databank
// needs, and bounded so that no molecule makes the assignment slow (the
// atoms looked at bound the time of a large molecule to some milliseconds).
constexpr long kSearchSteps = 200000;
constexpr long kSearchAtomVisits = 20000000;

// The exact cover that the priority order prefers: candidates are taken in
// their order wherever their atoms are free, and where that leaves atoms
// uncovered, the latest choice is undone and the search goes on without it
// (depth first, taking before leaving out). A branch ends as soon as some
// free atom has no candidate left that could cover it. On success `chosen`
// holds the candidates of the cover.
bool SearchCover(const std::vector<Candidate>& candidates, std::vector<bool> free, int heavy,
                 std::vector<std::size_t>& chosen) {
  const std::size_t m = candidates.size();
  // The last candidate that holds each atom (-1: none).
  std::vector<long> last(free.size(), -1);
  for (std::size_t k = 0; k < m; ++k) {
    for (const std::size_t a : candidates[k].atoms) last[a] = static_cast<long>(k);
  }
  chosen.clear();
  int left = heavy;
  std::size_t k = 0;
  long visits = 0;
  for (long steps = 0; steps < kSearchSteps && visits < kSearchAtomVisits; ++steps) {
    if (left == 0) return true;
    bool dead = k >= m;
    for (std::size_t a = 0; a < free.size() && !dead; ++a, ++visits) {
      if (free[a] && last[a] < static_cast<long>(k)) dead = true;
    }
    if (!dead) {
      if (AllFree(candidates[k], free)) {
        left -= Take(candidates[k], free, false);
        chosen.push_back(k);
      }
      ++k;
      continue;
    }
    if (chosen.empty()) return false;
    const std::size_t undone = chosen.back();
    chosen.pop_back();
    left += Take(candidates[undone], free, true);
    k = undone + 1;
  }
  return false;
}

// Subgroups the conventions below name.
constexpr int kEtherFirst = 25;           // CH3O; CH2O, CH-O and FCH2O follow it
constexpr int kEtherLast = 28;            // FCH2O
constexpr int kAmineLast = 36;            // CH2N: 29..36 are the amine groups
constexpr int kAromaticCarbonFirst = 12;  // ACCH3; ACCH2 and ACCH follow it
constexpr int kAromaticCarbonLast = 14;
constexpr int kSiliconOxygenFirst = 82;  // SiH2O; SiHO and SiO follow it
constexpr int kSiliconOxygenLast = 84;

bool InRange(int subgroup, int first, int last) { return subgroup >= first && subgroup <= last; }

// The latest place in the priority order of the subgroups first..last.
double LatestPlace(const std::vector<double>& place, int first, int last) {
  double latest = 0.0;
  for (int s = first; s <= last; ++s) latest = std::max(latest, place[static_cast<std::size_t>(s)]);
  return latest;
}

double EarliestPlace(const std::vector<double>& place, int first, int last) {
  double earliest = place[static_cast<std::size_t>(first)];
  for (int s = first; s <= last; ++s) {
    earliest = std::min(earliest, place[static_cast<std::size_t>(s)]);
  }
  return earliest;
}

bool BondedTo(const RDKit::ROMol& mol, std::size_t atom, int atomicNumber) {
  for (const RDKit::Atom* neighbour :
       mol.atomNeighbors(mol.getAtomWithIdx(static_cast<unsigned int>(atom)))) {
    if (static_cast<int>(neighbour->getAtomicNum()) == atomicNumber) return true;
  }
  return false;
}

// Whether the atom is bonded to an aromatic carbon, which an ACCH3, ACCH2 or
// ACCH group could take with it.
bool BondedToAromaticCarbon(const RDKit::ROMol& mol, std::size_t atom) {
  for (const RDKit::Atom* neighbour :
       mol.atomNeighbors(mol.getAtomWithIdx(static_cast<unsigned int>(atom)))) {
    if (neighbour->getIsAromatic() && neighbour->getAtomicNum() == 6) return true;
  }
  return false;
}

// The acetal carbons of 1,3-dioxolane and 1,3-dioxane rings, each with its
// two ring oxygens.
std::multimap<std::size_t, std::size_t> AcetalRingOxygens(const RDKit::ROMol& mol,
                                                          const Patterns& patterns) {
  std::multimap<std::size_t, std::size_t> oxygens;
  for (const auto& query : patterns.acetals) {
    for (const RDKit::MatchVectType& match : Matches(mol, *query)) {
      const auto carbon = static_cast<std::size_t>(match.front().second);
      for (const auto& [queryAtom, atom] : match) {
        if (mol.getAtomWithIdx(static_cast<unsigned int>(atom))->getAtomicNum() == 8 &&
            mol.getBondBetweenAtoms(static_cast<unsigned int>(carbon),
                                    static_cast<unsigned int>(atom)) != nullptr) {
          (void)queryAtom;
          oxygens.emplace(carbon, static_cast<std::size_t>(atom));
        }
      }
    }
  }
  return oxygens;
}

// Where a match stands in the order the cover tries them: its subgroup's
// place in the priority order, moved by three conventions of the published
// assignments (where a molecule has several covers, they decide which one
// the assignment gives):
// - An oxygen bonded to silicon belongs to the silicon group (SiH2O, SiHO,
//   SiO): an ether group holding such an oxygen comes after them.
// - A benzylic carbon belongs to the aromatic-carbon group (ACCH3, ACCH2,
//   ACCH), the heteroatom to its other neighbour: an ether or amine group
//   holding a carbon bonded to an aromatic carbon comes after them.
// - The acetal carbon of a 1,3-dioxolane or 1,3-dioxane ring takes one of
//   its ring oxygens (FCH2O, CH2O or CH-O): those ether groups come before
//   every other ether group.
double Rank(const Candidate& candidate, const RDKit::ROMol& mol, const std::vector<double>& place,
            const std::multimap<std::size_t, std::size_t>& acetalOxygens) {
  const int subgroup = candidate.subgroup;
  double rank = place[static_cast<std::size_t>(subgroup)];
  if (!InRange(subgroup, kEtherFirst, kAmineLast)) return rank;
  for (const std::size_t atom : candidate.atoms) {
    if (mol.getAtomWithIdx(static_cast<unsigned int>(atom))->getAtomicNum() != 6) continue;
    const auto [first, end] = acetalOxygens.equal_range(atom);
    for (auto it = first; it != end && InRange(subgroup, kEtherFirst, kEtherLast); ++it) {
      if (std::binary_search(candidate.atoms.begin(), candidate.atoms.end(), it->second)) {
        rank = EarliestPlace(place, kEtherFirst, kEtherLast) - 0.5;
      }
    }
  }
  for (const std::size_t atom : candidate.atoms) {
    const unsigned int element =
        mol.getAtomWithIdx(static_cast<unsigned int>(atom))->getAtomicNum();
    if (element == 6 && BondedToAromaticCarbon(mol, atom)) {
      rank = std::max(rank, LatestPlace(place, kAromaticCarbonFirst, kAromaticCarbonLast) + 0.5);
    }
    if (element == 8 && InRange(subgroup, kEtherFirst, kEtherLast) && BondedTo(mol, atom, 14)) {
      rank = std::max(rank, LatestPlace(place, kSiliconOxygenFirst, kSiliconOxygenLast) + 0.5);
    }
  }
  return rank;
}

Assignment AssignMolecule(const RDKit::ROMol& read, const Patterns& patterns) {
  if (read.getNumAtoms() == 0) return Refused("the SMILES holds no atoms");
  // A SMILES of several parts (a salt, a hydrate, an adduct) is one component
  // with the groups of all its parts; every atom is still covered exactly once.
  std::vector<int> fragments;
  const unsigned int parts = RDKit::MolOps::getMolFrags(read, fragments);
  // Canonical atom order: the matches below do not depend on the SMILES.
  std::vector<unsigned int> ranks;
  RDKit::Canon::rankMolAtoms(read, ranks, true, false, false);
  std::vector<unsigned int> order(ranks.size());
  for (unsigned int a = 0; a < ranks.size(); ++a) order[ranks[a]] = a;
  const std::unique_ptr<RDKit::ROMol> mol(RDKit::MolOps::renumberAtoms(read, order));

  const unsigned int n = mol->getNumAtoms();
  std::vector<bool> free(n, false);
  std::vector<bool> partHasHeavyAtoms(parts, false);
  int heavy = 0;
  for (unsigned int a = 0; a < n; ++a) {
    if (mol->getAtomWithIdx(a)->getAtomicNum() > 1) {
      free[a] = true;
      ++heavy;
      partHasHeavyAtoms[static_cast<std::size_t>(fragments[order[a]])] = true;
    }
  }
  if (heavy == 0) return Refused("the molecule has no atoms other than hydrogen");
  if (std::find(partHasHeavyAtoms.begin(), partHasHeavyAtoms.end(), false) !=
      partHasHeavyAtoms.end()) {
    return Refused(
        "a part of the SMILES (parts are separated by \".\") has no atoms other than "
        "hydrogen");
  }

  // The place of each subgroup in the priority order.
  std::vector<double> place(kPatternSubgroups + 1, 0.0);
  for (std::size_t k = 0; k < patterns.byPriority.size(); ++k) {
    place[static_cast<std::size_t>(patterns.byPriority[k].subgroup)] = static_cast<double>(k);
  }
  const std::multimap<std::size_t, std::size_t> acetalOxygens = AcetalRingOxygens(*mol, patterns);

  // The matches of every subgroup, in priority order; within one pattern in
  // the order of their atoms' canonical numbers, never in RDKit's search
  // order (which follows the bonds as the SMILES wrote them).
  std::vector<Candidate> candidates;
  for (const CompiledSubgroup& subgroup : patterns.byPriority) {
    for (const auto& query : subgroup.queries) {
      const std::size_t first = candidates.size();
      for (const RDKit::MatchVectType& match : Matches(*mol, *query)) {
        Candidate candidate{subgroup.subgroup, {}, 0.0};
        for (const auto& [queryAtom, atom] : match) {
          (void)queryAtom;
          candidate.atoms.push_back(static_cast<std::size_t>(atom));
        }
        std::sort(candidate.atoms.begin(), candidate.atoms.end());
        candidate.rank = Rank(candidate, *mol, place, acetalOxygens);
        candidates.push_back(std::move(candidate));
      }
      std::sort(candidates.begin() + static_cast<std::ptrdiff_t>(first), candidates.end(),
                [](const Candidate& a, const Candidate& b) { return a.atoms < b.atoms; });
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
  // The first choice: every match whose atoms are all still free.
  std::vector<bool> greedyFree = free;
  int left = heavy;
  for (const Candidate& candidate : candidates) {
    if (AllFree(candidate, greedyFree)) left -= Take(candidate, greedyFree, false);
  }
  std::vector<std::size_t> chosen;
  if (left == 0) {
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (AllFree(candidates[k], free)) {
        Take(candidates[k], free, false);
        chosen.push_back(k);
      }
    }
  } else if (!SearchCover(candidates, free, heavy, chosen)) {
    return Refused(DescribeUncovered(*mol, greedyFree, patterns));
  }
  std::map<int, int> counts;
  for (const std::size_t k : chosen) ++counts[candidates[k].subgroup];

  Assignment assignment;
  for (const auto& [subgroup, count] : counts) {
    if (count > kMaxCount) {
      return Refused("subgroup " + std::to_string(subgroup) + " occurs " + std::to_string(count) +
                     " times, more than the " + std::to_string(kMaxCount) +
                     " a group text can hold");
    }
    assignment.groups.emplace_back(subgroup, count);
    assignment.groupText += std::to_string(subgroup) + ',' + std::to_string(count) + ';';
  }
  assignment.parts = static_cast<int>(parts);
  return assignment;
}

std::mutex& RdkitLogMutex() {
  static std::mutex mutex;
  return mutex;
}

// While it lives, RDKit's error log writes into a string instead of
// standard error, and its warnings go nowhere.
class LogCapture {
 public:
  LogCapture() {
    for (std::size_t k = 0; k < loggers_.size(); ++k) {
      if (loggers_[k]) {
        saved_[k] = loggers_[k]->dp_dest;
        loggers_[k]->dp_dest = k == 0 ? &errors_ : &warnings_;
      }
    }
  }
  ~LogCapture() {
    for (std::size_t k = 0; k < loggers_.size(); ++k) {
      if (loggers_[k]) loggers_[k]->dp_dest = saved_[k];
    }
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  [[nodiscard]] std::string Errors() const { return errors_.str(); }

 private:
  std::ostringstream errors_;
  std::ostringstream warnings_;
  std::array<RDLogger, 2> loggers_ = {rdErrorLog, rdWarningLog};
  std::array<std::ostream*, 2> saved_{};
};

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Why `text` (without its surrounding white space) cannot be a SMILES as it
// stands: SMILES is printable ASCII without spaces. RDKit's reader would
// take what follows a space for the molecule's name and stop silently at a
// character it does not know; either would drop text the user typed.
std::string TextProblem(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsWhiteSpace(text[at])) {
      std::size_t next = at;
      while (next < text.size() && IsWhiteSpace(text[next])) ++next;
      return "text follows the SMILES: '" + std::string(text.substr(next)) +
             "' (nothing but white space may follow it)";
    }
    if (byte >= 0x80) {
      std::size_t end = at + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      return "the SMILES holds '" + std::string(text.substr(at, end - at)) +
             "', which is not a character of SMILES";
    }
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr std::string_view kHex = "0123456789abcdef";
      return std::string("the SMILES holds the control character 0x") + kHex[byte >> 4] +
             kHex[byte & 0x0F];
    }
  }
  return {};
}

std::string_view WithoutSurroundingWhiteSpace(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Marks aromatic the six-membered rings of the kekulized `mol` that the MDL
// model finds aromatic, and nothing else: a ring system such as azulene's,
// which the MDL model takes as one aromatic envelope, keeps its double bonds.
void SetSixRingAromaticity(RDKit::RWMol& mol) {
  RDKit::RWMol perceived(mol);
  RDKit::MolOps::setAromaticity(perceived, RDKit::MolOps::AROMATICITY_MDL);
  constexpr std::size_t kBenzeneRing = 6;
  for (const std::vector<int>& ring : mol.getRingInfo()->bondRings()) {
    if (ring.size() != kBenzeneRing) continue;
    const bool aromatic = std::all_of(ring.begin(), ring.end(), [&](int bond) {
      return perceived.getBondWithIdx(static_cast<unsigned int>(bond))->getIsAromatic();
    });
    if (!aromatic) continue;
    for (const int index : ring) {
      RDKit::Bond* bond = mol.getBondWithIdx(static_cast<unsigned int>(index));
      bond->setIsAromatic(true);
      bond->setBondType(RDKit::Bond::AROMATIC);
      bond->getBeginAtom()->setIsAromatic(true);
      bond->getEndAtom()->setIsAromatic(true);
    }
  }
}

// Reads the SMILES as RDKit's SmilesToMol does, less its stereo perception,
// and with the six-membered aromatic rings of the MDL model in place of
// RDKit's own aromaticity. Throws what
// RDKit throws; nullptr for a SMILES RDKit cannot read. A molecule above
// kMaxHeavyAtoms is refused in `problem` before RDKit perceives anything.
std::unique_ptr<RDKit::RWMol> ReadSmiles(std::string_view smiles, std::string& problem) {
  RDKit::SmilesParserParams params;
  params.sanitize = false;
  params.removeHs = false;
  params.allowCXSMILES = false;
  params.parseName = false;
  std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(std::string(smiles), params));
  if (!mol) return nullptr;
  unsigned int heavy = 0;
  for (const RDKit::Atom* atom : mol->atoms()) heavy += atom->getAtomicNum() > 1 ? 1 : 0;
  if (heavy > kMaxHeavyAtoms) {
    problem = "the molecule has " + std::to_string(heavy) +
              " atoms other than hydrogen, more than the " + std::to_string(kMaxHeavyAtoms) +
              " the assignment takes";
    return nullptr;
  }
  constexpr bool kImplicitOnly = false;
  constexpr bool kUpdateExplicitCount = true;
  constexpr bool kSanitize = false;
  RDKit::MolOps::removeHs(*mol, kImplicitOnly, kUpdateExplicitCount, kSanitize);
  unsigned int failedOperation = 0;
  RDKit::MolOps::sanitizeMol(*mol, failedOperation,
                             RDKit::MolOps::SANITIZE_ALL ^ RDKit::MolOps::SANITIZE_SETAROMATICITY);
  SetSixRingAromaticity(*mol);
  return mol;
}

}  // namespace

Assignment AssignGroups(std::string_view smiles) {
  static const bool logsReady = [] {
    RDLog::InitLogs();
    return true;
  }();
  (void)logsReady;
  const std::string_view text = WithoutSurroundingWhiteSpace(smiles);
  if (std::string problem = TextProblem(text); !problem.empty()) return Refused(std::move(problem));
  const std::lock_guard lock(RdkitLogMutex());
  LogCapture log;
  std::string reason;
  try {
    const Patterns& patterns = CompiledPatterns();
    if (!patterns.problem.empty()) return Refused(patterns.problem);
    std::string problem;
    const std::unique_ptr<RDKit::RWMol> mol = ReadSmiles(text, problem);
    if (!problem.empty()) return Refused(std::move(problem));
    if (mol) return AssignMolecule(*mol, patterns);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "RDKit failed";
  }
  // RDKit's own words from its log, where it wrote any.
  std::string logged = FirstLogLine(log.Errors());
  if (logged.empty()) logged = reason;
  if (logged.empty()) logged = "RDKit cannot read the SMILES";
  return Refused(logged);
}

}  // namespace solvexa::structure
