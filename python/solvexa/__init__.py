"""Activity coefficients of liquid mixtures by original UNIFAC, from Python.

The same core as the Solvexa programs: the model, the compound library, the
structure-to-groups assignment and the vapour-liquid equilibria, with NumPy
arrays in and out. A component is given as the calculator takes it: a library
compound by name (any case) or CAS number, a group text such as "1,2;2,6;"
(subgroup,count; pairs), "smiles:SMILES", or the name of a component of a
database file passed as ``database=Database(path)``.

Temperatures are in kelvin, pressures in pascal. Bad input raises ValueError
with the calculator's message; where the model finds no answer, NoSolution
(an ArithmeticError) says why. Temperatures outside the range of a
vapour-pressure correlation and pairs of groups without published parameters
are reported through the warnings module (RangeWarning, ParameterWarning).

    import solvexa
    solvexa.gamma(298.15, ["Ethanol", "Water"], [0.4, 0.6])  # array([γ1, γ2])
"""

from __future__ import annotations

import dataclasses
import os
import warnings as _warnings
from typing import Any, Optional, Sequence, Union

import numpy as np

from . import _solvexa
from ._solvexa import NoSolution

__all__ = [
    "Azeotrope",
    "Database",
    "Equilibrium",
    "Flash",
    "NoSolution",
    "ParameterWarning",
    "RangeWarning",
    "assign",
    "azeotropes",
    "bubble_p",
    "bubble_t",
    "dew_p",
    "dew_t",
    "flash",
    "gamma",
    "infinite_dilution",
    "LiquidLiquid",
    "library",
    "lle",
    "parameter_sets",
]

NoSolution.__doc__ = "The model finds no solution: no bubble point, no computable mixture, ..."


class RangeWarning(UserWarning):
    """A temperature lies outside a range: that of a vapour-pressure correlation,
    a component's critical temperature, or 250-450 K, where the UNIFAC group
    interactions were fitted (results outside are extrapolated)."""


class ParameterWarning(UserWarning):
    """The mixture brings together main groups whose interaction was never published."""


def _use_structure_module() -> None:
    # The structure assignment is a module of its own that loads RDKit on
    # first use: beside the installed programs, or in the build tree.
    here = os.path.dirname(os.path.abspath(__file__))
    for folder in (os.path.join(here, "modules"), os.path.join(here, _solvexa._installed_modules)):
        if os.path.exists(os.path.join(folder, "libsolvexa-structure.so")):
            _solvexa._use_structure_folder(os.path.normpath(folder))
            return


_use_structure_module()


class Database:
    """A component database file (DATABASE.SVX), read once and never written.

    Names of its components may then be given as components; they come before
    the library's, as for the calculator. The vapour pressures of
    DATABASE.PROPS beside the file are used by the equilibria.

        db = solvexa.Database("/home/me/.local/share/solvexa/DATABASE.SVX")
        solvexa.gamma(300, ["My ester", "Water"], [0.5, 0.5], database=db)
    """

    def __init__(self, path: Union[str, os.PathLike]):
        self._path = os.fspath(path)
        self._handle = _solvexa._Database(self._path)
        if self._handle.warning:
            _warnings.warn(self._handle.warning, UserWarning, stacklevel=2)

    @property
    def path(self) -> str:
        """The file's path, as given."""
        return self._path

    @property
    def names(self) -> list:
        """The names of its components, in file order."""
        return self._handle.names

    def groups(self, name: str) -> str:
        """The group text of the component `name` (the first of that name)."""
        for known, text in zip(self._handle.names, self._handle.group_texts):
            if known == name.strip():
                return text
        raise KeyError(name)

    def __len__(self) -> int:
        return len(self._handle.names)

    def __contains__(self, name: object) -> bool:
        return isinstance(name, str) and name.strip() in self._handle.names

    def __repr__(self) -> str:
        return f"solvexa.Database({self._path!r})"

    def __reduce__(self):
        # A worker process reads the file again.
        return (Database, (self._path,))


def _handle(database: Optional[Database]):
    if database is None:
        return None
    if not isinstance(database, Database):
        raise TypeError("database must be a solvexa.Database")
    return database._handle


def _components(components: Sequence[str]) -> list:
    if isinstance(components, str):
        raise TypeError("components must be a sequence of component texts, not one text")
    return [str(c) for c in components]


_CATEGORIES = {"parameters": ParameterWarning, "range": RangeWarning}


def _warn(found: Sequence[tuple]) -> None:
    for kind, text in found:
        _warnings.warn(text, _CATEGORIES.get(kind, UserWarning), stacklevel=3)


