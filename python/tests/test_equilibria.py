"""Bubble and dew points and azeotropes against the calculator, and the
consistency of the routes."""

import pickle
import warnings

import numpy as np
import pytest

import solvexa

PAIR = ["Ethanol", "Water"]


def calc_table(text):
    return [line.split("\t") for line in text.splitlines()]


@pytest.mark.parametrize(
    "function, option, fixed, phase",
    [
        (solvexa.bubble_t, "--bubble-t", 101325.0, "x"),
        (solvexa.bubble_p, "--bubble-p", 350.0, "x"),
        (solvexa.dew_t, "--dew-t", 101325.0, "y"),
        (solvexa.dew_p, "--dew-p", 350.0, "y"),
    ],
)
def test_a_point_equals_the_calculator(calc, function, option, fixed, phase):
    point = function(fixed, PAIR, [0.5, 0.5])
    rows = calc_table(calc("--precision", "17", option, repr(fixed), "Ethanol", "0.5", "Water", "0.5").stdout)
    computed = point.P if option.endswith("-p") else point.T
    assert computed == float(rows[0][1])
    given, other = (point.x, point.y) if phase == "x" else (point.y, point.x)
    for i, row in enumerate(rows[1:]):
        assert [float(v) for v in row[1:]] == [given[i], point.gamma[i], other[i]]


def test_many_points_equal_the_single_ones_and_dew_gives_back_the_liquid():
    x1 = np.linspace(0.05, 0.95, 10)
    x = np.column_stack([x1, 1 - x1])
    many = solvexa.bubble_t(101325.0, PAIR, x, threads=4)
    assert many.T.shape == (10,) and many.x.shape == (10, 2) and many.y.shape == (10, 2)
    for i in (0, 4, 9):
        one = solvexa.bubble_t(101325.0, PAIR, x[i])
        assert one.T == many.T[i] and np.array_equal(one.y, many.y[i])
    # the dew point of the bubble vapour is the bubble liquid
    dew = solvexa.dew_t(101325.0, PAIR, many.y)
    np.testing.assert_allclose(dew.T, many.T, rtol=1e-9)
    np.testing.assert_allclose(dew.x, many.x, atol=1e-8)
    # modified Raoult's law holds at every point
    np.testing.assert_allclose(many.y * many.P[:, None], many.x * many.gamma * many.Psat, rtol=1e-9)
    # a pure component boils at its boiling point
    pure = solvexa.bubble_t(101325.0, PAIR, [0.0, 1.0])
    assert pure.T == pytest.approx(373.15, abs=0.3)
    assert pickle.loads(pickle.dumps(many)).T.tolist() == many.T.tolist()


def test_a_splitting_liquid_is_a_three_phase_point(calc):
    one = solvexa.bubble_t(101325.0, ["1-Butanol", "Water"], [0.3, 0.7])
    out = calc("--precision", "17", "--bubble-t", "101325", "1-Butanol", "0.3", "Water", "0.7")
    assert one.phases == "VLL" and one.T == float(calc_table(out.stdout)[0][1])
    first, second = one.liquids
    assert first[0] < 0.3 < second[0]
    assert "x1 = %.4f and x1 = %.4f" % (first[0], second[0]) in out.stderr
    many = solvexa.bubble_t(101325.0, ["1-Butanol", "Water"], [[0.3, 0.7], [0.9, 0.1]])
    assert many.phases == ["VLL", "VL"] and many.liquids[1] is None
    assert np.array_equal(many.liquids[0][1], second)


def test_azeotropes_equal_the_calculator(calc):
    found = solvexa.azeotropes(PAIR, P=101325.0)
    rows = calc_table(calc("--precision", "17", "--azeotrope", "101325", "Ethanol", "Water").stdout)
    assert [(a.x1, a.T, a.kind) for a in found] == [(float(r[0]), float(r[1]), r[2]) for r in rows]
    assert solvexa.azeotropes(["Benzene", "Toluene"], T=350.0) == []
    assert pickle.loads(pickle.dumps(found)) == found


def test_refusals_and_no_solution():
    with pytest.raises(ValueError, match="has no vapour pressure of its own"):
        solvexa.bubble_p(350.0, ["1,2;2,6;", "Water"], [0.5, 0.5])
    with pytest.raises(ValueError, match="unknown component name 'Nosuch'"):
        solvexa.bubble_t(101325.0, ["Nosuch", "Water"], [0.5, 0.5])
    with pytest.raises(ValueError, match="either P or T"):
        solvexa.azeotropes(PAIR, P=101325.0, T=350.0)
    with pytest.raises(ValueError, match="P -1 is not positive"):
        solvexa.bubble_t(-1.0, PAIR, [0.5, 0.5])
    with pytest.raises(ValueError, match="one to six components"):
        solvexa.bubble_t(101325.0, ["Water"] * 7, [1.0] * 7)
    with pytest.raises(solvexa.NoSolution, match="row 1: no bubble point"):
        solvexa.bubble_t([101325.0, 1e9], PAIR, [[0.5, 0.5], [0.5, 0.5]])


def test_a_temperature_outside_a_range_warns():
    with pytest.warns(solvexa.RangeWarning, match="outside the range .* of Water"):
        solvexa.bubble_p(200.0, PAIR, [0.5, 0.5])
    with pytest.warns(solvexa.RangeWarning, match="the temperature 500 K lies outside 250"):
        solvexa.gamma([300.0, 500.0], PAIR, [[0.5, 0.5]] * 2)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        solvexa.bubble_p(350.0, PAIR, [0.5, 0.5])


def test_random_library_mixtures_satisfy_their_equations():
    # Many compositions per call, on several threads: each row must be its
    # own point, checked against the model called afresh.
    rng = np.random.default_rng(19)
    usable = [c["name"] for c in solvexa.library() if c["vapour_pressure"] and c["groups"]]
    solved = refused = 0
    for trial in range(40):
        n = 2 + trial % 2
        components = list(rng.choice(usable, size=n, replace=False))
        x = rng.random((16, n))
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                p = solvexa.bubble_t(101325.0, components, x, threads=4)
                g = solvexa.gamma(p.T, components, x)
        except solvexa.NoSolution as e:
            assert str(e)
            refused += 1
            continue
        solved += 1
        xn = x / x.sum(axis=1, keepdims=True)
        np.testing.assert_allclose(p.x, xn, rtol=1e-14)
        np.testing.assert_allclose(p.y.sum(axis=1), 1.0, rtol=1e-12)
        one_liquid = np.array([phases == "VL" for phases in p.phases])
        np.testing.assert_allclose(p.gamma[one_liquid], g[one_liquid], rtol=1e-12)
        np.testing.assert_allclose(
            (p.y * p.P[:, None])[one_liquid], (xn * g * p.Psat)[one_liquid], rtol=1e-9
        )
        # a three-phase point: both liquids have the vapour's activities
        for row in np.flatnonzero(~one_liquid):
            first, second = p.liquids[row]
            for liquid in (first, second):
                activity = liquid * solvexa.gamma(p.T[row], components, liquid)
                np.testing.assert_allclose(activity * p.Psat[row], p.y[row] * p.P[row], rtol=1e-9)
    assert solved >= 30, (solved, refused)
