"""The library, the assignment and the parameter sets against the calculator."""

import pytest

import solvexa


def test_the_library_lists_what_the_calculator_lists(calc):
    every = solvexa.library()
    lines = calc("--library").stdout.splitlines()
    assert [c["name"] for c in every] == [line.split("\t")[0] for line in lines]
    for query in ["ethanol", "IPA", "C2H6O"]:
        found = calc("--library", query).stdout.splitlines()
        assert [c["name"] for c in solvexa.library(query)] == [line.split("\t")[0] for line in found]
    assert "IPA" in solvexa.library("IPA")[0]["synonyms"]
    water = solvexa.library("7732-18-5")
    assert [c["name"] for c in water] == ["Water"]
    assert water[0]["groups"] == "17,1;" and water[0]["Tb"] == pytest.approx(373.15, abs=0.1)
    assert water[0]["Tm"] == pytest.approx(273.15, abs=0.1)
    outside = [c for c in every if c["groups"] is None]
    assert all(line.split("\t")[3] == "-" for line in lines if line.split("\t")[0] in {c["name"] for c in outside})
    assert solvexa.library("no compound has this name") == []


def test_assign_gives_the_calculators_groups_and_refuses_with_its_reason(calc):
    assert solvexa.assign("CCO") == "1,1;2,1;15,1;"
    assert solvexa.assign(["CCO", "O"]) == ["1,1;2,1;15,1;", calc("--assign", "O").stdout.split("\t")[1].strip()]
    with pytest.raises(ValueError, match="SMILES 'C\\(': .*Parse Error"):
        solvexa.assign("C(")
    with pytest.warns(UserWarning, match="the groups of its 2 molecules .* are summed") as warned:
        assert solvexa.assign(" CCO.O ") == calc("--assign", "CCO.O").stdout.split("\t")[1].strip()
    assert [str(w.message) for w in warned] == [
        line.removeprefix("solvexa-calc: ") for line in calc("--assign", "CCO.O").stderr.splitlines()
    ]


def test_parameter_sets_are_named_with_their_sources():
    sets = solvexa.parameter_sets()
    assert [s["name"] for s in sets] == ["standard", "revised", "unifac2"]
    assert all(s["source"] for s in sets)
