"""solvexa.gamma and infinite_dilution against the calculator, bit for bit,
and the refusals of bad input."""

import pickle
import warnings

import numpy as np
import pytest

import solvexa
from conftest import write_database

GROUP_PAIR = ["1,2;2,6;", "10,5;12,1;"]


def calc_values(text):
    """The numbers of the last column of the calculator's output."""
    return [float(line.split("\t")[-1]) for line in text.splitlines()]


def test_one_mixture_equals_the_calculator_to_the_last_bit(calc):
    g = solvexa.gamma(298.15, GROUP_PAIR, [0.5, 0.5])
    out = calc("--precision", "17", "298.15", GROUP_PAIR[0], "0.5", GROUP_PAIR[1], "0.5")
    assert g.shape == (2,)
    assert g.tolist() == calc_values(out.stdout)
    assert g[0] == pytest.approx(1.1037, abs=1e-4) and g[1] == pytest.approx(1.1246, abs=1e-4)


@pytest.mark.parametrize(
    "components",
    [
        ["Ethanol", "Water"],
        ["64-17-5", "7732-18-5"],  # CAS numbers
        ["ETHANOL", "smiles:O"],  # any case; a structure
        ["IPA", "acetone"],  # a synonym
        ["Acetone", "Methanol", "Water"],
        GROUP_PAIR,
    ],
)
def test_many_mixtures_equal_the_batch_line_by_line(calc, components):
    rng = np.random.default_rng(len(components))
    m = 300
    x = rng.random((m, len(components)))
    x[::17, 0] = 0.0  # infinite dilution
    T = rng.uniform(250.0, 400.0, m)
    lines = "".join(
        repr(float(t)) + "".join(f" {c} {float(v)!r}" for c, v in zip(components, row)) + "\n"
        for t, row in zip(T, x)
    )
    out = calc("--precision", "17", "--batch", "--jobs", "1", stdin=lines)
    expected = np.array([[float(v) for v in line.split("\t")] for line in out.stdout.splitlines()])
    g = solvexa.gamma(T, components, x)
    assert g.shape == (m, len(components))
    assert np.array_equal(g, expected)


def test_threads_and_layouts_give_the_same_bits():
    rng = np.random.default_rng(7)
    x = rng.random((5000, 3))
    one = solvexa.gamma(320.0, ["Acetone", "Methanol", "Water"], x, threads=1)
    many = solvexa.gamma(320.0, ["Acetone", "Methanol", "Water"], x, threads=8)
    assert np.array_equal(one, many)
    # a Fortran-ordered array, one scaled by a power of 2 (exactly) or a list is the same mixture
    assert np.array_equal(
        solvexa.gamma(320.0, ["Acetone", "Methanol", "Water"], np.asfortranarray(x * 4)), one
    )
    assert np.array_equal(solvexa.gamma(320.0, ["Acetone", "Methanol", "Water"], x[0].tolist()), one[0])
    # permuting the components permutes the results (to the rounding of
    # sums taken in another order)
    swapped = solvexa.gamma(320.0, ["Water", "Methanol", "Acetone"], x[:, ::-1])
    np.testing.assert_allclose(swapped[:, ::-1], one, rtol=1e-13)


def test_infinite_dilution_is_gamma_at_fraction_zero():
    assert solvexa.infinite_dilution(300.0, "Ethanol", "Water") == solvexa.gamma(
        300.0, ["Ethanol", "Water"], [0.0, 1.0]
    )[0]
    T = np.array([280.0, 300.0, 340.0])
    values = solvexa.infinite_dilution(T, "Benzene", "Water")
    assert values.shape == (3,)
    assert values.tolist() == [solvexa.infinite_dilution(t, "Benzene", "Water") for t in T]


REFUSED = [
    # (T, components, x, words the message must hold)
    (300, ["Nosuch compound", "Water"], [0.5, 0.5], "unknown component name 'Nosuch compound'"),
    (300, ["1,2;2", "Water"], [0.5, 0.5], "group text '1,2;2' does not parse"),
    (300, ["1,2;99,1;", "Water"], [0.5, 0.5], "subgroup 99, outside 1..84"),
    (300, ["smiles:C(", "Water"], [0.5, 0.5], "SMILES 'C('"),
    (300, ["Ethanol", "Water"], [-0.5, 0.5], "fraction -0.5 of component 'Ethanol' is negative"),
    (300, ["Ethanol", "Water"], [np.nan, 0.5], "is not a finite number"),
    (300, ["Ethanol", "Water"], [0.0, 0.0], "the fractions sum to 0"),
    (0.0, ["Ethanol", "Water"], [0.5, 0.5], "T 0 is not positive"),
    (300, ["Ethanol", "Water"], [[0.5, 0.5], [0.5, -1.0]], "row 1: fraction -1"),
    (300, ["Ethanol", "Water"], [0.2, 0.3, 0.5], "shape (2,) or (m, 2)"),
    ([300, 310, 320], ["Ethanol", "Water"], [[0.5, 0.5]] * 2, "T must be a number or"),
    (300, [], [], "no components"),
]