def gamma(
    T: Any,
    components: Sequence[str],
    x: Any,
    parameters: str = "standard",
    *,
    threads: Optional[int] = None,
    database: Optional[Database] = None,
) -> np.ndarray:
    """Activity coefficients of the liquid mixtures of `components`.

    T: temperature in kelvin, a number or, for m mixtures, an array (m,).
    components: n component texts (library names or CAS numbers, group texts,
        "smiles:...", database names).
    x: mole fractions, (n,) for one mixture or (m, n) for m mixtures of the
        same components; each row is normalised to sum 1, a fraction of 0 gives
        that component at infinite dilution.
    parameters: the UNIFAC parameter set (see parameter_sets()).
    threads: threads for the m mixtures; None uses every core, 1 one thread.
    database: a Database whose component names may be used.

    Returns an array of the shape of x. Each value equals the calculator's
    (solvexa-calc, and --batch line by line) to the last bit.
    Raises ValueError for bad input (naming it, with the row of an (m, n)
    array), NoSolution where the model cannot compute a mixture.
    """
    result, missing = _solvexa._gamma(
        T, _components(components), x, parameters, threads, _handle(database)
    )
    if missing:
        _warn(missing)
    return result


def infinite_dilution(
    T: Any,
    solute: str,
    solvent: str,
    parameters: str = "standard",
    *,
    database: Optional[Database] = None,
) -> Any:
    """The activity coefficient of `solute` at infinite dilution in `solvent`.

    T is a number (the result is a float) or an array (m,) (an array (m,)).
    """
    t = np.asarray(T, dtype=float)
    if t.ndim == 0:
        return float(gamma(t, [solute, solvent], [0.0, 1.0], parameters, database=database)[0])
    x = np.tile([0.0, 1.0], (t.shape[0], 1))
    return gamma(t, [solute, solvent], x, parameters, database=database)[:, 0]


@dataclasses.dataclass(frozen=True)
class Equilibrium:
    """A vapour-liquid equilibrium by the modified Raoult's law.

    For one composition T and P are floats and x, y, gamma, Psat arrays (n,);
    for m compositions T and P are arrays (m,) and the others (m, n).
    T in kelvin, P and the pure-component vapour pressures Psat in pascal;
    x the liquid, y the vapour, gamma the liquid's activity coefficients.
    phases is "VL" (a vapour and one liquid) or "VLL" where the liquid splits
    and two liquids are in equilibrium with the vapour (a three-phase point);
    liquids then holds their compositions (x', x''), poorer and richer in
    component 1, else None. For m compositions both are lists of m.
    At a three-phase point x is the liquid richer in the component the vapour
    holds most of, and gamma each component's in the liquid richer in it.
    """

    T: Any
    P: Any
    x: np.ndarray
    y: np.ndarray
    gamma: np.ndarray
    Psat: np.ndarray
    phases: Any = "VL"
    liquids: Any = None


def _point(kind: int, fixed, components, composition, parameters, threads, database):
    T, P, x, y, g, psat, phases, liquids, warns = _solvexa._point(
        kind, fixed, _components(components), composition, parameters, threads, _handle(database)
    )
    if warns:
        _warn(warns)
    return Equilibrium(T, P, x, y, g, psat, phases, liquids)


def bubble_p(T, components, x, parameters="standard", *, threads=None, database=None):
    """Bubble pressure at T (K) of the liquid x: an Equilibrium.

    Components need vapour-pressure data: library compounds, or database
    components with data in DATABASE.PROPS. x is (n,) or (m, n), T a number or
    (m,). Raises NoSolution with the reason where there is no bubble point.
    """
    return _point(0, T, components, x, parameters, threads, database)


def bubble_t(P, components, x, parameters="standard", *, threads=None, database=None):
    """Bubble temperature at P (Pa) of the liquid x: an Equilibrium (see bubble_p)."""
    return _point(1, P, components, x, parameters, threads, database)


def dew_p(T, components, y, parameters="standard", *, threads=None, database=None):
    """Dew pressure at T (K) of the vapour y: an Equilibrium (see bubble_p)."""
    return _point(2, T, components, y, parameters, threads, database)


def dew_t(P, components, y, parameters="standard", *, threads=None, database=None):
    """Dew temperature at P (Pa) of the vapour y: an Equilibrium (see bubble_p)."""
    return _point(3, P, components, y, parameters, threads, database)


@dataclasses.dataclass(frozen=True)
class Azeotrope:
    """An azeotrope of a pair: x1 its composition (of a heterogeneous one, the
    vapour's y1), T in K, P in Pa, kind "minimum-boiling", "maximum-boiling" or
    "heterogeneous"; liquids the x1 of the two liquids that boil together at a
    heterogeneous azeotrope, else None."""

    x1: float
    T: float
    P: float
    kind: str
    liquids: Optional[tuple] = None


def azeotropes(
    components: Sequence[str],
    P: Optional[float] = None,
    T: Optional[float] = None,
    parameters: str = "standard",
    *,
    database: Optional[Database] = None,
) -> list:
    """The azeotropes of two components at the pressure P (Pa) or the
    temperature T (K), in ascending x1; an empty list when there are none.
    Give exactly one of P and T."""
    found, warns = _solvexa._azeotropes(
        _components(components), P, T, parameters, _handle(database)
    )
    if warns:
        _warn(warns)
    return [
        Azeotrope(x1, t, p, kind, None if first is None else (first, second))
        for x1, t, p, kind, first, second in found
    ]


