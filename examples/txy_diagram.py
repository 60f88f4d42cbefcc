#!/usr/bin/python3
"""Ethanol and water at one atmosphere with the solvexa module: a table of
the activity coefficients and the bubble and dew points across the
composition range, and, where matplotlib is installed (python3-matplotlib),
the Txy diagram written to a PNG file.

Run from a build tree:  PYTHONPATH=build/python /usr/bin/python3 examples/txy_diagram.py
or, installed:          /usr/bin/python3 examples/txy_diagram.py [picture.png]
"""

import sys

import numpy as np

import solvexa

COMPONENTS = ["Ethanol", "Water"]
P = 101325.0  # Pa


def main(picture="txy.png"):
    x1 = np.linspace(0.0, 1.0, 21)
    liquid = np.column_stack([x1, 1.0 - x1])
    # Every composition in one call each: the rows are computed in C++.
    bubble = solvexa.bubble_t(P, COMPONENTS, liquid)
    gamma = solvexa.gamma(bubble.T, COMPONENTS, liquid)

    print(f"{'x1':>6} {'T/K':>8} {'y1':>7} {'gamma1':>8} {'gamma2':>8}  phases")
    for i in range(len(x1)):
        print(
            f"{x1[i]:6.3f} {bubble.T[i]:8.3f} {bubble.y[i, 0]:7.4f}"
            f" {gamma[i, 0]:8.4f} {gamma[i, 1]:8.4f}  {bubble.phases[i]}"
        )
    for a in solvexa.azeotropes(COMPONENTS, P=P):
        print(f"azeotrope ({a.kind}): x1 = {a.x1:.4f} at {a.T:.3f} K")

    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("(no matplotlib: no diagram; apt-get install python3-matplotlib)")
        return
    fig, ax = plt.subplots(figsize=(6, 4.5))
    ax.plot(x1, bubble.T, label="bubble (liquid)")
    ax.plot(bubble.y[:, 0], bubble.T, label="dew (vapour)")
    ax.set_xlabel("mole fraction of ethanol")
    ax.set_ylabel("T / K")
    ax.set_title("Ethanol and water at 101.325 kPa, original UNIFAC")
    ax.legend()
    fig.tight_layout()
    fig.savefig(picture, dpi=100)
    print(f"diagram: {picture}")


if __name__ == "__main__":
    main(*sys.argv[1:2])
