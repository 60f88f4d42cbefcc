"""Liquid-liquid equilibria and the flash: every set of phases returned
satisfies its equations, checked afresh through gamma, and equals the
calculator's."""

import numpy as np
import pytest

import solvexa


def assert_equal_activities(T, components, result):
    a_first = result.first * solvexa.gamma(T, components, result.first)
    a_second = result.second * solvexa.gamma(T, components, result.second)
    np.testing.assert_allclose(np.log(a_first), np.log(a_second), rtol=0, atol=1e-9)
    assert np.array_equal(result.gamma_first, solvexa.gamma(T, components, result.first))
    # no trivial split: the two liquids differ
    assert np.all(np.abs(result.first - result.second).max(axis=1) > 1e-3)


@pytest.mark.parametrize(
    "components", [["1-Butanol", "Water"], ["Benzene", "Water"], ["Water", "Ethanol", "Benzene"]]
)
def test_the_liquids_have_equal_activities(components):
    result = solvexa.lle(298.15, components, tie_lines=6)
    assert result.splits
    assert_equal_activities(298.15, components, result)
    assert np.all(result.first[:, 0] < result.second[:, 0])  # L1 poorer in component 1


def test_a_ternary_binodal_ends_at_its_plait_point():
    result = solvexa.lle(298.15, ["Water", "Ethanol", "Benzene"], tie_lines=8)
    assert result.first.shape == (8, 3) and result.plait.shape == (1, 3)
    assert set(result.branch.tolist()) == {0}
    # the tie lines shrink toward the plait point
    lengths = np.abs(result.first - result.second).max(axis=1)
    assert lengths[-1] < lengths[0]
    np.testing.assert_allclose(result.plait.sum(axis=1), 1.0)


def test_no_split_and_refusals():
    assert not solvexa.lle(298.15, ["Ethanol", "Water"]).splits
    with pytest.raises(ValueError, match="two or three components"):
        solvexa.lle(298.15, ["Ethanol"])
    with pytest.raises(ValueError, match="unknown component name 'Nosuch'"):
        solvexa.lle(298.15, ["Nosuch", "Water"])


@pytest.mark.parametrize(
    "components", [["1-Butanol", "Water"], ["Water", "Ethanol", "Benzene"], ["Ethanol", "Water"]]
)
def test_lle_equals_the_calculator(calc, components):
    result = solvexa.lle(298.15, components)
    lines = calc("--precision", "17", "--lle", "298.15", *components).stdout.splitlines()
    if not result.splits:
        assert lines == ["none"]
        return
    rows = [line.split("\t") for line in lines[1:]]
    n = len(components)
    if n == 2:
        assert [[float(v) for v in r[1:]] for r in rows] == [
            result.first[0].tolist(),
            result.second[0].tolist(),
        ]
        return
    tie_lines = [[float(v) for v in r[: 2 * n]] for r in rows if r[-1] == ""]
    assert tie_lines == np.hstack([result.first, result.second]).tolist()
    assert [[float(v) for v in r[:n]] for r in rows if r[-1] == "plait"] == result.plait.tolist()


FEEDS = [
    # (T, P, components, z, the phases expected)
    (360.0, 101325.0, ["1-Butanol", "Water"], [0.3, 0.7], ("L1", "L2")),
    (298.15, 101325.0, ["Water", "Ethanol", "Benzene"], [0.4, 0.2, 0.4], ("L1", "L2")),
    (353.0, 101325.0, ["Ethanol", "Water"], [0.5, 0.5], ("L1",)),
    (353.0, 101325.0, ["Ethanol", "Water"], [0.9, 0.1], ("V",)),
    (356.0, 101325.0, ["Ethanol", "Water"], [0.3, 0.7], ("V", "L1")),
]


@pytest.mark.parametrize("T, P, components, z, phases", FEEDS)
def test_a_flash_equals_the_calculator_and_its_equations(calc, T, P, components, z, phases):
    result = solvexa.flash(T, P, components, z)
    assert result.phases == phases
    rows = [line.split("\t") for line in calc(
        "--precision", "17", "--flash", repr(T), repr(P),
        *[v for pair in zip(components, map(repr, z)) for v in pair]).stdout.splitlines()[1:]]
    assert [r[0] for r in rows] == list(result.phases)
    assert [[float(v) for v in r[1:]] for r in rows] == [
        [f] + x.tolist() for f, x in zip(result.fractions, result.x)
    ]
    # mass balance, and the phases' equations with the model called afresh
    np.testing.assert_allclose(result.fractions @ result.x, np.array(z) / sum(z), atol=1e-12)
    liquids = [p for p in result.phases if p != "V"]
    activities = [result[p] * solvexa.gamma(T, components, result[p]) for p in liquids]
    for a in activities[1:]:
        np.testing.assert_allclose(np.log(a), np.log(activities[0]), atol=1e-9)
    if "V" in result and liquids:
        psat = solvexa.bubble_p(T, components, result[liquids[0]]).Psat
        np.testing.assert_allclose(result["V"] * P, activities[0] * psat, rtol=1e-9)


def test_many_feeds_flash_on_threads_as_one_by_one():
    z = np.array([[0.3, 0.7], [0.5, 0.5], [0.9, 0.1]])
    many = solvexa.flash(356.0, 101325.0, ["Ethanol", "Water"], z, threads=3)
    assert [f.phases for f in many] == [solvexa.flash(356.0, 101325.0, ["Ethanol", "Water"], row).phases for row in z]
    with pytest.raises(ValueError, match="P -5 is not positive"):
        solvexa.flash(355.0, -5.0, ["Ethanol", "Water"], z[0])
    with pytest.raises(ValueError, match="has no vapour pressure of its own"):
        solvexa.flash(355.0, 101325.0, ["1,2;2,6;", "Water"], z[0])
