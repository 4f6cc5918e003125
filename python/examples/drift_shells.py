"""Drift shells of 90-degree particles in IGRF + the 1996 model, quiet and
storm: the lines' minimum-B points in the SM equatorial plane and their
northern footprints' latitude against magnetic local time, each shell
labelled with its L*.

    python3 drift_shells.py [output.png]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import qeb2g  # noqa: E402

TIME = np.datetime64("2021-03-20T12:00")
CONDITIONS = {
    "quiet (pdyn 2 nPa, Dst -20 nT)": dict(pdyn=2.0, dst=-20.0, by_imf=2.0, bz_imf=-3.0),
    "storm (pdyn 6 nPa, Dst -100 nT)": dict(pdyn=6.0, dst=-100.0, by_imf=3.0, bz_imf=-10.0),
}
# RE, on the SM equator at midnight.  Storm shells from 5 RE pass the dayside
# bifurcation of the field's minima (see docs/lstar.md) and are left out.
DISTANCES = {"quiet": (3.0, 4.0, 5.0, 6.0), "storm": (3.0, 4.0)}


def main(out="drift_shells.png"):
    fig, (ax, bx) = plt.subplots(1, 2, figsize=(12, 5.6))
    for name, params in CONDITIONS.items():
        colour = "tab:blue" if name.startswith("quiet") else "tab:red"
        for r in DISTANCES[name.split()[0]]:
            start = qeb2g.convert(np.array([-r, 0.0, 0.0]), "sm", "gsm", TIME)
            shell = qeb2g.lstar_drift_shell(start, TIME, model="t96", mlt_lines=24, **params)
            if shell.status != "ok":
                print(f"{name}, {r} RE: {shell.status}")
                continue
            x, y = shell.bmin_sm[:, 0], shell.bmin_sm[:, 1]
            ax.plot(np.append(x, x[0]), np.append(y, y[0]), "-o", ms=2.5, color=colour,
                    label=f"{name.split()[0]}, {r:.0f} RE: L* {shell.lstar:.2f}")
            bx.plot(np.append(shell.mlt, 24.0), np.append(shell.foot_lat, shell.foot_lat[0]),
                    "-o", ms=2.5, color=colour)
    ax.add_patch(plt.Circle((0, 0), 1, color="0.6"))
    ax.set_aspect("equal")
    ax.set_xlabel("SM x (RE), Sun to the right")
    ax.set_ylabel("SM y (RE)")
    ax.set_title("minimum-B points of the shells' lines")
    ax.legend(fontsize=7, loc="lower left")
    bx.set_xlim(0, 24)
    bx.set_xticks(range(0, 25, 3))
    bx.set_xlabel("MLT (h)")
    bx.set_ylabel("SM latitude of the northern footprint (deg)")
    bx.set_title("the shells' footprints on r = 1 RE")
    fig.suptitle("Drift shells of 90-degree particles from the SM equator at midnight, "
                 f"IGRF + T96, {TIME}")
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


if __name__ == "__main__":
    main(*sys.argv[1:2])
