"""Liquid-liquid equilibria: every pair of liquids returned has equal
activities, checked afresh through gamma."""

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
