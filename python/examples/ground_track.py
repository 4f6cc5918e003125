"""A satellite's ground track with its magnetic footprints: positions from an
element-set file of the Java host, turned into geographic latitude and
longitude, and the ends on the 100 km sphere of the field lines through the
satellite (the IGRF of each time plus the 1996 model at the dipole tilt of
that time).

    python3 ground_track.py [output.png] [element-file]
"""
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import qeb2g  # noqa: E402

RE_KM = 6371.2  # the field models' Earth radius
DEFAULT_ELEMENTS = (pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" /
                    "three_sets_5_days_apart.tle")


def lat_lon(geo):
    """Geocentric latitude and east longitude, degrees, of GEO positions."""
    lat = np.degrees(np.arctan2(geo[:, 2], np.hypot(geo[:, 0], geo[:, 1])))
    lon = np.degrees(np.arctan2(geo[:, 1], geo[:, 0]))
    return lat, lon


def plot_track(ax, lat, lon, **style):
    """A track on a longitude-latitude map, broken where it wraps at 180 degrees."""
    lon = lon.copy()
    lon[1:][np.abs(np.diff(lon)) > 180] = np.nan
    ax.plot(lon, lat, **style)


def main(out="ground_track.png", elements=str(DEFAULT_ELEMENTS)):
    times = np.datetime64("2000-04-10T00:00") + np.arange(0, 300, 1) * np.timedelta64(1, "m")
    r, _, status = qeb2g.sat_pos(elements, times)
    ok = status == 0
    times, r = times[ok], r[ok]

    # Element-set positions are in the equatorial frame of date (GEI).
    geo = qeb2g.convert(r, "gei", "geo", times)
    gsm = qeb2g.convert(r, "gei", "gsm", times) / RE_KM
    lines = qeb2g.trace_field_lines(gsm, times, model="t96", pdyn=2.0, dst=-20.0, by_imf=0.0,
                                    bz_imf=-2.0, threads=8)

    fig, ax = plt.subplots(figsize=(11, 5.8))
    sat_lat, sat_lon = lat_lon(geo)
    plot_track(ax, sat_lat, sat_lon, color="black", lw=1.5, label="ground track")
    for foot, colour, name in ((lines.north_foot, "tab:red", "north"),
                               (lines.south_foot, "tab:blue", "south")):
        # NaN where the line does not reach the ground there.
        plot_track(ax, foot.lat_deg, foot.lon_deg, color=colour, lw=1.2, label=f"{name} footprint")
    ax.set_xlim(-180, 180)
    ax.set_ylim(-90, 90)
    ax.set_xticks(range(-180, 181, 30))
    ax.set_yticks(range(-90, 91, 30))
    ax.grid(True, color="0.8")
    ax.set_xlabel("geographic longitude (deg E)")
    ax.set_ylabel("geocentric latitude (deg)")
    ax.set_title(f"Ground track and magnetic footprints (IGRF + 1996 model, 100 km), "
                 f"{str(times[0])[:16]} to {str(times[-1])[11:16]} UT")
    ax.legend(loc="lower left")
    fig.savefig(out, dpi=100, bbox_inches="tight")
    plt.close(fig)


if __name__ == "__main__":
    main(*sys.argv[1:3])