@dataclasses.dataclass(frozen=True)
class Flash:
    """The phases a feed forms at T and P: names, in order, among "V" (the
    vapour), "L1" and "L2" (two liquids, L1 the one poorer in component 1);
    fractions (k,) their shares of the feed's moles; x (k, n) their mole
    fractions; gamma (k, n) the activity coefficients of each liquid (NaN for
    the vapour)."""

    phases: tuple
    fractions: np.ndarray
    x: np.ndarray
    gamma: np.ndarray

    def __getitem__(self, phase: str) -> np.ndarray:
        """The mole fractions of the phase named `phase` ("V", "L1", "L2")."""
        return self.x[self.phases.index(phase)]

    def __contains__(self, phase: object) -> bool:
        return phase in self.phases


def flash(
    T: Any,
    P: Any,
    components: Sequence[str],
    z: Any,
    parameters: str = "standard",
    *,
    threads: Optional[int] = None,
    database: Optional[Database] = None,
) -> Union[Flash, list]:
    """Isothermal flash of a feed z of one to six components at T (K) and P (Pa).

    Which phases among a vapour and two liquids the feed forms (vapour-liquid,
    liquid-liquid or vapour-liquid-liquid), each checked for its equations and
    its stability: a Flash. z of shape (m, n) gives a list of m, computed on
    `threads` threads; T and P are numbers or arrays (m,). Components need
    vapour-pressure data, as for bubble_p. Raises NoSolution with the reason
    where the flash finds no answer.
    """
    found, warns = _solvexa._flash(
        T, P, _components(components), z, parameters, threads, _handle(database)
    )
    if warns:
        _warn(warns)
    results = [Flash(tuple(names), f, x, g) for names, f, x, g in found]
    return results[0] if np.ndim(z) == 1 else results


@dataclasses.dataclass(frozen=True)
class LiquidLiquid:
    """Two coexisting liquids: k tie lines, first and second (k, n) the
    liquids poorer and richer in component 1 (L1 and L2), gamma_first and
    gamma_second their activity coefficients, branch (k,) the splitting edge
    each tie line was traced from, plait (p, n) the plait points where tie
    lines shrink to one liquid. k is 0 where the liquid does not split."""

    first: np.ndarray
    second: np.ndarray
    gamma_first: np.ndarray
    gamma_second: np.ndarray
    branch: np.ndarray
    plait: np.ndarray

    @property
    def splits(self) -> bool:
        """Whether the liquid splits at all."""
        return len(self.first) > 0


def lle(
    T: float,
    components: Sequence[str],
    parameters: str = "standard",
    *,
    tie_lines: int = 10,
    database: Optional[Database] = None,
) -> LiquidLiquid:
    """Liquid-liquid equilibrium at T (K) of two or three components.

    Two: the mutual solubilities, one tie line (the two liquids) or none.
    Three: the binodal traced from each splitting edge toward its plait point,
    `tie_lines` of each branch spaced evenly along it, and the plait points.
    Every pair of liquids has equal activities to 1e-10 in ln. Raises
    NoSolution where the solver cannot decide.
    """
    first, second, g1, g2, branch, plait, warns = _solvexa._lle(
        float(T), _components(components), parameters, int(tie_lines), _handle(database)
    )
    if warns:
        _warn(warns)
    return LiquidLiquid(first, second, g1, g2, branch, plait)


def library(query: Optional[str] = None) -> list:
    """The compound library: a list of dicts with the keys name, CAS, formula,
    structural_formula, SMILES, groups (the group text, None outside the
    parameter table), MW (kg/kmol), Tb, Tm, Tc (K), Pc (Pa), vapour_pressure
    (whether it has a vapour-pressure correlation) and synonyms (the other
    names it answers to); None where the databank gives no value. With
    `query`, the compounds a search finds, best first, as solvexa-calc
    --library lists them: an exact match of name, synonym or CAS number, then
    names that start with it, then names that contain it and formulas equal
    to it (ignoring case)."""
    return _solvexa._library(query)


def assign(smiles: Union[str, Sequence[str]]) -> Union[str, list]:
    """The group text of a molecule given as SMILES (a list of them for a list).

    The groups of a SMILES of several molecules ("." between them: a salt, a
    hydrate) are summed as one component, with a UserWarning that says so.
    Raises ValueError with the reason when a SMILES cannot be read or has
    atoms no subgroup covers."""
    if isinstance(smiles, str):
        return _assign_one(smiles)
    return [_assign_one(s) for s in smiles]


def _assign_one(smiles: str) -> str:
    text, warns = _solvexa._assign(smiles)
    if warns:
        _warn(warns)
    return text


def parameter_sets() -> list:
    """The UNIFAC parameter sets by name: a list of dicts with name and source.

    "standard" is the program's own table (the default), "revised" the current
    published revision of the original UNIFAC tables, "unifac2" UNIFAC 2.0."""
    return _solvexa._parameter_sets()


def library_version() -> str:
    """The version of the databank the library was imported from."""
    return _solvexa._library_version()
