"""The wheel's build: the extension module qeb2g._core is compiled by the
project's CMake build (only the core and the Python module: no Java, JNI,
tool, tests or benchmarks) and copied into the wheel with the generated
qeb2g/_version.py; the pure-Python files come from python/qeb2g.

Environment:
  QEB2G_BUILD_BASE           where setuptools and CMake build (default
                             build-wheel/ in the tree)
  CMAKE_BUILD_PARALLEL_LEVEL compile jobs (default: the processor count)
  QEB2G_CMAKE_ARGS           more CMake arguments, separated by blanks
"""
import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
BASE = pathlib.Path(os.environ.get("QEB2G_BUILD_BASE", ROOT / "build-wheel")).resolve()


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = BASE / f"cmake-py{sys.version_info[0]}{sys.version_info[1]}"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     f"-DPython3_EXECUTABLE={sys.executable}", "-DQEB2G_BUILD_PYTHON=ON",
                     "-DQEB2G_BUILD_JAVA=OFF", "-DQEB2G_BUILD_JNI=OFF", "-DQEB2G_BUILD_TOOLS=OFF",
                     "-DQEB2G_BUILD_TESTS=OFF", "-DQEB2G_BUILD_BENCH=OFF"]
        configure += os.environ.get("QEB2G_CMAKE_ARGS", "").split()
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "qeb2g_python", "-j", jobs],
                       check=True)
        package = build / "python" / "qeb2g"
        built = sorted(package.glob("_core*.so"))
        if len(built) != 1:
            raise RuntimeError(f"expected one compiled module in {package}, found {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        shutil.copyfile(package / "_version.py", target.parent / "_version.py")


BASE.mkdir(parents=True, exist_ok=True)
setup(
    ext_modules=[Extension("qeb2g._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(BASE)}, "egg_info": {"egg_base": str(BASE)}},
)