@pytest.mark.parametrize("T, components, x, words", REFUSED)
def test_bad_input_raises_value_error_naming_it(T, components, x, words):
    with pytest.raises(ValueError) as raised:
        solvexa.gamma(T, components, x)
    assert words in str(raised.value)


def test_other_refusals():
    with pytest.raises(ValueError, match=r"unknown parameter set 'nosuch' \(use standard, revised or unifac2\)"):
        solvexa.gamma(300, GROUP_PAIR, [0.5, 0.5], parameters="nosuch")
    with pytest.raises(ValueError, match="threads 0"):
        solvexa.gamma(300, GROUP_PAIR, [0.5, 0.5], threads=0)
    with pytest.raises(TypeError):
        solvexa.gamma(300, "Water", [1.0])


def test_a_mixture_the_model_cannot_compute_raises_no_solution(calc):
    # At 0.01 K the exponentials of the residual part leave the double range.
    with pytest.raises(solvexa.NoSolution, match="cannot compute this mixture") as raised:
        solvexa.gamma(0.01, ["Ethanol", "Water"], [[0.5, 0.5]] * 3)
    assert isinstance(raised.value, ArithmeticError)
    assert "row 0" in str(raised.value)
    assert calc("0.01", "Ethanol", "0.5", "Water", "0.5", check=False).returncode == 1
    copy = pickle.loads(pickle.dumps(raised.value))
    assert type(copy) is solvexa.NoSolution and str(copy) == str(raised.value)


def test_database_names_come_first_and_the_database_pickles(tmp_path, calc):
    path = write_database(tmp_path / "DATABASE.SVX", [("My ethanol", "1,1;2,1;15,1;"), ("Water", "1,6;")])
    db = solvexa.Database(path)
    assert db.names == ["My ethanol", "Water"] and "Water" in db and len(db) == 2
    assert db.groups("My ethanol") == "1,1;2,1;15,1;"
    g = solvexa.gamma(300.0, ["My ethanol", "Water"], [0.3, 0.7], database=db)
    out = calc("--database", str(path), "--precision", "17", "300", "My ethanol", "0.3", "Water", "0.7")
    assert g.tolist() == calc_values(out.stdout)
    # without the database "Water" is the library's
    assert not np.array_equal(solvexa.gamma(300.0, ["Ethanol", "Water"], [0.3, 0.7]), g)
    again = pickle.loads(pickle.dumps(db))
    assert np.array_equal(solvexa.gamma(300.0, ["My ethanol", "Water"], [0.3, 0.7], database=again), g)


def test_a_database_that_cannot_be_read_is_refused(tmp_path):
    with pytest.raises(ValueError, match="cannot read the database file .*no such file"):
        solvexa.Database(tmp_path / "missing.SVX")
    (tmp_path / "short.SVX").write_bytes(b"\x02\x00" + b" " * 64)
    with pytest.raises(ValueError, match="ends after 1 of its 2 records"):
        solvexa.Database(tmp_path / "short.SVX")


@pytest.mark.parametrize("parameters", ["standard", "revised", "unifac2"])
def test_each_parameter_set_equals_the_calculators(calc, parameters):
    g = solvexa.gamma(310.0, ["Ethanol", "Water"], [0.3, 0.7], parameters=parameters)
    out = calc("--parameters", parameters, "--precision", "17", "310", "Ethanol", "0.3", "Water", "0.7")
    assert g.tolist() == calc_values(out.stdout)


def test_a_pair_without_published_parameters_warns_as_the_calculator_does(calc):
    components = ["Carbon tetrachloride", "Acetaldehyde"]
    with pytest.warns(solvexa.ParameterWarning) as warned:
        solvexa.gamma(300.0, components, [0.5, 0.5])
    err = calc("300", components[0], "0.5", components[1], "0.5").stderr
    assert [f"solvexa-calc: warning: {w.message}" for w in warned] == err.splitlines()
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # UNIFAC 2.0 refits every cell
        solvexa.gamma(300.0, components, [0.5, 0.5], parameters="unifac2")


def test_no_warning_for_published_pairs():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        solvexa.gamma(300.0, ["Ethanol", "Water"], [0.5, 0.5])
