"""One day of a satellite at 10-second steps on a Dask cluster of worker
processes on this machine: its positions (revised SGP4/SDP4, TEME), its GSM
position, the field there (IGRF + the 1996 model at the dipole tilt of each
time) and both footprints of the field line through it, written to one
self-describing netCDF file.

    python3 dask_footprints.py [output.nc] [element-file] [--workers N]
                               [--start 2000-04-10T00:00] [--hours 24]

The cluster listens on the loopback interface only.  To run the same on a
real cluster, give compute() a Client of that cluster's scheduler address
(docs/python.md, "Many machines").
"""
import argparse
import pathlib

import numpy as np
import xarray as xr
from distributed import Client, LocalCluster

import qeb2g
import qeb2g.xarray as qx

DEFAULT_ELEMENTS = (pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" /
                    "name_line_before_each_set.tle")
# Solar wind and activity of the day (one set for all times).
T96 = dict(pdyn=2.0, dst=-20.0, by_imf=1.0, bz_imf=-2.0)


def footprints(elements, start="2000-04-10T00:00", hours=24.0, step_s=10, chunk=360):
    """The Dataset of the day, lazy: chunks of `chunk` times are the tasks."""
    sets = qeb2g.read_tle(elements)  # read here once; the sets travel with the tasks
    t0 = np.datetime64(start, "ns")
    t = t0 + np.arange(0, int(hours * 3600), step_s) * np.timedelta64(1, "s")
    time = xr.DataArray(t, dims="time", coords={"time": t}).chunk({"time": chunk})
    orbit = qx.satellite_positions(sets, time)
    feet = qx.satellite_footprints(sets, time, model="t96", **T96)
    field = qx.magnetic_field(feet.gsm, internal="igrf", model="t96", **T96)
    ds = xr.merge([orbit, feet, field], combine_attrs="drop_conflicts")
    return ds.assign_attrs(title="Orbit, field and magnetic footprints of a satellite",
                           elements=pathlib.Path(elements).name)


def main(out="dask_footprints.nc", elements=str(DEFAULT_ELEMENTS), workers=4,
         start="2000-04-10T00:00", hours=24.0, chunk=360):
    ds = footprints(elements, start, hours, chunk=chunk)
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      host="127.0.0.1", dashboard_address=None) as cluster, \
            Client(cluster):
        # Computed on the workers; the results come back and are written
        # here, so the workers need no shared file system.
        ds.compute().to_netcdf(out)
    return out


if __name__ == "__main__":
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out", nargs="?", default="dask_footprints.nc")
    ap.add_argument("elements", nargs="?", default=str(DEFAULT_ELEMENTS))
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--start", default="2000-04-10T00:00")
    ap.add_argument("--hours", type=float, default=24.0)
    a = ap.parse_args()
    print(main(a.out, a.elements, a.workers, a.start, a.hours))
