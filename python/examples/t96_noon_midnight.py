"""The 1996 model in the noon-midnight meridian plane (GSM y = 0): the
magnitude of the total field (the model's dipole plus its external field) as
a colour map, with field lines traced from the northern and southern
hemispheres and the model magnetopause.

    python3 t96_noon_midnight.py [output.png]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import qeb2g  # noqa: E402

TILT = 0.3  # rad: the northern dipole pole leans towards the Sun (northern summer)
PARAMS = dict(pdyn=2.0, dst=-30.0, by_imf=0.0, bz_imf=-3.0)  # nPa, nT, nT, nT


def main(out="t96_noon_midnight.png"):
    x = np.linspace(-30, 12, 421)
    z = np.linspace(-15, 15, 301)
    xx, zz = np.meshgrid(x, z)
    pos = np.column_stack([xx.ravel(), np.zeros(xx.size), zz.ravel()])
    b = qeb2g.t96_field(pos, TILT, **PARAMS, threads=8) + qeb2g.t96_dipole(pos, TILT, threads=8)
    magnitude = np.linalg.norm(b.astype(np.float64), axis=1).reshape(xx.shape)
    magnitude[np.hypot(xx, zz) < 1] = np.nan

    fig, ax = plt.subplots(figsize=(10, 7.2))
    mesh = ax.pcolormesh(x, z, np.log10(magnitude), cmap="viridis", shading="auto",
                         vmin=0, vmax=4)
    fig.colorbar(mesh, ax=ax, label="log10 |B| (nT)")

    # Lines from magnetic latitudes 55-75 degrees on the noon and midnight
    # meridians of both hemispheres: SM starting points turned into GSM by the tilt.
    lat = np.radians(np.arange(55, 76, 2.5))
    c, s = np.cos(lat), np.sin(lat)
    r0 = 1.02
    starts = []
    for side in (1.0, -1.0):        # noon, midnight
        for hemi in (1.0, -1.0):    # north, south
            sm = np.column_stack([side * c * r0, np.zeros_like(c), hemi * s * r0])
            starts.append(np.column_stack([sm[:, 0] * np.cos(TILT) + sm[:, 2] * np.sin(TILT),
                                           sm[:, 1],
                                           -sm[:, 0] * np.sin(TILT) + sm[:, 2] * np.cos(TILT)]))
    lines = qeb2g.trace_field_lines(np.concatenate(starts), model="t96", tilt=TILT, **PARAMS,
                                    r_outer=40, output_spacing=0.1, threads=8)
    for points, status in zip(lines.points, lines.status):
        ax.plot(points[:, 0], points[:, 2], color="white" if status == "closed" else "orange",
                lw=0.8)

    earth = plt.Circle((0, 0), 1, color="black")
    ax.add_patch(earth)
    ax.set_xlim(x[-1], x[0])  # the Sun on the left, as usually drawn
    ax.set_ylim(z[0], z[-1])
    ax.set_aspect("equal")
    ax.set_xlabel("x GSM (RE)")
    ax.set_ylabel("z GSM (RE)")
    ax.set_title("1996 model, tilt 0.3 rad, Pdyn 2 nPa, Dst -30 nT, IMF Bz -3 nT\n"
                 "white: closed field lines, orange: open")
    fig.savefig(out, dpi=100, bbox_inches="tight")
    plt.close(fig)


if __name__ == "__main__":
    main(*sys.argv[1:2])
